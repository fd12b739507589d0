// Every text of the module's windows whole in its control: the report screen, the preview, the
// print dialog and both search dialogs, opened on the demo data with typical and longest
// values, in the fonts the module uses (run at scale factor 1 and, as a second test, 2). For
// every visible widget the text's width in its own font must fit the text area its style
// gives it. Each window is also saved as a picture in screenshots/ for people to look at.
#include "support/ErpTestDatabase.h"
#include "support/ScreenshotPath.h"

#include "erp/ErpDatabase.h"
#include "erpdb/DemoDataGenerator.h"
#include "framework/FindBar.h"
#include "framework/PrintDialog.h"
#include "framework/TCF_Preview7.h"
#include "framework/TNumEdit.h"
#include "platform/core/NumberFormat.h"
#include "platform/report/Report.h"
#include "platform/report/Viewer.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"
#include "search/TF_PesquisaGlobal7.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "session/RolePasswordSetting.h"
#include "session/SessionScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace r208;

namespace {

// The text as drawn: a single "&" marks the mnemonic and is not drawn, "&&" draws one "&".
QString drawnText(const QString& text) {
    // Turns "&Print" into "Print" and "A && B" into "A & B". Without this the marker's width would
    // count against controls that never draw it.
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after the "&" is appended below without being looked at, so the second "&"
        // of a pair is not taken for a new marker. The bound keeps a lone "&" at the end of the
        // text as it is and stops the index from running past the end.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        drawn += text[i];
    }
    return drawn;
}

QString describe(const QWidget* widget) {
    return QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                         QString::fromLatin1(widget->metaObject()->className()));
}

// Collects what does not fit: one line per text, naming the widget, the text and both widths.
class FitCheck {
public:
    // The measure behind the other checks: they work out the area and pass it here in the widget's
    // own coordinates. A text exactly as wide or as high as its area still fits. Failures are
    // collected instead of asserted, so one run names each text that is too long. extraHeight is
    // room needed above the text, such as an icon.
    void text(const QWidget* widget, const QString& text, const QRect& area, int extraHeight = 0) {
        if (text.isEmpty()) {
            return;
        }
        const QFontMetrics metrics = widget->fontMetrics();
        const int width = metrics.horizontalAdvance(text);
        const int height = metrics.height() + extraHeight;
        if (width > area.width() || height > area.height()) {
            // The later arg calls each fill the lowest marker still left, so their order matters:
            // needed width and height first, then the available ones.
            problems << QStringLiteral("%1: '%2' needs %3 x %4, has %5 x %6")
                            .arg(describe(widget), text)
                            .arg(width)
                            .arg(height)
                            .arg(area.width())
                            .arg(area.height());
        }
    }

