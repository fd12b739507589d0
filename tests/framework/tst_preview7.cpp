#include "PdfText.h"
#include "ReportFixture.h"

#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "framework/TCF_Print_Form7.h"
#include "framework/TNumEdit.h"
#include "platform/core/NumberFormat.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ModalMessageCatcher.h"
#include "platform/ui/ModuleApplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <malloc.h>
#include <memory>

using namespace r208;
using framework::TCF_Preview7;
using report::Viewer;

namespace {

// Bytes the process's allocator has handed out and not got back.
size_t heapInUse() {
    return mallinfo2().uordblks;
}

// 110 rows, 25 to a page: five pages, the last one short.
constexpr int kRows = 110;
constexpr int kPages = 5;
// A scroll position well inside a page, in line steps.
constexpr int kMiddleSteps = 12;

QString pageWidthText() {
    return QStringLiteral("Largura da Página");
}

} // namespace

class Preview7Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnPageOneAtPageWidth();
    void typedPageIsShown_data();
    void typedPageIsShown();
    void pagingButtonsKeepTheBoxInStep_data();
    void pagingButtonsKeepTheBoxInStep();
    void keyboardNavigation_data();
    void keyboardNavigation();
    void zoomItems_data();
    void zoomItems();
    void closesFromAnyControl_data();
    void closesFromAnyControl();
    void printsToTheChosenFile_data();
    void printsToTheChosenFile();
    void shortcutsMoveTheFocus();
    void contextMenuIsThePopupMenu();
    void secondExecuteRegenerates();
    void pastedTextThatIsNoPageNumber_data();
    void pastedTextThatIsNoPageNumber();
    void reportScreenPreviewShowsThisWindow();
    void boxShowsThePageShownAfterEveryGoTo_data();
    void boxShowsThePageShownAfterEveryGoTo();
    void pageOfALongReportCanBeTyped();
    void closingStopsGenerationAndFreesThePages();

private:
    // Shows the window with Execute and runs scenario once the report's pages are all
    // there; the window is closed afterwards if the scenario left it open.
    void runShowing(const std::function<void()>& scenario, int pages = kPages);
    void typeIntoPageBox(const QString& keys);
    // A scroll position named by a base ("top", "middle", "bottom") and an optional
    // number of line steps after it ("bottom-3", "middle+10").
    int position(const QString& name, bool vertical) const;

    ReportFixture fixture_;
    std::unique_ptr<TCF_Preview7> window_;
    Viewer* viewer_ = nullptr;
    int beeps_ = 0;
    ui::Beep::Sound previousSound_;
};

void Preview7Test::initTestCase() {
    NumberFormat::setSeparators(QChar(u','), QChar(u'.'));
}

void Preview7Test::init() {
    fixture_.setRows(kRows);
    fixture_.report->setDevice(report::Report::Device::Screen);
    window_ = std::make_unique<TCF_Preview7>();
    viewer_ = window_->ppViewer1;
    beeps_ = 0;
    previousSound_ = ui::Beep::setSound([this] { ++beeps_; });
}

void Preview7Test::cleanup() {
    ui::Beep::setSound(previousSound_);
    framework::PrintDialog::setHandler({});
    window_.reset();
}

void Preview7Test::runShowing(const std::function<void()>& scenario, int pages) {
    bool ran = false;
    QTimer::singleShot(0, window_.get(), [&] {
        const auto closeAfter = qScopeGuard([this] {
            if (window_->isVisible()) {
                window_->close();
            }
        });
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Long reports take a while to count, more so under the sanitizers.
        QTRY_VERIFY_WITH_TIMEOUT(fixture_.report->isGenerationComplete(), 120000);
        QTRY_COMPARE(viewer_->status(), QStringLiteral("Página 1 de %1").arg(pages));
        ran = true;
        scenario();
    });
    window_->Execute(fixture_.report.get());
    QVERIFY(ran);
    QVERIFY(!window_->isVisible());
}

void Preview7Test::typeIntoPageBox(const QString& keys) {
    window_->NumEdit1->setFocus();
    window_->NumEdit1->selectAll();
    QTest::keyClicks(window_->NumEdit1, keys);
}

