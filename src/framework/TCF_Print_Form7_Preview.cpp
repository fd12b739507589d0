#include "framework/TCF_Print_Form7.h"

#include "platform/report/Report.h"
#include "platform/report/Viewer.h"

#include <QDialog>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace r208::framework {

// Kept apart from the rest of the class: it is the one part that needs the report engine.
void TCF_Print_Form7::Preview(QObject* /*Sender*/, report::Report* Report) {
    // No parent: the window belongs to the application, not to the screen that asked.
    auto* window = new QDialog(nullptr, Qt::Window);
    const auto release = qScopeGuard([window] { window->deleteLater(); });
    window->setObjectName(QStringLiteral("CF_Preview7"));
    window->setWindowTitle(QStringLiteral("Visualização"));
    window->setFont(font());
    window->resize(941, 658);
    auto* viewer = new report::Viewer(window);
    viewer->setObjectName(QStringLiteral("ppViewer1"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(viewer);
    viewer->setReport(Report);
    Report->printToDevices();
    window->setWindowState(Qt::WindowMaximized);
    window->exec();
}

} // namespace r208::framework
