/*
 * Drives the report preview window the way a user would, with wheel, mouse and keys, and checks
 * what the viewer, the page box, the zoom box, the find bar and the export then show. A test
 * describes its steps as a scenario and hands it to runShowing, which opens the window on the
 * shared fixture's report, runs the scenario inside the window's event loop and closes the window
 * afterwards. Values that must outlive the window are stored in locals and checked after
 * runShowing returns. The print dialog is replaced by a handler and the beep by a silent function,
 * both process-wide settings that cleanup puts back between tests.
 */
#include "ReportFixture.h"
#include "support/ScreenshotPath.h"

#include "framework/FindBar.h"
#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "framework/TNumEdit.h"
#include "platform/core/IoError.h"
#include "platform/core/NumberFormat.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ModuleApplication.h"
#include "platform/ui/WaitCursor.h"

#include "platform/ui/ModalMessageCatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <memory>

using namespace r208;
using framework::FindBar;
using framework::TCF_Preview7;
using report::Viewer;

namespace {

// 110 rows, 25 to a page: five pages. Row 60 (page 3) carries a long accented name that
// wraps over several lines of its cell, with a word too long for one line.
constexpr int kRows = 110;
constexpr int kPages = 5;
// Counted from zero: index 59 is the row numbered 60. Pages hold 25 rows, so page 1 ends at 25,
// page 2 at 50, and rows 51 to 75 fill page 3. The expected pages in find_data rest on this.
constexpr int kLongRow = 59;
// The accents, the long word and the closing "fim" are all searched for in find_data, so a change
// here alters the expected pages, counts and line numbers there.
const QString kLongName = QStringLiteral(
    "João Antônio da Conceição Brandão CAR-MT-5103403-0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8A9B fim");
// Must stay an exact part of kLongName, since the find test looks it up in that cell. If the two
// drift apart, the search finds nothing.
const QString kLongWord = QStringLiteral("CAR-MT-5103403-0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8A9B");

} // namespace

class PreviewComfortsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test. The two slots after it run around every test
    // function, and for a data-driven test around each of its rows, so every row starts with a new
    // window and the standard 110 rows.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name without the ending: the
    // first fills the table and the second runs once for each row. The names must be changed
    // together.
    void wheel_data();
    void wheel();
    void doubleClickTogglesPageWidthAndHundredPercent();
    void find_data();
    void find();
    void findGeneratesPagesAsNeeded();
    void escClosesTheFindBarAndReturnsToThePageBox();
    void screenshotOfTheFindBar();
    void screenshotOfThePortuguesePrintDialog();
    void exportShowsProgressAndCancelLeavesNoFile_data();
    void exportShowsProgressAndCancelLeavesNoFile();
    void aSecondPrintWhileOneRunsIsRefused();
    void findBarFromTheButtonAndTheMenu_data();
    void findBarFromTheButtonAndTheMenu();
    void f1ShowsTheKeys();

private:
    void runShowing(const std::function<void()>& scenario, bool waitForAllPages = true);
    int position(const QString& name) const;
    void sendWheel(int notches, Qt::KeyboardModifiers modifiers);
    void typeSearch(const QString& word, bool exact);

    // Lives as long as the test object, so rows set by one test would carry over to the next if
    // init did not set them again. Declared before window_, it is also destroyed after it, and the
    // report outlasts the window that shows it.
    ReportFixture fixture_;
    std::unique_ptr<TCF_Preview7> window_;
    // Points into window_ and is not owned here. It is valid from init until cleanup drops the
    // window.
    Viewer* viewer_ = nullptr;
    ui::Beep::Sound previousSound_;
};

// The separators are a static setting, made once for the whole run and not put back by cleanup.
void PreviewComfortsTest::initTestCase() {
    NumberFormat::setSeparators(QChar(u','), QChar(u'.'));
}

void PreviewComfortsTest::init() {
    // Undoes whatever row count the previous test chose. The long name must be given again here,
    // because the tests that call setRows with a row count alone pass no name.
    fixture_.setRows(kRows, 1 << 30, kLongRow, kLongName);
    fixture_.report->setDevice(report::Report::Device::Screen);
    window_ = std::make_unique<TCF_Preview7>();
    viewer_ = window_->ppViewer1;
    previousSound_ = ui::Beep::setSound([] {});
}

// Runs after a failed test too, so the process-wide sound and dialog handler go back in either
// case. The handlers set by the tests capture local variables by reference and must not stay
// installed once the test function has returned. The cursor is checked after the window is
// destroyed, so a wait cursor left behind by any test shows up here.
void PreviewComfortsTest::cleanup() {
    ui::Beep::setSound(previousSound_);
    framework::PrintDialog::setHandler({});
    window_.reset();
    QVERIFY(!QApplication::overrideCursor());
}