int Preview7Test::position(const QString& name, bool vertical) const {
    const qsizetype sign = std::max(name.indexOf(QLatin1Char('+')), name.indexOf(QLatin1Char('-')));
    const QString base = sign < 0 ? name : name.left(sign);
    const int steps = sign < 0 ? 0 : name.mid(sign).toInt();
    int at = kMiddleSteps * viewer_->lineStep();
    if (base == QLatin1String("top")) {
        at = 0;
    } else if (base == QLatin1String("bottom")) {
        at = vertical ? viewer_->verticalRange() - viewer_->visibleHeight()
                      : viewer_->horizontalScrollBar()->maximum();
    }
    return at + steps * viewer_->lineStep();
}

void Preview7Test::opensOnPageOneAtPageWidth() {
    runShowing([this] {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Visualização"));
        QVERIFY(window_->isMaximized());
        QCOMPARE(viewer_->absolutePageNo(), 1);
        QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::PageWidth);
        QCOMPARE(window_->NumEdit1->Value(), 1.0);
        QCOMPARE(window_->NumEdit1->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), window_->NumEdit1);
        QCOMPARE(window_->AdrockComboBox1->currentIndex(), 0);
        QCOMPARE(window_->AdrockComboBox1->currentText(), pageWidthText());
        QCOMPARE(window_->L_Status->text(), QStringLiteral("Página 1 de %1").arg(kPages));
        const QString shot = QDir::temp().filePath(QStringLiteral("r208-preview7.png"));
        QVERIFY(window_->grab().save(shot));
        qInfo("screenshot: %s", qPrintable(shot));
    });
}

void Preview7Test::typedPageIsShown_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leaveKey");
    QTest::addColumn<int>("leaveModifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("focusInZoomList");
    // Enter goes to the page and is then refused by the box itself, with its beep.
    QTest::newRow("Enter") << "3" << int(Qt::Key_Return) << 0 << 3 << 1 << false;
    QTest::newRow("keypad Enter") << "4" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 4 << 1 << false;
    QTest::newRow("Tab to the zoom list") << "3" << int(Qt::Key_Tab) << 0 << 3 << 0 << true;
    QTest::newRow("Ctrl+Z to the zoom list")
        << "4" << int(Qt::Key_Z) << int(Qt::ControlModifier) << 4 << 0 << true;
    QTest::newRow("0 shows the first page") << "0" << int(Qt::Key_Return) << 0 << 1 << 1 << false;
    QTest::newRow("past the end shows the last page")
        << "9" << int(Qt::Key_Return) << 0 << kPages << 1 << false;
    QTest::newRow("a minus sign shows the first page") << "-2" << int(Qt::Key_Return) << 0 << 1 << 1 << false;
}

void Preview7Test::typedPageIsShown() {
    QFETCH(QString, typed);
    QFETCH(int, leaveKey);
    QFETCH(int, leaveModifiers);
    QFETCH(int, page);
    QFETCH(int, beeps);
    QFETCH(bool, focusInZoomList);
    runShowing([&] {
        viewer_->gotoPage(2);
        typeIntoPageBox(typed);
        QCOMPARE(viewer_->absolutePageNo(), 2); // typing alone goes nowhere
        beeps_ = 0;
        QTest::keyClick(window_->NumEdit1, Qt::Key(leaveKey), Qt::KeyboardModifiers(leaveModifiers));
        QCOMPARE(viewer_->absolutePageNo(), page);
        QCOMPARE(window_->NumEdit1->Value(), double(page));
        QCOMPARE(beeps_, beeps);
        QCOMPARE(QApplication::focusWidget(),
                 focusInZoomList ? static_cast<QWidget*>(window_->AdrockComboBox1) : window_->NumEdit1);
        QCOMPARE(window_->L_Status->text(), QStringLiteral("Página %1 de %2").arg(page).arg(kPages));
    });
}