    // Word-wrapped and rich texts are passed over, because the width of a single plain line says
    // nothing about how they are laid out.
    void label(const QLabel* label) {
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text())) {
            return;
        }
        // QLabel's default indent is negative, meaning "automatic", and counts as zero here. The
        // inset comes off both sides, so the check holds whichever edge the text is aligned to.
        const int inset = std::max(label->margin(), 0) + std::max(label->indent(), 0);
        const QRect area = label->contentsRect().adjusted(inset, 0, -inset, 0);
        // Lines are measured one by one, so the widest decides: lines of 80 and 120 pixels need
        // 120, not 200.
        for (const QString& line : label->text().split(u'\n')) {
            // QLabel treats "&" as a mnemonic only when it has a buddy; without one the character
            // is drawn and must be counted.
            text(label, label->buddy() ? drawnText(line) : line, area);
        }
    }

    // QLineEdit's own initStyleOption is protected, so the option is rebuilt here by hand. The
    // style then gives the contents rectangle, which is narrowed step by step by the text margins,
    // the visible buttons and the edit's inner margin.
    void lineEdit(const QLineEdit* edit) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        area = area.marginsRemoved(edit->textMargins());
        // The edit's own buttons (a calendar, a clear button) take the room they stand in.
        for (const QToolButton* button : edit->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            // Visibility is asked relative to the edit, so a button that is explicitly hidden
            // takes no room.
            if (!button->isVisibleTo(edit)) {
                continue;
            }
            // The button's centre decides which side it stands on. In an edit 120 wide, a button
            // covering 100 to 119 has its centre past 60, so the text area may reach no further
            // than 99. With several buttons on one side, min and max keep the innermost limit.
            if (button->geometry().center().x() > edit->width() / 2) {
                area.setRight(std::min(area.right(), button->geometry().left() - 1));
            } else {
                area.setLeft(std::max(area.left(), button->geometry().right() + 1));
            }
        }
        // The edit box keeps two pixels free on each side of its text.
        constexpr int horizontalMargin = 2;
        area.adjust(horizontalMargin, 0, -horizontalMargin, 0);
        // The two texts can differ in length, and the longer one decides whether the box is wide
        // enough. The early return skips the plain edit's checks below.
        if (const auto* number = qobject_cast<const framework::TNumEdit*>(edit)) {
            text(edit, number->paintedText(), area); // without the focus
            text(edit, number->text(), area);        // with it
            return;
        }
        // displayText is what the edit draws, which differs from text() under an input mask or a
        // password echo mode.
        text(edit, edit->displayText(), area);
        if (edit->text().isEmpty()) {
            text(edit, edit->placeholderText(), area);
        }
    }

    // The style's edit field already leaves out the arrow and the frame. The line edit inside an
    // editable combo box is a child widget too, so window() measures it separately as well.
    void comboBox(const QComboBox* combo) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The style draws the chosen item's text one pixel in from either side of the field.
        const QRect area = field.adjusted(1, 0, -1, 0);
        // Any item may come to be the one shown.
        for (int i = 0; i < combo->count(); ++i) {
            text(combo, combo->itemText(i), area);
        }
    }

    // Tool buttons are laid out by the style as a complex control, the other buttons through a
    // sub-element, hence the two branches. Both measure the text without its mnemonic marker.
    void button(const QAbstractButton* button) {
        const QString shown = drawnText(button->text());
        if (shown.isEmpty()) {
            return;
        }
        QStyle* style = button->style();
        if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                return;
            }
            QStyleOptionToolButton option;
            option.initFrom(tool);
            option.subControls = QStyle::SC_ToolButton;
            option.icon = tool->icon();
            option.iconSize = tool->iconSize();
            option.text = tool->text();
            option.toolButtonStyle = tool->toolButtonStyle();
            const QRect buttonArea =
                style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, tool);
            const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, tool);
            const QRect area = buttonArea.adjusted(frame, frame, -frame, -frame);
            // With the text under the icon both share the height: an icon 32 high and a font 15
            // high need 47. A button set to this style but without an icon needs only the font's
            // height.
            const bool under =
                tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !tool->icon().isNull();
            text(tool, shown, area, under ? tool->iconSize().height() : 0);
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // Check boxes and radio buttons have an indicator beside the text, so each has its own
        // contents element that excludes it. Any other button is treated as a push button.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(button)) {
            contents = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<const QRadioButton*>(button)) {
            contents = QStyle::SE_RadioButtonContents;
        }
        QRect area = style->subElementRect(contents, &option, button);
        // The push button's contents hold icon and text together, so the icon's width and a gap of
        // four pixels are taken off the left: a 16-pixel icon leaves 20 pixels less for the text.
        if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull()) {
            area.setLeft(area.left() + button->iconSize().width() + 4);
        }
        text(button, shown, area);
    }

    // Every visible widget of the window.
    void window(const QWidget* window) {
        // The search goes through all levels of children. Asking visibility relative to the window
        // leaves out hidden panels and everything inside them, so a part that should be measured
        // must be opened before the check.
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window) || widget->width() <= 0) {
                continue;
            }
            // The first matching class wins, and widgets of other classes are not measured. The
            // local variables label and button hide the methods of the same name, hence the
            // explicit this->.
            if (const auto* label = qobject_cast<const QLabel*>(widget)) {
                this->label(label);
            } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
                lineEdit(edit);
            } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
                comboBox(combo);
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                this->button(button);
            }
        }
    }

    // Grows over all calls and is never cleared, so each window needs a FitCheck of its own; empty
    // means that everything measured fitted.
    QStringList problems;
};

// Part of the picture's file name, so the runs at different scales do not overwrite each other: no
// factor set gives "x1", a factor of "2" gives "x2".
QString scaleName() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? QStringLiteral("x1") : QStringLiteral("x") + QString::fromLatin1(factor);
}

void saveScreenshot(QWidget* window, const QString& name) {
    const QString file = screenshotPath(QStringLiteral("textfit-%1-%2.png").arg(name, scaleName()));
    // A failed QVERIFY marks the test as failed but returns from this function only, so
    // checkWindow still goes on to report the texts that do not fit.
    QVERIFY(window->grab().save(file));
    qInfo("screenshot: %s", qPrintable(file));
}