// Execute keeps control until the window closes, so the scenario is queued beforehand with a zero
// timer and runs from the event loop that Execute starts. A failing check inside the scenario
// returns from the scenario alone, so code placed after runShowing still runs. Pass false for
// waitForAllPages when the scenario needs a report whose pages are not all generated.
void PreviewComfortsTest::runShowing(const std::function<void()>& scenario, bool waitForAllPages) {
    bool ran = false;
    QTimer::singleShot(0, window_.get(), [&] {
        // Closes the window on every way out of the lambda, including the early return of a failed
        // QVERIFY. Without it a failure would leave Execute waiting and the test run would hang.
        // The visibility check covers scenarios that close the window themselves.
        const auto closeAfter = qScopeGuard([this] {
            if (window_->isVisible()) {
                window_->close();
            }
        });
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        if (waitForAllPages) {
            QTRY_VERIFY(fixture_.report->isGenerationComplete());
        }
        QTRY_COMPARE(viewer_->absolutePageNo(), 1);
        // Set before the scenario, so the check after Execute tells whether the scenario was
        // reached and not whether it passed. It fails if the window closed before the timer fired
        // or if one of the waits above gave up.
        ran = true;
        scenario();
    });
    window_->Execute(fixture_.report.get());
    QVERIFY(ran);
}

// "top", "bottom" or "middle" of the page area, with an optional number of line steps.
int PreviewComfortsTest::position(const QString& name) const {
    // indexOf gives -1 for a sign that is missing, so the larger of the two is the place of the
    // sign present, or -1 if there is none. For "top+3" that is 3: the base is "top" and the rest,
    // "+3", is read with its sign as 3. For "middle-3" the rest gives -3.
    const qsizetype sign = std::max(name.indexOf(QLatin1Char('+')), name.indexOf(QLatin1Char('-')));
    const QString base = sign < 0 ? name : name.left(sign);
    const int steps = sign < 0 ? 0 : name.mid(sign).toInt();
    // The fallback is "middle", twelve line steps down, so "middle-3" means nine steps. Any
    // unknown name lands here too.
    int at = 12 * viewer_->lineStep();
    if (base == QLatin1String("top")) {
        at = 0;
    } else if (base == QLatin1String("bottom")) {
        // The last scroll position, worked out from the zoom and page at the time of the call. Set
        // both before asking for "bottom".
        at = viewer_->verticalRange() - viewer_->visibleHeight();
    }
    return at + steps * viewer_->lineStep();
}

// Sends a single event for all the notches, at Qt's 120 units a notch: two notches up arrive as
// one delta of 240. The pixel delta is left empty, as with a plain mouse wheel. sendEvent returns
// after the event is handled, so the caller can check the result at once.
void PreviewComfortsTest::sendWheel(int notches, Qt::KeyboardModifiers modifiers) {
    const QPoint at = viewer_->viewport()->rect().center();
    QWheelEvent event(at, viewer_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches * 120),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer_->viewport(), &event);
}

