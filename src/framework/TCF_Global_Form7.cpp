#include "framework/TCF_Global_Form7.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/ScreenFont.h"

#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace r208::framework {

namespace {

constexpr int kToolStripHeight = 37;
constexpr char16_t kEnter = 13;

QWidget* whitePanel(QWidget* parent, const QString& name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

// The key code that types a character: Enter for character 13, Tab for 9, the code of the
// upper-case letter or the character itself for printable Latin-1, none for the rest.
int keyCodeOf(QChar key) {
    if (key == QChar(kEnter)) {
        return Qt::Key_Return;
    }
    if (key == QChar(u'\t')) {
        return Qt::Key_Tab;
    }
    if (key == QChar(u'\b')) {
        return Qt::Key_Backspace;
    }
    const QChar upper = key.toUpper();
    return upper.unicode() >= 0x20 && upper.unicode() <= 0xff ? upper.unicode()
                                                              : static_cast<int>(Qt::Key_unknown);
}

bool isEnterKey(const QKeyEvent* event) {
    const bool plainEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return plainEnter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CF_Global_Form7"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(ui::ScreenFont::standard());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    buildToolStrip();
    setClientSize(615, 335);
    installKeyPreview(this);
}

void TCF_Global_Form7::buildToolStrip() {
    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar#ToolBar1 { background: white; border: none; padding: 0px; "
                       "spacing: 0px; margin: 0px; }"));
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);

    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(Panel_TopToolBar);
    strip->addWidget(ToolBar1, 1);
    strip->addWidget(Bevel_Panel);

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedSize(4, 26);
    ToolBar1->addWidget(Template_Separator1);

    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1->addWidget(Panel_Separator_1);
}

void TCF_Global_Form7::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TCF_Global_Form7::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Panel_ToolBar->setGeometry(0, 0, width(), kToolStripHeight);
}

void TCF_Global_Form7::showEvent(QShowEvent* event) {
    // Controls a screen added after construction get the key preview as well.
    installKeyPreview(this);
    if (!centred_) {
        centreOnScreen();
        centred_ = true;
    }
    QDialog::showEvent(event);
}

void TCF_Global_Form7::centreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TCF_Global_Form7::installKeyPreview(QObject* object) {
    if (object != this && object->isWidgetType()) {
        object->installEventFilter(this);
    }
    for (QObject* child : object->children()) {
        installKeyPreview(child);
    }
}

void TCF_Global_Form7::childEvent(QChildEvent* event) {
    if (event->added() && event->child()->isWidgetType()) {
        event->child()->installEventFilter(this);
    }
    QDialog::childEvent(event);
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            child->installEventFilter(this);
        }
    } else if (event->type() == QEvent::KeyPress) {
        return previewKeyPress(watched, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool TCF_Global_Form7::previewKeyPress(QObject* watched, QKeyEvent* event) {
    // A key a control leaves unhandled travels on to its parents; the window previews it
    // only once, at the control that has the focus.
    if (watched != QApplication::focusWidget() || !isAncestorOf(static_cast<QWidget*>(watched))) {
        return false;
    }
    if (!isEnterKey(event) && event->text().isEmpty()) {
        return false;
    }
    if (deliveringChangedKey_) {
        return false; // the handler's own replacement key, already previewed
    }
    const QChar original = isEnterKey(event) ? QChar(kEnter) : event->text().front();
    QChar key = original;
    ui::EventGuard::run(this, [&] { FormKeyPress(watched, key); });
    if (key.isNull()) {
        return true;
    }
    if (key != original) {
        deliverChangedKey(watched, event, key);
        return true;
    }
    return false;
}

void TCF_Global_Form7::deliverChangedKey(QObject* control, const QKeyEvent* original, QChar key) {
    // The control receives the character the handler left in Key, as if it had been typed.
    QKeyEvent changed(QEvent::KeyPress, keyCodeOf(key), original->modifiers() & Qt::ShiftModifier,
                      QString(key), original->isAutoRepeat(), ushort(original->count()));
    const bool wasDelivering = std::exchange(deliveringChangedKey_, true);
    QCoreApplication::sendEvent(control, &changed);
    deliveringChangedKey_ = wasDelivering;
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event) {
    const QWidget* focused = QApplication::focusWidget();
    if (isEnterKey(event) && (focused == nullptr || focused == this)) {
        // No control has the focus (after a report run): Enter starts the tab order.
        QChar key(kEnter);
        ui::EventGuard::run(this, [&] { FormKeyPress(this, key); });
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A screen is closed by its own button, not by Escape as a plain dialog would be.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::FormKeyPress(QObject* /*Sender*/, QChar& Key) {
    if (Key != QChar(kEnter)) {
        return;
    }
    if (auto* grid = qobject_cast<ui::DataGrid*>(QApplication::focusWidget())) {
        const int next = grid->selectedIndex() < grid->columnCount() - 1 ? grid->selectedIndex() + 1 : 0;
        grid->setSelectedIndex(next);
        return; // the grid gets the Enter unchanged
    }
    Key = QChar();
    focusNextChild();
}

void TCF_Global_Form7::SetFlagField(db::ClientDataSet& DataSet, const QStringList& Field,
                                    db::ProviderFlags Flags) {
    for (const QString& name : Field) {
        db::Field& field = DataSet.fieldByName(name);
        field.setProviderFlags(Flags);
        field.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(db::ClientDataSet& DataSet, const QStringList& Keys) {
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        db::Field& field = DataSet.field(i);
        if (Keys.contains(field.fieldName(), Qt::CaseSensitive)) {
            field.setProviderFlags(db::ProviderFlag::InUpdate | db::ProviderFlag::InWhere |
                                   db::ProviderFlag::InKey);
        } else {
            field.setProviderFlags(field.providerFlags() & ~db::ProviderFlags(db::ProviderFlag::InWhere));
        }
    }
}

} // namespace r208::framework