// The picture is saved before the verdict, because QVERIFY2 returns on failure and a failing
// window is the one people most need to see.
void checkWindow(QWidget* window, const QString& name) {
    FitCheck check;
    check.window(window);
    saveScreenshot(window, name);
    QVERIFY2(check.problems.isEmpty(),
             qPrintable(name + QStringLiteral(":\n  ") + check.problems.join(u"\n  ")));
}

// Runs scenario once a window of type W has been shown, from inside its own event loop, then
// closes it whether the scenario passed or not, so that a failure never leaves the test waiting
// on a modal loop. It reacts to the window's show event, however long what comes before the
// window takes (the report's fetch and its progress window, a loaded machine, a sanitizer
// build), instead of looking for it within a fixed time. The watch ends with the object
// whenShown returns, so a window that never came cannot reach a later test.
template <typename W> class ShownWindowScenario : public QObject {
public:
    ShownWindowScenario(std::function<void(W*)> scenario, bool& ran)
        : scenario_(std::move(scenario))
        , ran_(ran) {
        // The filter sits on the application because the window may not exist yet: the preview,
        // for one, is created only after the watch has been set up.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Each object's events pass through here, so the cast yields null for everything but a W,
        // and isWindow() leaves out a W embedded in another widget.
        auto* window = qobject_cast<W*>(watched);
        if (event->type() == QEvent::Show && window && window->isWindow()) {
            // Taken off at the first match, so a window that is hidden and shown again does not
            // run the scenario twice.
            qApp->removeEventFilter(this);
            // Queued: the window's modal loop runs by then.
            QTimer::singleShot(0, this, [this, shown = QPointer<W>(window)] { run(shown); });
        }
        // The watch only observes; returning true would swallow the show event.
        return false;
    }

private:
    void run(const QPointer<W>& window) {
        // Set up before the first QVERIFY, since a failing one returns from run() at once and the
        // window would stay open. The guard holds its own QPointer, so a window already deleted by
        // the scenario is not touched.
        const auto closeAtTheEnd = qScopeGuard([window] {
            if (window) {
                window->close();
            }
        });
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Set before the scenario starts: it tells the test that the window came, while the
        // scenario's own checks report what went wrong inside it.
        ran_ = true;
        scenario_(window);
    }

    std::function<void(W*)> scenario_;
    // Refers to the test's local variable, which must therefore be declared before this object and
    // outlive it.
    bool& ran_;
};

template <typename W>
std::unique_ptr<ShownWindowScenario<W>> whenShown(std::function<void(W*)> scenario, bool& ran) {
    // The caller must keep the result until the window has closed; a discarded one would remove
    // the watch at once. W has to be named in the call, since it cannot be deduced from a lambda.
    return std::make_unique<ShownWindowScenario<W>>(std::move(scenario), ran);
}

constexpr double longestCompany = 1; // "(1) Frigorífico Vale do Juruena Ltda"

} // namespace

// QtTest runs the private slots: initTestCase once before the rest, cleanup after every test and
// every data row, and a slot ending in _data supplies the rows for the test of the same name.
class TestTextFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void reportScreen_data();
    void reportScreen();
    void preview_data();
    void preview();
    void printDialog_data();
    void printDialog();
    void singleChoiceSearch();
    void multiChoiceSearch();

private:
    void openScreen(double company, const QString& from, const QString& to);

    // Declared in the order they are built, so even without the explicit resets they are destroyed
    // in reverse: the screen, then the session, then the database.
    std::unique_ptr<erp::ErpTestDatabase> database_;
    std::unique_ptr<session::SessionScope> session_;
    std::unique_ptr<sustentabilidade::TF_RSustentabilidade> screen_;
};

void TestTextFit::initTestCase() {
    NumberFormat::setSeparators(QChar(u','), QChar(u'.'));
    // The demo's companies, lines and producers, on the test database's users and grants.
    database_ = std::make_unique<erp::ErpTestDatabase>(false);
    // The data is written before the session is opened on the same database.
    erpdb::DemoDataGenerator::Options options;
    options.carcasses = 3000;
    erpdb::DemoDataGenerator(options).seed(erp::ErpDatabase(database_->folder()));
    qputenv(session::RolePasswordSetting::environmentVariable, database_->rolePassword().toLatin1());
    session_ = std::make_unique<session::SessionScope>(database_->parameters(longestCompany));
}

void TestTextFit::cleanupTestCase() {
    // The session goes first, while the database it was opened on still exists.
    session_.reset();
    database_.reset();
}