void PreviewComfortsTest::wheel_data() {
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("startPosition");
    QTest::addColumn<QString>("startZoom");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("notches"); // positive: away from the user (up)
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("endPosition");
    QTest::addColumn<QString>("zoom");
    const QString width = QStringLiteral("Largura da Página");
    // A wheel notch scrolls three line steps.
    QTest::newRow("down inside a page scrolls")
        << 2 << "top" << width << false << -1 << 2 << "top+3" << width;
    QTest::newRow("up inside a page scrolls")
        << 2 << "middle" << width << false << 1 << 2 << "middle-3" << width;
    // Reaching the edge is not enough to turn the page: the view must already stand there when the
    // notch comes. The next page is entered at its top, and going back in the row below enters the
    // previous page at its bottom, so reading goes on where it left off.
    QTest::newRow("down at the bottom turns to the next page's top")
        << 2 << "bottom" << width << false << -1 << 3 << "top" << width;
    QTest::newRow("up at the top turns to the previous page's bottom")
        << 3 << "top" << width << false << 1 << 2 << "bottom" << width;
    QTest::newRow("up at the top of the first page stays")
        << 1 << "top" << width << false << 1 << 1 << "top" << width;
    QTest::newRow("down at the bottom of the last page stays")
        << kPages << "bottom" << width << false << -1 << kPages << "bottom" << width;
    // With the whole page in view there is nothing to scroll, so the top is also the bottom and a
    // single notch turns the page.
    QTest::newRow("whole page: down turns the page")
        << 2 << "top" << QStringLiteral("Página Inteira") << false << -1 << 3 << "top"
        << QStringLiteral("Página Inteira");
    QTest::newRow("Ctrl+up: 50% to 75%") << 2 << "top"
                                         << "50%" << true << 1 << 2 << "top"
                                         << "75%";
    QTest::newRow("Ctrl+down: 50% to 25%") << 2 << "top"
                                           << "50%" << true << -1 << 2 << "top"
                                           << "25%";
    // Two notches in one event must count as two zoom steps, from 75% over 100% to 150%. A handler
    // that looked only at the sign of the delta would stop at 100%.
    QTest::newRow("Ctrl+up twice: 75% to 150%") << 2 << "top"
                                                << "75%" << true << 2 << 2 << "top"
                                                << "150%";
    // A zoom chosen by name has a place among the percentages as well, and one step down from it
    // is 75%.
    QTest::newRow("Ctrl+down: Tamanho Normal to 75%") << 2 << "top"
                                                      << "Tamanho Normal" << true << -1 << 2 << "top"
                                                      << "75%";
    QTest::newRow("Ctrl+up past 150% stays") << 2 << "top"
                                             << "150%" << true << 1 << 2 << "top"
                                             << "150%";
    QTest::newRow("Ctrl+down past 10% stays") << 2 << "top"
                                              << "10%" << true << -1 << 2 << "top"
                                              << "10%";
}

void PreviewComfortsTest::wheel() {
    QFETCH(int, startPage);
    QFETCH(QString, startPosition);
    QFETCH(QString, startZoom);
    QFETCH(bool, control);
    QFETCH(int, notches);
    QFETCH(int, page);
    QFETCH(QString, endPosition);
    QFETCH(QString, zoom);
    runShowing([&] {
        // The order matters: the scroll range depends on the zoom and the page, so zoom comes
        // first, then the page, then the position. The change handler is called directly so that
        // the zoom takes effect without relying on the text change to trigger it.
        window_->AdrockComboBox1->setCurrentText(startZoom);
        window_->AdrockComboBox1Change(window_->AdrockComboBox1);
        viewer_->gotoPage(startPage);
        viewer_->setVerticalPosition(position(startPosition));
        sendWheel(notches, control ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(viewer_->absolutePageNo(), page);
        QCOMPARE(window_->NumEdit1->Value(), double(page));
        // The expected position is worked out after the wheel event, so "bottom" refers to the
        // page and zoom now shown and not to those at the start.
        QCOMPARE(viewer_->verticalPosition(), position(endPosition));
        QCOMPARE(window_->AdrockComboBox1->currentText(), zoom);
    });
}

void PreviewComfortsTest::doubleClickTogglesPageWidthAndHundredPercent() {
    runShowing([&] {
        // Near the page's top, which is on the page at every zoom.
        const QPoint onPage(viewer_->viewport()->width() / 2, Viewer::deadSpace + 20);
        // The window opens at page width, so the first double-click goes to 100% and the second
        // comes back.
        QTest::mouseDClick(viewer_->viewport(), Qt::LeftButton, {}, onPage);
        QCOMPARE(window_->AdrockComboBox1->currentText(), QStringLiteral("100%"));
        QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::Percentage);
        QCOMPARE(viewer_->zoomPercentage(), 100);
        QTest::mouseDClick(viewer_->viewport(), Qt::LeftButton, {}, onPage);
        QCOMPARE(window_->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::PageWidth);
        // From any other zoom a double-click goes to page width first.
        window_->AdrockComboBox1->setCurrentText(QStringLiteral("25%"));
        window_->AdrockComboBox1Change(window_->AdrockComboBox1);
        QTest::mouseDClick(viewer_->viewport(), Qt::LeftButton, {}, onPage);
        QCOMPARE(viewer_->zoomSetting(), Viewer::ZoomSetting::PageWidth);
    });
}

// Opens the bar with Ctrl+F from the page box, as a user would, and enters the word. The tick box
// is set before the word because the search runs while typing. An ASCII word is searched again at
// each letter, so its shorter beginnings can move the view. A word with an accent is set in one go
// and searched once, as if pasted.
void PreviewComfortsTest::typeSearch(const QString& word, bool exact) {
    QTest::keyClick(window_->NumEdit1, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = window_->findBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), bar->wordBox());
    bar->exactChoice()->setChecked(exact);
    bool ascii = true;
    for (const QChar c : word) {
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        QTest::keyClicks(bar->wordBox(), word); // found as it is typed
    } else {
        bar->wordBox()->setText(word); // the test library types ASCII only
    }
}

