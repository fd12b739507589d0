#pragma once

#include "platform/db/Field.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QKeyEvent;
class QToolBar;

namespace r208::db {
class ClientDataSet;
}

namespace r208::framework {

// Base window of the module's screens: a white tool strip on top whose tool bar
// `ToolBar1` holds the screen's buttons, Enter moving the focus from control to control,
// and the provider-flag operations screens run before sending changes back.
class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);

    // Gives each named field exactly Flags and makes it not required. Names are looked up
    // without regard to letter case; an unknown name raises the data layer's "field not
    // found" error, with the fields before it already changed.
    void SetFlagField(db::ClientDataSet& DataSet, const QStringList& Field, db::ProviderFlags Flags);
    // The fields named in Keys (exact, case-sensitive names) become key fields; every other
    // field is taken out of the record look-up. Unknown names are ignored.
    void SetFlagKey(db::ClientDataSet& DataSet, const QStringList& Keys);

    // The window's key-press handler, run for every character key of any of its controls
    // before the control sees it. Setting Key to a null QChar swallows the key; setting it to
    // another character has the control receive that character instead.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Bevel_Panel;
    QWidget* Template_Separator1;
    QWidget* Panel_Separator_1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Sets the client area to a fixed size, as every screen of the module has.
    void setClientSize(int width, int height);

private:
    void buildToolStrip();
    void installKeyPreview(QObject* object);
    bool previewKeyPress(QObject* watched, QKeyEvent* event);
    void deliverChangedKey(QObject* control, const QKeyEvent* original, QChar key);
    void centreOnScreen();

    bool centred_ = false;
    bool deliveringChangedKey_ = false;
};

} // namespace r208::framework