void TestTextFit::cleanup() {
    // Runs after a failed row too, so no screen is left for the next row or for the closing of the
    // session. In tests that open no screen the pointer is already null and nothing happens.
    screen_.reset();
}

// Leaves a shown, filled-in screen in screen_. A failed QVERIFY here returns to the calling test,
// which then carries on.
void TestTextFit::openScreen(double company, const QString& from, const QString& to) {
    screen_ = std::make_unique<sustentabilidade::TF_RSustentabilidade>();
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
    screen_->DBLookupComboBoxEmpresa->setKeyValue(db::Value::real(company));
    // The list is never opened here, so its close-up handler is called by hand after the key is
    // set, with the box itself as the sender.
    screen_->DBLookupComboBoxEmpresaCloseUp(screen_->DBLookupComboBoxEmpresa);
    screen_->cxDateEditDataAbateInicial->setText(from);
    screen_->cxDateEditDataAbateFinal->setText(to);
}

void TestTextFit::reportScreen_data() {
    QTest::addColumn<double>("company");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // These dates are chosen for their width alone; the final one lies before the initial one,
    // which does not matter because this test never starts the report.
    QTest::newRow("longest company, widest dates") << longestCompany << "31/12/2026"
                                                   << "28/02/2026";
    // Written 0.0 because QtTest requires the value's type to match the column's, and a plain 0
    // would be an int.
    QTest::newRow("every company, a month") << 0.0 << "01/12/2026"
                                            << "31/12/2026";
}