void PreviewComfortsTest::find_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QStringList>("keys"); // after typing: F3, S-F3 (Shift+F3), Enter, Próxima, Anterior
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("count");
    // Zero means that no hit is expected, and find then checks that nothing is marked as current.
    QTest::addColumn<int>("linesOfCurrentHit"); // negative: at least that many
    const QStringList none;
    // Typing searches as the word grows: a word with no hit leaves the view on the last
    // partial one ("J" and "Jo" find "João" on page 3).
    QTest::newRow("letter case ignored") << "nome 7" << false << none << 1 << "1 de 11 ocorrências" << 1;
    QTest::newRow("accents ignored") << "joao antonio" << false << none << 3 << "1 de 1 ocorrências" << 1;
    QTest::newRow("accents typed, ignored the other way")
        << "Conceicão" << false << none << 3 << "1 de 1 ocorrências" << 1;
    QTest::newRow("ticked: accents must match") << "Joao" << true << none << 3 << "0 de 0 ocorrências" << 0;
    QTest::newRow("ticked: case must match") << "JOÃO" << true << none << 1 << "0 de 0 ocorrências" << 0;
    QTest::newRow("ticked: exact text found") << "João" << true << none << 3 << "1 de 1 ocorrências" << 1;
    // The lower-case copy must still match, and the word is too long for one line of the cell, so
    // its single hit is marked with at least two boxes.
    QTest::newRow("a word the wrap cut into lines")
        << kLongWord.toLower() << false << none << 3 << "1 de 1 ocorrências" << -2;
    QTest::newRow("the whole wrapped cell") << kLongName << false << none << 3 << "1 de 1 ocorrências" << -4;
    QTest::newRow("a hit on the last page only")
        << "Nome 110" << false << none << kPages << "1 de 1 ocorrências" << 1;
    // The first hit is the end of the long name on page 3. F3 then moves to the second one, in the
    // summary on page 5.
    QTest::newRow("the summary on the last page")
        << "fim" << false << QStringList{"F3"} << kPages << "2 de 2 ocorrências" << 1;
    QTest::newRow("no hit") << "inexistente" << false << QStringList{"F3", "S-F3"} << 3
                            << "0 de 0 ocorrências" << 0;
    // The accent makes typeSearch set the whole word at once. No shorter beginning is searched, so
    // the view stays on page 1, unlike the typed word in the row above.
    QTest::newRow("no hit, pasted") << "inexistênte" << false << QStringList{"F3"} << 1
                                    << "0 de 0 ocorrências" << 0;
    // "Empresa:" and "Empresa A" head each of the five pages.
    QTest::newRow("F3 goes on to the next page")
        << "empresa" << false << QStringList{"F3", "F3"} << 2 << "3 de 10 ocorrências" << 1;
    QTest::newRow("Enter and Próxima go on")
        << "empresa" << false << QStringList{"Enter", "Próxima"} << 2 << "3 de 10 ocorrências" << 1;
    // Going back from hit 1 leads round to hit 10, the second heading on page 5.
    QTest::newRow("Shift+F3 from the first hit wraps to the last")
        << "empresa" << false << QStringList{"S-F3"} << kPages << "10 de 10 ocorrências" << 1;
    // The steps are 1, 2, 3 and back to 2, which is still on page 1 because that page holds hits 1
    // and 2.
    QTest::newRow("Anterior after F3")
        << "empresa" << false << QStringList{"F3", "F3", "Anterior"} << 1 << "2 de 10 ocorrências" << 1;
    // With a single hit, going on leads round to the same hit, and the count stays at 1 of 1.
    QTest::newRow("F3 past the last hit wraps to the first")
        << "Nome 110" << false << QStringList{"F3"} << kPages << "1 de 1 ocorrências" << 1;
}

