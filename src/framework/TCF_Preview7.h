#pragma once

#include <QDialog>
#include <QPointer>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace r208::report {
class Report;
class Viewer;
} // namespace r208::report

namespace r208::framework {

class FindBar;
class TNumEdit;

// The window a report is looked at in before (or instead of) printing: the engine's viewer
// under a tool bar with close and print buttons, a paging group around a page-number box,
// a zoom list, a status line, and a context menu whose shortcut keys act from every
// control. The report is generated when the page box first takes the focus in a showing,
// so every showing generates it anew.
class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget* parent = nullptr);

    // Shows Report modally and returns when the window has been closed. The caller sets the
    // report's device to the screen first and releases the window afterwards. Closing ends
    // the showing at once: page generation stops and the generated pages are freed.
    void Execute(report::Report* Report);

    // Handlers; each runs inside the event-dispatch guard.
    virtual void FormShow(QObject* Sender);
    virtual void NumEdit1Enter(QObject* Sender);
    virtual void NumEdit1Exit(QObject* Sender);
    virtual void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void ppViewer1PageChange(QObject* Sender);
    virtual void ppViewer1StatusChange(QObject* Sender);
    virtual void SpeedButton3Click(QObject* Sender);
    virtual void SpeedButton4Click(QObject* Sender);
    virtual void SpeedButton5Click(QObject* Sender);
    virtual void SpeedButton6Click(QObject* Sender);
    virtual void AdrockComboBox1Change(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void Imprime1Click(QObject* Sender);
    virtual void Irparapgina1Click(QObject* Sender);
    virtual void Zoom1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);

    report::Viewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;
    QFrame* ToolBar1;
    QToolButton* B_Imprime;
    QFrame* ToolButton7;
    QToolButton* B_Sair;
    QFrame* Panel4;
    QFrame* Panel2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    TNumEdit* NumEdit1;
    QLabel* Label2;
    QFrame* Panel3;
    QLabel* Label3;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;
    QComboBox* AdrockComboBox1;

    void done(int result) override;

    // Beyond the keys and controls above: a find bar under the tool bar (Ctrl+F, F3 and
    // Shift+F3, also the "Localizar" button and menu item), Ctrl+wheel through the zoom list,
    // a double-click between page width and 100 %, F1 for the keys and what they do, and
    // Esc cancelling a running print or export (the window stays open on its page; closing
    // the window cancels it too). The print button and menu item are disabled meanwhile.
    FindBar* findBar() const { return findBar_; }
    QToolButton* findButton() const { return findButton_; }
    QAction* findMenuItem() const { return findAction_; }
    QAction* keysHelpMenuItem() const { return keysHelpAction_; }
    // In the status line while a print or export runs.
    QToolButton* cancelPrintButton() const { return cancelPrintButton_; }
    // The text F1 shows: every key of the window and what it does.
    static QString keysHelpText();
    void showKeysHelp();
    // Steps the zoom list to the next larger (+1) or smaller (-1) percentage item.
    void stepZoom(int direction);
    // "Largura da Página" <-> "100%".
    void toggleZoom();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildViewer();
    void buildStatusStrip();
    void buildToolBar();
    void buildPagingGroup();
    void buildZoomGroup();
    void fitZoomGroupToItems();
    void fitPageBoxToPageNumbers();
    void buildPopupMenu();
    void arrangeWindow();
    void bindHandlers();
    void bindClick(QToolButton* button, void (TCF_Preview7::*handler)(QObject*));
    void bindMenuItem(QAction* item, void (TCF_Preview7::*handler)(QObject*));
    bool isMenuShortcut(const QKeyEvent* event) const;
    int bottomPosition() const;
    void endShowing();
    void showShownPage();
    void buildFindBar();
    void buildKeysHelp();
    void applyZoomItem(int index);
    void printingChanged(bool printing);

    QFrame* toolBarEdge_ = nullptr;
    FindBar* findBar_ = nullptr;
    QToolButton* findButton_ = nullptr;
    QToolButton* cancelPrintButton_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* keysHelpAction_ = nullptr;
    // The report has been generated into the viewer during the current showing.
    bool Executed = false;
};

// The preview window its creator is showing, if any; the window itself never reads it.
extern QPointer<TCF_Preview7> CF_Preview7;

} // namespace r208::framework