void Preview7Test::pagingButtonsKeepTheBoxInStep_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("first") << "SpeedButton3" << 4 << 1;
    QTest::newRow("prior") << "SpeedButton4" << 3 << 2;
    QTest::newRow("prior on the first page") << "SpeedButton4" << 1 << 1;
    QTest::newRow("next") << "SpeedButton5" << 1 << 2;
    QTest::newRow("next on the last page") << "SpeedButton5" << kPages << kPages;
    QTest::newRow("last") << "SpeedButton6" << 2 << kPages;
}

void Preview7Test::pagingButtonsKeepTheBoxInStep() {
    QFETCH(QString, button);
    QFETCH(int, from);
    QFETCH(int, to);
    runShowing([&] {
        viewer_->gotoPage(from);
        QCOMPARE(window_->NumEdit1->Value(), double(from));
        auto* clicked = window_->findChild<QToolButton*>(button);
        QVERIFY(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton);
        QCOMPARE(viewer_->absolutePageNo(), to);
        QCOMPARE(window_->NumEdit1->text(), QString::number(to));
        // The buttons leave the focus in the box, whose text is then all selected.
        QCOMPARE(QApplication::focusWidget(), window_->NumEdit1);
        QCOMPARE(window_->NumEdit1->selectedText(), QString::number(to));
    });
}

void Preview7Test::keyboardNavigation_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("zoom"); // 0: page width, -1: whole page, else a percentage
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("expectedPage");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("vertical");
    const int none = 0;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int pageUp = Qt::Key_PageUp;
    const int pageDown = Qt::Key_PageDown;
    // clang-format off
    QTest::newRow("Page Up inside the page") << pageUp << none << 150 << 3 << "middle" << 3 << "middle-10" << true;
    QTest::newRow("Page Up stops at the top") << pageUp << none << 150 << 3 << "top+3" << 3 << "top" << true;
    QTest::newRow("Page Up at the top: previous page, bottom") << pageUp << none << 150 << 3 << "top" << 2 << "bottom" << true;
    QTest::newRow("Page Up at the top of the first page") << pageUp << none << 150 << 1 << "top" << 1 << "bottom" << true;
    QTest::newRow("Ctrl+Page Up at the top") << pageUp << ctrl << 150 << 2 << "top" << 1 << "bottom" << true;
    QTest::newRow("Page Down inside the page") << pageDown << none << 150 << 2 << "middle" << 2 << "middle+10" << true;
    QTest::newRow("Page Down stops at the bottom") << pageDown << none << 150 << 2 << "bottom-3" << 2 << "bottom" << true;
    QTest::newRow("Page Down at the bottom: next page, top") << pageDown << none << 150 << 2 << "bottom" << 3 << "top" << true;
    QTest::newRow("Page Down at the bottom of the last page") << pageDown << none << 150 << kPages << "bottom" << kPages << "top" << true;
    QTest::newRow("Page Down at the bottom, page width") << pageDown << none << 0 << 2 << "bottom" << 3 << "top" << true;
    QTest::newRow("Page Up at the top, page width") << pageUp << none << 0 << 2 << "top" << 1 << "bottom" << true;
    QTest::newRow("Page Down, whole page: next page") << pageDown << none << -1 << 2 << "top" << 3 << "top" << true;
    QTest::newRow("Ctrl+End: last page") << int(Qt::Key_End) << ctrl << 150 << 2 << "middle" << kPages << "top" << true;
    QTest::newRow("End: bottom of the page") << int(Qt::Key_End) << none << 150 << 2 << "middle" << 2 << "bottom" << true;
    QTest::newRow("Shift+Ctrl+End: bottom of the page") << int(Qt::Key_End) << ctrl + shift << 150 << 2 << "middle" << 2 << "bottom" << true;
    QTest::newRow("Ctrl+Home: first page") << int(Qt::Key_Home) << ctrl << 150 << 4 << "middle" << 1 << "top" << true;
    QTest::newRow("Home: top of the page") << int(Qt::Key_Home) << none << 150 << 4 << "middle" << 4 << "top" << true;
    QTest::newRow("Shift+Ctrl+Home: top of the page") << int(Qt::Key_Home) << ctrl + shift << 150 << 4 << "middle" << 4 << "top" << true;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 150 << 2 << "middle" << 2 << "middle-1" << true;
    QTest::newRow("Up at the top") << int(Qt::Key_Up) << none << 150 << 2 << "top" << 2 << "top" << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 150 << 2 << "middle" << 2 << "middle+1" << true;
    QTest::newRow("Down at the bottom") << int(Qt::Key_Down) << none << 150 << 2 << "bottom" << 2 << "bottom" << true;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 150 << 2 << "middle" << 2 << "middle-1" << false;
    QTest::newRow("Left at the left edge") << int(Qt::Key_Left) << none << 150 << 2 << "top" << 2 << "top" << false;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << 150 << 2 << "middle" << 2 << "middle+1" << false;
    QTest::newRow("Right at the right edge") << int(Qt::Key_Right) << none << 150 << 2 << "bottom" << 2 << "bottom" << false;
    // clang-format on
}