void PreviewComfortsTest::find() {
    QFETCH(QString, word);
    QFETCH(bool, exact);
    QFETCH(QStringList, keys);
    QFETCH(int, page);
    QFETCH(QString, count);
    QFETCH(int, linesOfCurrentHit);
    runShowing([&] {
        typeSearch(word, exact);
        FindBar* bar = window_->findBar();
        for (const QString& key : keys) {
            if (key == QLatin1String("F3")) {
                QTest::keyClick(bar->wordBox(), Qt::Key_F3);
            } else if (key == QLatin1String("S-F3")) {
                QTest::keyClick(bar->wordBox(), Qt::Key_F3, Qt::ShiftModifier);
            } else if (key == QLatin1String("Enter")) {
                QTest::keyClick(bar->wordBox(), Qt::Key_Return);
            } else if (key == QStringLiteral("Próxima")) {
                bar->nextButton()->click();
            } else {
                // Takes "Anterior" and any other text as well, so a misspelt key in the table goes
                // back one hit instead of failing.
                bar->previousButton()->click();
            }
        }
        QCOMPARE(viewer_->absolutePageNo(), page);
        QCOMPARE(window_->NumEdit1->Value(), double(page));
        QCOMPARE(bar->countLabel()->text(), count);
        if (linesOfCurrentHit == 0) {
            QCOMPARE(viewer_->currentHighlight(), -1);
            QVERIFY(!bar->currentHit());
            return;
        }
        // The current hit is marked on the page shown, with one box per line it spans.
        QVERIFY(bar->currentHit());
        QCOMPARE(bar->currentHit()->page, page);
        // The index counts hits within the page shown and not within the whole report, which is
        // why it is compared together with the page. The marks are a list per page with an entry
        // for each hit, and each entry holds the boxes of that hit.
        QCOMPARE(viewer_->currentHighlight(), bar->currentHit()->index);
        const auto& marks = viewer_->highlights();
        const int lines = int(marks.at(std::size_t(viewer_->currentHighlight())).size());
        if (linesOfCurrentHit > 0) {
            QCOMPARE(lines, linesOfCurrentHit);
        } else {
            QVERIFY2(lines >= -linesOfCurrentHit, qPrintable(QString::number(lines)));
        }
        for (const auto& hit : marks) {
            for (const report::Box& box : hit) {
                QVERIFY(box.width > 0 && box.height > 0);
            }
        }
    });
}

void PreviewComfortsTest::findGeneratesPagesAsNeeded() {
    // 1999 rows at 25 a page fill 79 pages with 1975 rows and leave 24 for page 80, where the
    // summary still has room.
    constexpr int rows = 1999; // 80 pages, the summary under the last row
    fixture_.setRows(rows);
    runShowing(
        [&] {
            // A fresh generation stopped after its first slice: most pages are still to come.
            fixture_.report->printToDevices();
            viewer_->cancelGeneration();
            const int generated = fixture_.report->generatedPageCount();
            QVERIFY(generated < 80);
            typeSearch(QStringLiteral("Nome 1999"), false);
            QCOMPARE(viewer_->absolutePageNo(), 80);
            // The word is on the last page, so the search has to bring all the pages in before it
            // can report the hit and the total.
            QVERIFY(fixture_.report->isGenerationComplete());
            QCOMPARE(window_->findBar()->countLabel()->text(), QStringLiteral("1 de 1 ocorrências"));
        },
        false);
}

void PreviewComfortsTest::escClosesTheFindBarAndReturnsToThePageBox() {
    runShowing([&] {
        typeSearch(QStringLiteral("empresa"), false);
        QVERIFY(!viewer_->highlights().empty());
        // The key goes to the word box, so the bar takes it and closes itself. The same key sent
        // to the page box further down closes the window.
        QTest::keyClick(window_->findBar()->wordBox(), Qt::Key_Escape);
        QVERIFY(!window_->findBar()->isVisible());
        QVERIFY(window_->isVisible()); // the window's own Esc did not fire
        QCOMPARE(QApplication::focusWidget(), window_->NumEdit1);
        QVERIFY(viewer_->highlights().empty());
        // F3 with the bar closed takes up the last word again.
        QTest::keyClick(window_->NumEdit1, Qt::Key_F3);
        QVERIFY(window_->findBar()->isVisible());
        // Typing had stopped on hit 1 of 10. F3 reopens the bar and goes on from there, so it
        // reaches hit 2 instead of starting over.
        QCOMPARE(window_->findBar()->countLabel()->text(), QStringLiteral("2 de 10 ocorrências"));
        // Esc from the page box still closes the window.
        QTest::keyClick(window_->NumEdit1, Qt::Key_Escape);
        QVERIFY(!window_->isVisible());
    });
}

