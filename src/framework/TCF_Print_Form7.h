#pragma once

#include "framework/TCF_Global_Form7.h"

#include <functional>

class QAction;
class QMenu;
class QToolButton;

namespace r208::report {
class Report;
}

namespace r208::framework {

// Base of the report screens: view, print and close buttons in the tool bar, and a run
// guard around the screen's view and print handlers that commits the field being typed
// and refuses a second run while one is in progress.
class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Print_Form7(QWidget* parent = nullptr);

    // Handlers. The view and print handlers do nothing here: report screens override them
    // (one override may serve both buttons and tell them apart by the sender, which is
    // always the button).
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void Visualiza1Click(QObject* Sender);
    virtual void Imprime1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    // Printer set-up (the system's printer dialog "PrintDialog1", page numbers on; its
    // result is not kept); bound to nothing here, a screen binds it to a button of its own.
    virtual void B_ConfiguraClick(QObject* Sender);
    // Shows Report, already set to the screen device, in a new modal preview window that
    // belongs to the application (not to this screen) and is released once it closes.
    // Errors while the report is shown propagate to the caller.
    void Preview(QObject* Sender, report::Report* Report);
    // Asks in the print dialog where Report goes and sends it there; cancelling prints
    // nothing. Errors while printing propagate to the caller.
    void Print(QObject* Sender, report::Report* Report);

    QToolButton* B_Imprime;
    QToolButton* B_Visualiza;
    QToolButton* B_Sair;
    QWidget* Template_Separator2;
    // Not the window's context menu: it and its shortcut keys act only in a screen that
    // attaches it to its window.
    QMenu* Print_PopupMenu;
    QAction* Visualiza1;
    QAction* Imprime1;
    QAction* N2;
    QAction* Sair1;

protected:
    using ClickHandler = std::function<void(QObject*)>;

    // Installs the run guard; runs once, from the constructor.
    void FormCreate(QObject* Sender);
    void GuardedVisualizaClick(QObject* Sender);
    void GuardedImprimeClick(QObject* Sender);

private:
    void keepFocusOnTheWindow();
    QToolButton* toolBarButton(const QString& name, const QString& caption, const QString& hint);
    void buildToolBarButtons();
    void buildPopupMenu();
    void runGuarded(const ClickHandler& handler, QObject* Sender);

    bool BotaoClicado = false;
    ClickHandler EventoVisualizaFilho;
    ClickHandler EventoImprimeFilho;
};

} // namespace r208::framework