void Preview7Test::keyboardNavigation() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, zoom);
    QFETCH(int, page);
    QFETCH(QString, start);
    QFETCH(int, expectedPage);
    QFETCH(QString, expected);
    QFETCH(bool, vertical);
    runShowing([&] {
        if (zoom > 0) {
            viewer_->setZoomPercentage(zoom);
        } else if (zoom < 0) {
            viewer_->setZoomSetting(Viewer::ZoomSetting::WholePage);
        }
        viewer_->gotoPage(page);
        QCOMPARE(viewer_->absolutePageNo(), page);
        if (zoom > 0) {
            // The page must be long enough to scroll through for the rows to mean anything.
            QVERIFY(position(QStringLiteral("bottom"), true) > position(QStringLiteral("middle+11"), true));
        }
        const auto at = [&] {
            return vertical ? viewer_->verticalPosition() : viewer_->horizontalPosition();
        };
        if (vertical) {
            viewer_->setVerticalPosition(position(start, true));
        } else {
            viewer_->setHorizontalPosition(position(start, false));
        }
        QCOMPARE(at(), position(start, vertical));
        window_->NumEdit1->setFocus();
        QTest::keyClick(window_->NumEdit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(viewer_->absolutePageNo(), expectedPage);
        QCOMPARE(at(), position(expected, vertical));
        QCOMPARE(window_->NumEdit1->Value(), double(expectedPage));
    });
}

void Preview7Test::zoomItems_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Viewer::ZoomSetting>("setting");
    QTest::addColumn<int>("percentage");
    const auto percent = Viewer::ZoomSetting::Percentage;
    QTest::newRow("page width") << 0 << pageWidthText() << Viewer::ZoomSetting::PageWidth << 100;
    QTest::newRow("whole page") << 1 << "Página Inteira" << Viewer::ZoomSetting::WholePage << 100;
    QTest::newRow("normal size") << 2 << "Tamanho Normal" << percent << 100;
    QTest::newRow("10%") << 3 << "10%" << percent << 10;
    QTest::newRow("25%") << 4 << "25%" << percent << 25;
    QTest::newRow("50%") << 5 << "50%" << percent << 50;
    QTest::newRow("75%") << 6 << "75%" << percent << 75;
    QTest::newRow("100%") << 7 << "100%" << percent << 100;
    QTest::newRow("150%") << 8 << "150%" << percent << 150;
}

void Preview7Test::zoomItems() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(Viewer::ZoomSetting, setting);
    QFETCH(int, percentage);
    runShowing([&] {
        viewer_->gotoPage(3);
        // The user picks the item with the keyboard, from its neighbour.
        QComboBox* list = window_->AdrockComboBox1;
        QTest::keyClick(window_->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), list);
        const bool fromAbove = index > 0;
        list->setCurrentIndex(fromAbove ? index - 1 : index + 1);
        QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::PageWidth); // not a pick
        QTest::keyClick(list, fromAbove ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(list->currentText(), text);
        QCOMPARE(viewer_->zoomSetting(), setting);
        QCOMPARE(viewer_->zoomPercentage(), percentage);
        QCOMPARE(viewer_->absolutePageNo(), 3);
        QCOMPARE(QApplication::focusWidget(), window_->NumEdit1);
        if (setting == Viewer::ZoomSetting::WholePage) {
            QCOMPARE(viewer_->verticalRange(), viewer_->visibleHeight()); // the whole page is in view
        }
    });
}