void PreviewComfortsTest::screenshotOfTheFindBar() {
    runShowing([&] {
        window_->AdrockComboBox1->setCurrentText(QStringLiteral("100%"));
        window_->AdrockComboBox1Change(window_->AdrockComboBox1);
        typeSearch(QStringLiteral("nome 7"), false);
        // Moves from row 7 on page 1 to the second hit, row 70, so the picture shows page 3.
        QTest::keyClick(window_->findBar()->wordBox(), Qt::Key_F3);
        const QImage shot = window_->grab().toImage();
        const QString file = screenshotPath(QStringLiteral("preview-find-bar.png"));
        QVERIFY(shot.save(file));
        qInfo("screenshot: %s", qPrintable(file));
        // The marks are the viewer's alone: the page as printed carries none.
        const QImage viewerShot = viewer_->viewport()->grab().toImage();
        bool marked = false;
        for (int y = 0; y < viewerShot.height() && !marked; y += 2) {
            for (int x = 0; x < viewerShot.width() && !marked; x += 2) {
                const QColor c = viewerShot.pixelColor(x, y);
                // Looks for a warm, yellowish pixel. White paper fails on blue and black text
                // fails on red, so only a coloured mark can pass. Every second pixel in both
                // directions is enough, and the loops stop at the first match.
                marked = c.red() > 200 && c.green() > 120 && c.blue() < 150;
            }
        }
        QVERIFY(marked);
    });
}

void PreviewComfortsTest::screenshotOfThePortuguesePrintDialog() {
    // What the module application does when it loads.
    QVERIFY(ui::ModuleApplication::installQtTranslations());
    report::PrintSettings settings;
    settings.destination = report::PrintSettings::Destination::PdfFile;
    settings.fileName = QDir::temp().filePath(QStringLiteral("Relatorio.pdf"));
    framework::PrintDialog dialog(settings, 930);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    // The text of this standard button comes from Qt's own translations, so it shows whether they
    // were really installed. They must be in place before the dialog is built.
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    const QString file = screenshotPath(QStringLiteral("print-dialog-pt_BR.png"));
    QVERIFY(dialog.grab().save(file));
    qInfo("screenshot: %s", qPrintable(file));
}

void PreviewComfortsTest::exportShowsProgressAndCancelLeavesNoFile_data() {
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("cancel"); // "", "Esc", "Cancelar" (the status line's button) or "close"
    const int pdf = int(report::PrintSettings::Destination::PdfFile);
    const int archive = int(report::PrintSettings::Destination::ArchiveFile);
    QTest::newRow("PDF, to the end") << pdf << "";
    QTest::newRow("PDF, Esc at page 3") << pdf << "Esc";
    QTest::newRow("PDF, Cancelar at page 3") << pdf << "Cancelar";
    QTest::newRow("PDF, window closed at page 3") << pdf << "close";
    const int workbook = int(report::PrintSettings::Destination::WorkbookFile);
    QTest::newRow("archive, to the end") << archive << "";
    QTest::newRow("archive, Esc at page 3") << archive << "Esc";
    QTest::newRow("workbook, to the end") << workbook << "";
    QTest::newRow("workbook, Esc at row 3") << workbook << "Esc";
    QTest::newRow("workbook, window closed at row 3") << workbook << "close";
}

namespace {

// A workbook writer for the fixture's rows: a line per row, the progress counted per row as
// the report's own writer counts it.
void setRowWriter(ReportFixture& fixture) {
    report::Report* target = fixture.report.get();
    const int rows = fixture.dataSet.recordCount();
    target->setWorkbookWriter([target, rows](const QString& temporaryName, const QString&) {
        QFile out(temporaryName);
        if (!out.open(QIODevice::WriteOnly)) {
            throw IoError(QStringLiteral("cannot write"));
        }
        for (int row = 1; row <= rows; ++row) {
            out.write(QByteArray::number(row) + '\n');
            // The loop has no check for cancelling, so this call is the one place where a cancel
            // can take effect between two rows.
            target->reportProgress(report::Report::Stage::WritingRows, row, rows);
        }
    });
}

} // namespace

