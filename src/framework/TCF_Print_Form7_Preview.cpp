#include "framework/TCF_Print_Form7.h"

#include "framework/TCF_Preview7.h"
#include "platform/ui/ModuleApplication.h"

#include <QScopeGuard>

namespace r208::framework {

// Kept apart from the rest of the class: it is the one part that needs the report engine.
void TCF_Print_Form7::Preview(QObject* /*Sender*/, report::Report* Report) {
    // No parent: the window belongs to the application, not to the screen that asked.
    ui::ModuleApplication& application = ui::ModuleApplication::instance();
    auto* window = new TCF_Preview7();
    application.adopt(window);
    CF_Preview7 = window;
    const auto release = qScopeGuard([&application, window] {
        if (CF_Preview7 == window) {
            CF_Preview7 = nullptr;
        }
        application.release(window);
    });
    window->Execute(Report);
}

} // namespace r208::framework
