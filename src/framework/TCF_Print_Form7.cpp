#include "framework/TCF_Print_Form7.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "platform/core/Abort.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/Report.h"
#include "platform/report/Viewer.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModuleApplication.h"
#include "platform/ui/ScreenFont.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

namespace r208::framework {

namespace {

constexpr QColor kNavy(0, 0, 128);

} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget* parent)
    : TCF_Global_Form7(parent) {
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setClientSize(481, 199);

    buildToolBarButtons();
    buildPopupMenu();
    FormCreate(this);
}

QToolButton* TCF_Print_Form7::toolBarButton(const QString& name, const QString& caption,
                                            const QString& hint) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(65, 26);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(ui::ScreenFont::bold());
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, kNavy);
    button->setPalette(palette);
    return button;
}

void TCF_Print_Form7::buildToolBarButtons() {
    B_Imprime = toolBarButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    B_Visualiza = toolBarButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                QStringLiteral("Exibir o relatório em vídeo"));
    B_Sair =
        toolBarButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));

    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(QStringLiteral("Template_Separator2"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedSize(8, 26);
    Template_Separator2 = divider;

    ToolBar1->addWidget(B_Visualiza);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addWidget(Template_Separator2);
    ToolBar1->addWidget(B_Sair);

    connect(B_Sair, &QToolButton::clicked, this,
            ui::EventGuard::guarded(this, [this] { B_SairClick(B_Sair); }));
}

void TCF_Print_Form7::buildPopupMenu() {
    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    auto item = [this](const QString& name, const QString& caption, const QKeySequence& shortcut) {
        QAction* action = Print_PopupMenu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        return action;
    };
    Visualiza1 =
        item(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"), QKeySequence(Qt::CTRL | Qt::Key_I));
    Imprime1 =
        item(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::CTRL | Qt::Key_F4));

    connect(Visualiza1, &QAction::triggered, this,
            ui::EventGuard::guarded(this, [this] { Visualiza1Click(Visualiza1); }));
    connect(Imprime1, &QAction::triggered, this,
            ui::EventGuard::guarded(this, [this] { Imprime1Click(Imprime1); }));
    connect(Sair1, &QAction::triggered, this, ui::EventGuard::guarded(this, [this] { Sair1Click(Sair1); }));
}

void TCF_Print_Form7::FormCreate(QObject* /*Sender*/) {
    QCoreApplication::processEvents();
    // The handlers dispatch to the screen's overrides when they run.
    EventoVisualizaFilho = [this](QObject* Sender) { B_VisualizaClick(Sender); };
    EventoImprimeFilho = [this](QObject* Sender) { B_ImprimeClick(Sender); };
    connect(B_Visualiza, &QToolButton::clicked, this,
            ui::EventGuard::guarded(this, [this] { GuardedVisualizaClick(B_Visualiza); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            ui::EventGuard::guarded(this, [this] { GuardedImprimeClick(B_Imprime); }));
    BotaoClicado = false;
}

void TCF_Print_Form7::GuardedVisualizaClick(QObject* Sender) {
    runGuarded(EventoVisualizaFilho, Sender);
}

void TCF_Print_Form7::GuardedImprimeClick(QObject* Sender) {
    runGuarded(EventoImprimeFilho, Sender);
}

void TCF_Print_Form7::runGuarded(const ClickHandler& handler, QObject* Sender) {
    // Taking the focus off the control makes it commit what is being typed.
    if (QWidget* focused = focusWidget(); focused && focused != this) {
        focused->clearFocus();
        // A date box holding no date says so as it is left; the run does not start.
        if (const auto* date = qobject_cast<ui::DateEditor*>(focused); date && !date->holdsValidDate()) {
            throw Abort();
        }
    }
    if (BotaoClicado) {
        throw Abort(); // a run is in progress (it lets window messages through)
    }
    BotaoClicado = true;
    const auto reset = qScopeGuard([this] {
        BotaoClicado = false;
        keepFocusOnTheWindow();
    });
    // From the click until the preview shows or the print dialog opens (modal windows get
    // the arrow), and gone on every path out, errors and cancels included.
    const ui::WaitCursor wait;
    if (handler) {
        handler(Sender);
    }
}

void TCF_Print_Form7::keepFocusOnTheWindow() {
    // After a run no control has the focus, also once the window becomes active again (the
    // preview or the print dialog closed, or the user came back from another program): a
    // window without a focused child would have the system focus its first control, so the
    // window itself holds the focus.
    if (QWidget* focused = focusWidget(); focused && focused != this) {
        focused->clearFocus();
    }
    setFocus(Qt::OtherFocusReason);
}

void TCF_Print_Form7::B_VisualizaClick(QObject* /*Sender*/) {}

void TCF_Print_Form7::B_ImprimeClick(QObject* /*Sender*/) {}

void TCF_Print_Form7::B_SairClick(QObject* /*Sender*/) {
    close();
}

void TCF_Print_Form7::Visualiza1Click(QObject* /*Sender*/) {
    B_Visualiza->click();
}

void TCF_Print_Form7::Imprime1Click(QObject* /*Sender*/) {
    B_Imprime->click();
}

void TCF_Print_Form7::Sair1Click(QObject* /*Sender*/) {
    B_Sair->click();
}

void TCF_Print_Form7::B_ConfiguraClick(QObject* /*Sender*/) {
    // Built when asked for: nothing reads what it decides, so no screen should pay for it.
    QPrinter printer;
    QPrintDialog PrintDialog1(&printer, this);
    PrintDialog1.setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1.setOption(QAbstractPrintDialog::PrintPageRange, true);
    PrintDialog1.exec();
}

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

void TCF_Print_Form7::Print(QObject* /*Sender*/, report::Report* Report) {
    Report->resetPages();
    const auto settings = PrintDialog::ask(*Report, this);
    if (!settings) {
        return;
    }
    Report->setPrintSettings(*settings);
    report::PrinterDevice(*Report).print(*settings);
    if (settings->destination != report::PrintSettings::Destination::Printer) {
        ui::MessageBoxes::information(this, report::Viewer::fileWrittenText(settings->fileName));
    }
}

} // namespace r208::framework