void Preview7Test::closesFromAnyControl_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc in the page box") << "esc:NumEdit1";
    QTest::newRow("Esc in the zoom list") << "esc:AdrockComboBox1";
    QTest::newRow("Esc with no control focused") << "esc:";
    QTest::newRow("close button") << "button";
    QTest::newRow("menu item") << "menu";
}

void Preview7Test::closesFromAnyControl() {
    QFETCH(QString, how);
    runShowing([&] {
        if (how.startsWith(QLatin1String("esc:"))) {
            QWidget* control = window_->findChild<QWidget*>(how.mid(4));
            if (control) {
                control->setFocus();
                QCOMPARE(QApplication::focusWidget(), control);
            } else {
                window_->NumEdit1->clearFocus();
                QCOMPARE(QApplication::focusWidget(), nullptr);
                control = window_.get();
            }
            QTest::keyClick(control, Qt::Key_Escape);
        } else if (how == QLatin1String("button")) {
            QTest::mouseClick(window_->B_Sair, Qt::LeftButton);
        } else {
            window_->Sair1->trigger();
        }
        QVERIFY(!window_->isVisible());
    });
}

void Preview7Test::printsToTheChosenFile_data() {
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("Ctrl+P") << true;
    QTest::newRow("print button") << false;
}

void Preview7Test::printsToTheChosenFile() {
    QFETCH(bool, byShortcut);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Relatorio.pdf"));
    int dialogs = 0;
    framework::PrintDialog::setHandler([&](report::PrintSettings& settings, int pageCount) {
        ++dialogs;
        [&] { QCOMPARE(pageCount, kPages); }();
        settings.destination = report::PrintSettings::Destination::PdfFile;
        settings.fileName = file;
        return true;
    });
    runShowing([&] {
        viewer_->gotoPage(2);
        if (byShortcut) {
            QTest::keyClick(window_->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        } else {
            QTest::mouseClick(window_->B_Imprime, Qt::LeftButton);
        }
        QCOMPARE(dialogs, 1);
        QCOMPARE(fixture_.report->device(), report::Report::Device::Screen);
        QCOMPARE(viewer_->absolutePageNo(), 2);
        QVERIFY(window_->isVisible());
        // The status line says where the file went.
        QCOMPARE(window_->L_Status->text(),
                 QStringLiteral("Relatório gravado no arquivo %1").arg(QDir::toNativeSeparators(file)));
    });
    QCOMPARE(pdfPageCount(file), kPages);
}

void Preview7Test::shortcutsMoveTheFocus() {
    runShowing([this] {
        QTest::keyClick(window_->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), window_->AdrockComboBox1);
        QCOMPARE(window_->NumEdit1->text(), QStringLiteral("1")); // Ctrl+Z undid nothing
        QTest::keyClick(window_->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), window_->NumEdit1);
        QCOMPARE(window_->NumEdit1->selectedText(), QStringLiteral("1"));
        QCOMPARE(beeps_, 0);
    });
}