void TestTextFit::reportScreen() {
    QFETCH(double, company);
    QFETCH(QString, from);
    QFETCH(QString, to);
    openScreen(company, from, to);
    // Makes sure the box shows the date as entered; otherwise the fit check would measure some
    // other text.
    QCOMPARE(screen_->cxDateEditDataAbateInicial->displayText(), from);
    qInfo("date boxes %d wide (85 drawn), the final one at %d (205 drawn)",
          screen_->cxDateEditDataAbateInicial->width(), screen_->cxDateEditDataAbateFinal->x());
    // Company 0 is the row for every company, so the name is expected only for the other one.
    QVERIFY(screen_->DBLookupComboBoxEmpresa->currentText().contains(QStringLiteral("Juruena")) ||
            company == 0);
    // The row's name becomes part of the file name: "every company, a month" gives
    // "report-screen-every-company-a-month".
    checkWindow(
        screen_.get(),
        QStringLiteral("report-screen-%1").arg(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
}

void TestTextFit::preview_data() {
    QTest::addColumn<int>("zoomItem");
    // The numbers are positions in the preview's zoom list, so they must follow if entries are
    // added or moved ahead of them.
    QTest::newRow("page width") << 0;
    QTest::newRow("100%") << 7;
}

void TestTextFit::preview() {
    QFETCH(int, zoomItem);
    openScreen(0, QStringLiteral("01/01/2026"), QStringLiteral("31/12/2026"));
    bool ran = false;
    // Set up before the button is clicked, because the scenario has to run inside the preview's
    // modal loop while the click is still being handled.
    const auto scenario = whenShown<framework::TCF_Preview7>(
        [zoomItem](framework::TCF_Preview7* preview) {
            QTRY_VERIFY(preview->ppViewer1->absolutePageNo() == 1);
            // Its restored size, whatever the test screen is (offscreen at scale 2 is 400 wide).
            preview->setWindowState(Qt::WindowNoState);
            preview->resize(941, 658);
            // Leaving a maximized state may take effect only after some events, so the new width
            // is waited for instead of read at once.
            QTRY_COMPARE(preview->width(), 941);
            preview->AdrockComboBox1->setCurrentIndex(zoomItem);
            // The change handler is called by hand so that the zoom is applied whether or not
            // setting the index in code triggers it.
            preview->AdrockComboBox1Change(preview->AdrockComboBox1);
            // window() skips hidden widgets, so the find bar is opened to have its controls
            // measured as well.
            preview->findBar()->open();
            preview->findBar()->wordBox()->setText(QStringLiteral("Juruena"));
            QTRY_VERIFY(!preview->ppViewer1->isGenerating());
            // The longest page number the box has to show.
            preview->NumEdit1->SetValue(9999);
            // FitCheck measures both texts of the box whatever the focus; giving it up makes the
            // picture show the painted one.
            preview->NumEdit1->clearFocus();
            qInfo("page box %d wide (34 drawn)", preview->NumEdit1->width());
            // At 100 % the page's foot, where the footer's captions are.
            if (zoomItem != 0) {
                preview->ppViewer1->setVerticalPosition(preview->ppViewer1->verticalRange());
            }
            checkWindow(preview, QStringLiteral("preview-%1").arg(zoomItem == 0 ? "page-width" : "100"));
        },
        ran);
    QTest::mouseClick(screen_->B_Visualiza, Qt::LeftButton);
    // Without this the test would pass with nothing checked if the preview never appeared.
    QVERIFY(ran);
}

void TestTextFit::printDialog_data() {
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("fileName"); // empty: the proposed one
    QTest::newRow("PDF file") << int(report::PrintSettings::Destination::PdfFile) << QString();
    QTest::newRow("workbook") << int(report::PrintSettings::Destination::WorkbookFile) << QString();
    // A long path, which has to fit the file box like any other text.
    QTest::newRow("workbook in a deep folder")
        << int(report::PrintSettings::Destination::WorkbookFile)
        << QStringLiteral("/home/maria.conceicao/Documentos/Relatórios de Sustentabilidade/Relatorio.xlsx");
}

void TestTextFit::printDialog() {
    QFETCH(int, destination);
    QFETCH(QString, fileName);
    report::PrintSettings settings;
    settings.destination = static_cast<report::PrintSettings::Destination>(destination);
    // Any destination other than the PDF file gets the workbook's name, which suits the rows
    // above.
    settings.fileName = settings.destination == report::PrintSettings::Destination::PdfFile
                            ? framework::PrintDialog::defaultPdfFileName()
                            : framework::PrintDialog::defaultWorkbookFileName();
    if (!fileName.isEmpty()) {
        settings.fileName = fileName;
    }
    // Four-digit numbers give the page boxes their longest content while staying a valid range
    // within the 9999 pages passed to the dialog.
    settings.firstPage = 9998;
    settings.lastPage = 9999;
    framework::PrintDialog dialog(settings, 9999,
                                  {report::PrintSettings::Destination::PdfFile,
                                   report::PrintSettings::Destination::ArchiveFile,
                                   report::PrintSettings::Destination::WorkbookFile});
    // Shown without a modal loop, so the check can follow directly and no whenShown is needed.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The file box is found by position, as the first line edit among the dialog's children; one
    // placed ahead of it would break this comparison.
    QCOMPARE(dialog.findChildren<QLineEdit*>().value(0)->text(), settings.fileName);
    // The "-deep" ending keeps the two workbook rows, which share a destination number, from
    // writing the same picture.
    checkWindow(&dialog,
                QStringLiteral("print-dialog-%1%2").arg(destination).arg(fileName.isEmpty() ? "" : "-deep"));
}

void TestTextFit::singleChoiceSearch() {
    search::TF_PesquisaGlobal7 dialog;
    bool ran = false;
    // Must exist before Open, which runs the dialog's modal loop; the scenario checks the window
    // and the watch then closes it, letting Open return.
    const auto scenario = whenShown<search::TF_PesquisaGlobal7>(
        [](search::TF_PesquisaGlobal7* shown) { checkWindow(shown, QStringLiteral("single-choice-search")); },
        ran);
    dialog.Open(QStringLiteral("SELECT ROWID, ID_ENTIDADE, NOME, CPF_CNPJ FROM TALIX_VEN.ENTIDADE"), 3, 3, 3,
                search::pgWordSearch, QStringLiteral("NOME"));
    QVERIFY(ran);
}

void TestTextFit::multiChoiceSearch() {
    search::TF_PesquisaGlobal7Report dialog;
    // Open takes no arguments here, so the query and the options have to be in place before it is
    // called. Each row is selected with SEL at 0.
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT 0 SEL, ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA, TIPO_PROCESSO, ATIVA "
                       "FROM TALIX_PCP.LINHA_PRODUCAO ORDER BY CODIGO_EMPRESA, ID_LINHA_PRODUCAO");
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Names a column of the query above, so the two must change together.
    dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVA");
    dialog.parametrosPesquisa.DefaultField = 2;
    bool ran = false;
    const auto scenario = whenShown<search::TF_PesquisaGlobal7Report>(
        [](search::TF_PesquisaGlobal7Report* shown) {
            checkWindow(shown, QStringLiteral("multi-choice-search"));
        },
        ran);
    dialog.Open();
    QVERIFY(ran);
}

// Qt reads QT_SCALE_FACTOR when the application object is created, so each scale needs its own run
// of the program. The moc file is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