void PreviewComfortsTest::exportShowsProgressAndCancelLeavesNoFile() {
    QFETCH(int, destination);
    QFETCH(QString, cancel);
    fixture_.setRows(24 * ReportFixture::rowsPerPage);
    // The number of pages is asked for and not assumed to be 24, since the expected status texts
    // contain the exact total.
    const int pages = fixture_.report->pageCount();
    const bool rows = destination == int(report::PrintSettings::Destination::WorkbookFile);
    const int units = rows ? fixture_.dataSet.recordCount() : pages;
    const QString progress =
        rows ? QStringLiteral("Exportando linha %1 de %2") : QStringLiteral("Exportando página %1 de %2");
    if (rows) {
        setRowWriter(fixture_);
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Relatorio.out"));
    // Stays -1 if the dialog was never asked for or no override cursor was set. No cursor shape
    // has that number, so the comparison at the end fails in both cases.
    int cursorBeforeDialog = -1;
    framework::PrintDialog::setHandler([&](report::PrintSettings& settings, int) {
        // The pages for printing were generated under the wait cursor (a real dialog, being
        // modal, would show the arrow).
        cursorBeforeDialog =
            QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
        settings.destination = static_cast<report::PrintSettings::Destination>(destination);
        settings.fileName = file;
        return true;
    });
    QStringList statuses;
    bool cancelAsked = false;
    connect(viewer_, &Viewer::statusChanged, this, [&](const QString& status) {
        statuses << status;
        // Acts once, at the third page or row, when the export is surely under way and far from
        // done. The flag keeps the second export in the Esc and Cancelar cases from being
        // cancelled when it passes the same point.
        if (!cancel.isEmpty() && !cancelAsked && status == progress.arg(3).arg(units)) {
            cancelAsked = true;
            // As the user would: an event the window handles while the pages go out.
            QTimer::singleShot(0, window_.get(), [&] {
                if (cancel == QLatin1String("Esc")) {
                    QTest::keyClick(window_->NumEdit1, Qt::Key_Escape);
                } else if (cancel == QLatin1String("Cancelar")) {
                    QVERIFY(window_->cancelPrintButton()->isVisible());
                    QTest::mouseClick(window_->cancelPrintButton(), Qt::LeftButton);
                } else {
                    window_->B_Sair->click();
                }
            });
        }
    });
    // Filled in while the window is open and checked after runShowing has closed it.
    bool openAfterEsc = false;
    bool exportedAgain = false;
    runShowing([&] {
        viewer_->gotoPage(2);
        QTest::mouseClick(window_->B_Imprime, Qt::LeftButton);
        // The click returns after the export has ended or been cancelled, so every wait cursor
        // must have been released by now.
        QCOMPARE(ui::WaitCursor::activeCount(), 0);
        if (cancel != QLatin1String("Esc") && cancel != QLatin1String("Cancelar")) {
            return;
        }
        // Esc stopped the export alone: the window is still open on its page, ready to print.
        openAfterEsc =
            window_->isVisible() && viewer_->absolutePageNo() == 2 && window_->B_Imprime->isEnabled();
        QVERIFY(!QFile::exists(file));
        // The next export is not cancelled by the one before.
        statuses.clear();
        QTest::mouseClick(window_->B_Imprime, Qt::LeftButton);
        exportedAgain = statuses.contains(progress.arg(units).arg(units)) && QFile::exists(file);
    });
    // After Esc or Cancelar the list was cleared before the second export, so in those cases this
    // looks at the second one alone.
    QVERIFY2(statuses.contains(progress.arg(1).arg(units)), qPrintable(statuses.join(u'|')));
    QVERIFY(!viewer_->isPrinting());
    QCOMPARE(cursorBeforeDialog, int(Qt::WaitCursor));
    if (cancel.isEmpty()) {
        QVERIFY(statuses.contains(progress.arg(units).arg(units)));
        QVERIFY(QFile::exists(file));
        return;
    }
    QVERIFY(cancelAsked);
    if (cancel == QLatin1String("Esc") || cancel == QLatin1String("Cancelar")) {
        QVERIFY(openAfterEsc);
        QVERIFY2(exportedAgain, qPrintable(statuses.join(u'|')));
        return;
    }
    // From here on only the "close" rows are left, as the others have returned above. The last
    // page or row must not have been reported.
    QVERIFY(!statuses.contains(progress.arg(units).arg(units)));
    // The window then closes and lets its pages go, which clears the status line.
    QVERIFY2(statuses.contains(QStringLiteral("Impressão cancelada")), qPrintable(statuses.join(u'|')));
    // Nothing half-written is left, not even the temporary file beside it.
    QVERIFY(!QFile::exists(file));
    // The hidden files are listed too, so a temporary file with a name starting with a dot would
    // also be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void PreviewComfortsTest::aSecondPrintWhileOneRunsIsRefused() {
    fixture_.setRows(24 * ReportFixture::rowsPerPage);
    const int pages = fixture_.report->pageCount();
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Relatorio.pdf"));
    int dialogs = 0;
    framework::PrintDialog::setHandler([&](report::PrintSettings& settings, int) {
        ++dialogs;
        settings.destination = report::PrintSettings::Destination::PdfFile;
        settings.fileName = file;
        return true;
    });
    test::ModalMessageCatcher messages;
    bool printDisabled = false;
    bool menuItemDisabled = false;
    bool cancelShownWhole = false;
    bool asked = false;
    connect(viewer_, &Viewer::statusChanged, this, [&](const QString& status) {
        // The slot runs in the middle of the export, so whatever it does below happens while the
        // first print is still running. The flag is set before the new attempts, so a status
        // change caused by them cannot start this block again.
        if (asked || status != QStringLiteral("Exportando página 3 de %1").arg(pages)) {
            return;
        }
        asked = true;
        printDisabled = !window_->B_Imprime->isEnabled();
        menuItemDisabled = !window_->Imprime1->isEnabled();
        const QToolButton* cancelButton = window_->cancelPrintButton();
        // Visible is not enough: the text must also fit the button in width and height, or the
        // user would see it cut off.
        cancelShownWhole =
            cancelButton->isVisible() &&
            cancelButton->fontMetrics().horizontalAdvance(cancelButton->text()) <= cancelButton->width() &&
            cancelButton->fontMetrics().height() <= cancelButton->height();
        window_->grab().save(screenshotPath(QStringLiteral("preview-exporting.png")));
        // Ctrl+P, and the handler reached by any other way, while the first one runs.
        QTest::keyClick(window_->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        window_->B_ImprimeClick(window_->B_Imprime);
    });
    runShowing([&] { QTest::mouseClick(window_->B_Imprime, Qt::LeftButton); });
    QVERIFY(asked);
    QVERIFY(printDisabled);
    QVERIFY(menuItemDisabled);
    QVERIFY(cancelShownWhole);
    QCOMPARE(dialogs, 1);
    // Two attempts were made during the first print. Together they must give exactly one message
    // and no second dialog.
    QCOMPARE(messages.texts, QStringList{Viewer::printRunningMessage()});
    // The first one went on to its end.
    QVERIFY(QFile::exists(file));
    QVERIFY(window_->B_Imprime->isEnabled());
    QVERIFY(window_->Imprime1->isEnabled());
}

void PreviewComfortsTest::findBarFromTheButtonAndTheMenu_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("tool button") << "button";
    QTest::newRow("pop-up menu") << "menu";
    QTest::newRow("Ctrl+F") << "key";
}

void PreviewComfortsTest::findBarFromTheButtonAndTheMenu() {
    QFETCH(QString, way);
    runShowing([&] {
        QToolButton* button = window_->findButton();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Localizar"));
        QVERIFY(button->toolTip().contains(QStringLiteral("Ctrl+F")));
        QAction* item = window_->findMenuItem();
        QVERIFY(window_->PopupMenu1->actions().contains(item));
        // The menu shows the key beside the item.
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(!window_->findBar()->isVisible());
        if (way == QLatin1String("button")) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (way == QLatin1String("menu")) {
            // popup returns at once, whereas exec would wait for a choice and the click below
            // would never be sent. The click goes to the middle of the item's own rectangle, so it
            // does not depend on the item's place in the menu.
            window_->PopupMenu1->popup(window_->mapToGlobal(QPoint(200, 200)));
            QVERIFY(QTest::qWaitForWindowExposed(window_->PopupMenu1));
            QTest::mouseClick(window_->PopupMenu1, Qt::LeftButton, {},
                              window_->PopupMenu1->actionGeometry(item).center());
        } else {
            QTest::keyClick(window_->NumEdit1, Qt::Key_F, Qt::ControlModifier);
        }
        // Both checks wait, because the menu may still be closing when the click returns and the
        // focus moves to the word box through the event loop.
        QTRY_VERIFY(window_->findBar()->isVisible());
        QTRY_VERIFY(window_->findBar()->wordBox()->hasFocus());
    });
}

void PreviewComfortsTest::f1ShowsTheKeys() {
    test::ModalMessageCatcher messages;
    runShowing([&] {
        QTest::keyClick(window_->NumEdit1, Qt::Key_F1);
        QTRY_COMPARE(messages.texts.size(), 1);
        QVERIFY(window_->isVisible());
        QVERIFY(window_->PopupMenu1->actions().contains(window_->keysHelpMenuItem()));
        QCOMPARE(window_->keysHelpMenuItem()->shortcut(), QKeySequence(Qt::Key_F1));
    });
    // value gives an empty text when no message came, so the checks below fail with the name of
    // the missing key instead of reading past the end of the list.
    const QString text = messages.texts.value(0);
    for (const char* key : {"Ctrl+P", "Esc", "Ctrl+G", "Ctrl+Z", "Ctrl+F", "F3", "Shift+F3", "Page Up",
                            "Ctrl+Home", "Ctrl+End", "Ctrl+roda do mouse", "F1"}) {
        QVERIFY2(text.contains(QLatin1String(key)), key);
    }
}

// Makes the main function with the QApplication that the widgets need. The class is declared in a
// .cpp file with Q_OBJECT, so its generated moc code has to be included after it, or the program
// does not link.
QTEST_MAIN(PreviewComfortsTest)
#include "tst_previewcomforts.moc"