void Preview7Test::contextMenuIsThePopupMenu() {
    QStringList items;
    for (const QAction* action : window_->PopupMenu1->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + QLatin1Char('|') +
                                              action->shortcut().toString(QKeySequence::PortableText));
    }
    QCOMPARE(items,
             QStringList({QStringLiteral("Imprime|Ctrl+P"), QStringLiteral("-"),
                          QStringLiteral("Ir para página ...|Ctrl+G"), QStringLiteral("Zoom|Ctrl+Z"),
                          QStringLiteral("Localizar...|Ctrl+F"), QStringLiteral("Teclas de atalho...|F1"),
                          QStringLiteral("-"), QStringLiteral("Sair|Esc")}));
    QStringList zoomTexts;
    for (int i = 0; i < window_->AdrockComboBox1->count(); ++i) {
        zoomTexts << window_->AdrockComboBox1->itemText(i);
    }
    QCOMPARE(zoomTexts,
             QStringList({pageWidthText(), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
                          QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                          QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")}));
    runShowing([this] {
        QWidget* page = window_->ppViewer1->viewport();
        const QPoint inside = page->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, page->mapToGlobal(inside));
        QApplication::sendEvent(page, &event);
        QTRY_VERIFY(window_->PopupMenu1->isVisible());
        window_->PopupMenu1->close();
    });
}

void Preview7Test::secondExecuteRegenerates() {
    QSignalSpy generations(fixture_.report.get(), &report::Report::beforePrint);
    runShowing([this] {
        viewer_->gotoPage(3);
        window_->AdrockComboBox1->setFocus();
        QTest::keyClick(window_->AdrockComboBox1, Qt::Key_End); // "150%"
        QCOMPARE(viewer_->zoomPercentage(), 150);
        // Later focus entries in the same showing generate nothing.
        QCOMPARE(QApplication::focusWidget(), window_->NumEdit1);
    });
    QCOMPARE(generations.count(), 1);

    fixture_.setRows(30); // the data changed in between: two pages now
    runShowing(
        [&] {
            QCOMPARE(generations.count(), 2);
            QCOMPARE(viewer_->absolutePageNo(), 1);
            QCOMPARE(window_->NumEdit1->Value(), 1.0);
            QCOMPARE(window_->L_Status->text(), QStringLiteral("Página 1 de 2"));
            // The list shows its first item again without changing the zoom.
            QCOMPARE(window_->AdrockComboBox1->currentText(), pageWidthText());
            QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::Percentage);
            QCOMPARE(viewer_->zoomPercentage(), 150);
        },
        2);
}

void Preview7Test::pastedTextThatIsNoPageNumber_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    QTest::newRow("fraction") << "2,5"
                              << "'2,5' is not a valid integer value";
    QTest::newRow("beyond the integers") << "99999999999"
                                         << "'99999999999' is not a valid integer value";
}

void Preview7Test::pastedTextThatIsNoPageNumber() {
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    test::ModalMessageCatcher messages;
    runShowing([&] {
        viewer_->gotoPage(3);
        QApplication::clipboard()->setText(pasted);
        window_->NumEdit1->setFocus();
        window_->NumEdit1->selectAll();
        QTest::keyClick(window_->NumEdit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window_->NumEdit1->text(), pasted);
        QTest::keyClick(window_->NumEdit1, Qt::Key_Return);
        QCOMPARE(messages.texts, QStringList{message});
        QCOMPARE(viewer_->absolutePageNo(), 3);
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->focusWidget(), window_->NumEdit1);
    });
}

void Preview7Test::reportScreenPreviewShowsThisWindow() {
    framework::TCF_Print_Form7 screen;
    QPointer<TCF_Preview7> shown;
    bool ownedByTheApplication = false;
    int pageShown = 0;
    QTimer::singleShot(0, this, [&] {
        shown = framework::CF_Preview7;
        if (!shown) {
            return;
        }
        ownedByTheApplication = ui::ModuleApplication::instance().owns(shown) && shown->parent() == nullptr;
        const auto closeAfter = qScopeGuard([&] { shown->close(); });
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QTRY_COMPARE(shown->ppViewer1->absolutePageNo(), 1);
        pageShown = shown->ppViewer1->absolutePageNo();
    });
    screen.Preview(&screen, fixture_.report.get());
    QVERIFY(shown);
    QVERIFY(ownedByTheApplication);
    QCOMPARE(shown->ppViewer1->report(), fixture_.report.get());
    QCOMPARE(shown->windowTitle(), QStringLiteral("Visualização"));
    QCOMPARE(pageShown, 1);
    QVERIFY(!framework::CF_Preview7);
    QVERIFY(!ui::ModuleApplication::instance().owns(shown));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shown); // released once the pending messages were handled
}

void Preview7Test::boxShowsThePageShownAfterEveryGoTo_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shown");
    QTest::newRow("below 1 on the first page") << 1 << "-3" << 1;
    QTest::newRow("0 on the first page") << 1 << "0" << 1;
    QTest::newRow("past the end on the last page") << kPages << "77" << kPages;
    QTest::newRow("the page already shown") << 2 << "2" << 2;
}

void Preview7Test::boxShowsThePageShownAfterEveryGoTo() {
    QFETCH(int, from);
    QFETCH(QString, typed);
    QFETCH(int, shown);
    runShowing([&] {
        viewer_->gotoPage(from);
        typeIntoPageBox(typed);
        QTest::keyClick(window_->NumEdit1, Qt::Key_Return);
        QCOMPARE(viewer_->absolutePageNo(), shown);
        QCOMPARE(window_->NumEdit1->text(), QString::number(shown));
        QCOMPARE(window_->NumEdit1->selectedText(), QString::number(shown));
        // The next digit replaces the selected number instead of joining the old text.
        QTest::keyClicks(window_->NumEdit1, QStringLiteral("4"));
        QCOMPARE(window_->NumEdit1->text(), QStringLiteral("4"));
        QTest::keyClick(window_->NumEdit1, Qt::Key_Return);
        QCOMPARE(viewer_->absolutePageNo(), 4);
    });
}

void Preview7Test::pageOfALongReportCanBeTyped() {
    constexpr int pages = 1234;
    // Full pages, then a last one with a few rows and the summary.
    fixture_.setRows(ReportFixture::rowsPerPage * (pages - 1) + 10);
    runShowing(
        [&] {
            typeIntoPageBox(QStringLiteral("1234"));
            QCOMPARE(window_->NumEdit1->text(), QStringLiteral("1234"));
            QTest::keyClick(window_->NumEdit1, Qt::Key_Return);
            QCOMPARE(viewer_->absolutePageNo(), pages);
            typeIntoPageBox(QStringLiteral("1017"));
            QTest::keyClick(window_->NumEdit1, Qt::Key_Tab);
            QCOMPARE(viewer_->absolutePageNo(), 1017);
            QCOMPARE(window_->NumEdit1->paintedText(), QStringLiteral("1.017"));
        },
        pages);
}

void Preview7Test::closingStopsGenerationAndFreesThePages() {
    constexpr int pages = 6000;
    fixture_.setRows(ReportFixture::rowsPerPage * pages);
    // A first showing closed at once fills what stays after any run (fonts, glyph caches).
    QTimer::singleShot(0, window_.get(), [this] {
        static_cast<void>(QTest::qWaitForWindowActive(window_.get()));
        window_->close();
    });
    window_->Execute(fixture_.report.get());

    const size_t before = heapInUse();
    size_t atClose = 0;
    int generatedAtClose = 0;
    QTimer::singleShot(0, window_.get(), [&] {
        const auto closeAfter = qScopeGuard([this] { window_->close(); });
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // The viewer generates in the background to learn the page count.
        QTRY_VERIFY_WITH_TIMEOUT(fixture_.report->generatedPageCount() >= 1000, 120000);
        QVERIFY(!fixture_.report->isGenerationComplete());
        generatedAtClose = fixture_.report->generatedPageCount();
        atClose = heapInUse();
    });
    QSignalSpy generations(fixture_.report.get(), &report::Report::beforePrint);
    window_->Execute(fixture_.report.get());
    QVERIFY(generatedAtClose >= 1000);
    QVERIFY(!viewer_->isGenerating());
    QCOMPARE(fixture_.report->generatedPageCount(), 0); // the pages are gone at once
    QTest::qWait(300);                                  // the event loop turns on
    QCOMPARE(fixture_.report->generatedPageCount(), 0); // and generates nothing more
    QCOMPARE(generations.count(), 1);
#if !defined(__SANITIZE_ADDRESS__)
    const size_t grown = atClose > before ? atClose - before : 0;
    QVERIFY2(grown > 4000000, qPrintable(QStringLiteral("pages took %1 bytes").arg(grown)));
    const size_t after = heapInUse();
    QVERIFY2(
        after < before + grown / 5,
        qPrintable(QStringLiteral("before %1, at close %2, after %3").arg(before).arg(atClose).arg(after)));
#endif
}

QTEST_MAIN(Preview7Test)
#include "tst_preview7.moc"
