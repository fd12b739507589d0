/*
 * Runs the screen from its first show to the finished output. The first show fills the filters:
 * today's date twice, the session's company and that company's production lines, which are
 * reloaded when another company is chosen. Both buttons go through one handler that checks the
 * dates, fetches the rows into the data object, gives the report a workbook writer for them and
 * then prints or previews. The order matters: the lines depend on the selected company, and the
 * writer reads whatever rows the last fetch left.
 */
#include "reports/sustentabilidade/TF_RSustentabilidade.h"

#include "framework/FetchProgressWindow.h"
#include "platform/core/Abort.h"
#include "platform/core/DateTimeValue.h"
#include "platform/report/Image.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/MessageBoxes.h"
#include "reports/supplierchecks/RestrictionMatcher.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"
#include "reports/sustentabilidade/SustentabilidadeWorkbook.h"
#include "session/ModuleSettings.h"
#include "session/SharedDatabaseRoutines.h"

#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <cmath>

namespace r208::sustentabilidade {

TF_RSustentabilidade* F_RSustentabilidade = nullptr;

namespace {

constexpr int clientWidth = 554;
constexpr int clientHeight = 241;
constexpr int selectorHeight = 21;
constexpr int dateBoxWidth = 85;

} // namespace

// The report is built on a reference to the data object, so data_ must be created first. The
// members' declaration order ensures that, and also destroys the report before its data.
TF_RSustentabilidade::TF_RSustentabilidade(QWidget* parent)
    : TCF_Print_Form7(parent)
    , data_(std::make_unique<SustentabilidadeData>(this))
    , report_(std::make_unique<SustentabilidadeReport>(*data_)) {
    setObjectName(QStringLiteral("F_RSustentabilidade"));
    setWindowTitle(QStringLiteral("R208 - Relatório Sustentabilidade"));
    setClientSize(clientWidth, clientHeight);
    buildFilters();
    report_->setBeforePrintHandler([this] { ppRelatorioBeforePrint(&report_->ppRelatorio); });
    // Covers only a choice made in the drop-down list. Code that sets the key itself calls the
    // handler directly, as FormShow does.
    connect(
        DBLookupComboBoxEmpresa, &ui::LookupComboBox::closeUp, this,
        ui::EventGuard::guarded(this, [this] { DBLookupComboBoxEmpresaCloseUp(DBLookupComboBoxEmpresa); }));
}

TF_RSustentabilidade::~TF_RSustentabilidade() {
    // A newer screen may already have taken over the global pointer; clearing it without this test
    // would lose that screen.
    if (F_RSustentabilidade == this) {
        F_RSustentabilidade = nullptr;
    }
}

SustentabilidadeData& TF_RSustentabilidade::data() {
    return *data_;
}

SustentabilidadeReport& TF_RSustentabilidade::report() {
    return *report_;
}

void TF_RSustentabilidade::buildFilters() {
    DBLookupComboBoxEmpresa = new ui::LookupComboBox(this);
    DBLookupComboBoxEmpresa->setObjectName(QStringLiteral("DBLookupComboBoxEmpresa"));
    DBLookupComboBoxEmpresa->setGeometry(94, 80, 391, selectorHeight);
    DBLookupComboBoxEmpresa->setListSource(data_->ds_Empresa, QStringLiteral("CODIGO"),
                                           QStringLiteral("Empresa"));

    DBLookupComboBoxLinha = new ui::LookupComboBox(this);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(94, 108, 391, selectorHeight);
    DBLookupComboBoxLinha->setListSource(data_->ds_LinhaProducao, QStringLiteral("ID_LINHA_PRODUCAO"),
                                         QStringLiteral("DESCRICAO"));

    // 85 pixels, less the calendar button, do not hold a date in every font (the system's
    // sans-serif face is often wider than the one the screen was drawn for): a box is as wide
    // as a whole date needs, and what stands right of the first one moves along.
    cxDateEditDataAbateInicial = new ui::DateEditor(this);
    cxDateEditDataAbateInicial->setObjectName(QStringLiteral("cxDateEditDataAbateInicial"));
    cxDateEditDataAbateInicial->setGeometry(94, 134, dateBoxWidth, selectorHeight);
    // The box is created at the drawn width and widened only if dates need it. With a needed width
    // of 100, grown is 15, so the second box moves from 205 to 220 and the "à" from 189 to 204;
    // with 70, the width stays 85 and nothing moves.
    const int dateWidth = std::max(dateBoxWidth, cxDateEditDataAbateInicial->widthForDates());
    cxDateEditDataAbateInicial->resize(dateWidth, selectorHeight);
    const int grown = dateWidth - dateBoxWidth;

    cxDateEditDataAbateFinal = new ui::DateEditor(this);
    cxDateEditDataAbateFinal->setObjectName(QStringLiteral("cxDateEditDataAbateFinal"));
    cxDateEditDataAbateFinal->setGeometry(205 + grown, 135, dateWidth, selectorHeight);

    // Qt places the second widget of a pair right after the first, so the pairs are chained in
    // screen order; swapping the calls can break the sequence.
    setTabOrder(DBLookupComboBoxEmpresa, DBLookupComboBoxLinha);
    setTabOrder(DBLookupComboBoxLinha, cxDateEditDataAbateInicial);
    setTabOrder(cxDateEditDataAbateInicial, cxDateEditDataAbateFinal);

    // Captions are right-aligned on the left of their controls.
    struct Caption {
        const char* text;
        // The x position where the text ends, not where it starts.
        int right;
        int top;
    };
    for (const Caption& c : {Caption{"Empresa", 90, 82}, Caption{"Linha Produção", 90, 111},
                             Caption{"Data do Abate", 90, 136}}) {
        auto* label = new QLabel(QString::fromUtf8(c.text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QSize size = label->sizeHint();
        // The left edge follows from the measured text: a caption 40 pixels wide that ends at 90
        // starts at 50, so the right edge holds in any font.
        label->setGeometry(c.right - size.width(), c.top, size.width(), size.height());
    }
    auto* between = new QLabel(QStringLiteral("à"), this);
    between->move(189 + grown, 136);
    between->resize(between->sizeHint());
}

void TF_RSustentabilidade::showEvent(QShowEvent* event) {
    TCF_Print_Form7::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored. Together with shown_ this test keeps later shows from resetting the filters the
    // user has set.
    if (!shown_ && !event->spontaneous()) {
        // Set before FormShow runs, so that a failure or a nested show event does not start the
        // initialization again.
        shown_ = true;
        ui::EventGuard::run(this, [this] { FormShow(this); });
        DBLookupComboBoxEmpresa->setFocus();
    }
}

void TF_RSustentabilidade::FormShow(QObject* /*Sender*/) {
    // The whole part of a date value is the day and the fraction is the time, so 45000.75 becomes
    // 45000.
    const double today = std::floor(DateTimeValue::now());
    cxDateEditDataAbateInicial->setDate(today);
    cxDateEditDataAbateFinal->setDate(today);
    // The list must be open before the session's company can be selected in it.
    data_->openCompanyList();
    DBLookupComboBoxEmpresa->setKeyValue(
        db::Value::integer(session::SharedDatabaseRoutines::currentCompany()));
    DBLookupComboBoxEmpresaCloseUp(DBLookupComboBoxEmpresa);
    // Takes the line from the row the dataset stands on after the refresh above; run earlier, it
    // would not belong to the selected company.
    DBLookupComboBoxLinha->setKeyValue(
        db::Value::real(data_->cds_LinhaProducao.fieldByName(QStringLiteral("Id_Linha_Producao")).asFloat()));
}

void TF_RSustentabilidade::DBLookupComboBoxEmpresaCloseUp(QObject* /*Sender*/) {
    // Reads the current row of the company dataset, not the combo box's key, so that row must
    // already be the chosen company.
    const double codigo = data_->cds_Empresa.fieldByName(QStringLiteral("Codigo")).asFloat();
    data_->refreshProductionLines(codigo);
}

void TF_RSustentabilidade::B_ImprimeClick(QObject* Sender) {
    B_VisualizaClick(Sender);
}

void TF_RSustentabilidade::B_VisualizaClick(QObject* Sender) {
    TCF_Print_Form7::B_VisualizaClick(Sender);
    const double dataInicial = cxDateEditDataAbateInicial->date();
    const double dataFinal = cxDateEditDataAbateFinal->date();
    if (!SustentabilidadeData::datesInOrder(dataInicial, dataFinal)) {
        ui::MessageBoxes::warning(this, SustentabilidadeData::dateOrderWarning());
        // Leaves the handler before the fetch, so dates in the wrong order never reach the query
        // or the output.
        throw Abort();
    }
    {
        // Followed in a window that can stop it; stopped, the run ends silently.
        framework::FetchProgressWindow progress(data_->Q_Relatorio.connection(), this);
        // The enclosing block destroys the progress window as soon as the fetch ends or throws,
        // before any preview or print dialog opens.
        data_->fetchReportRows(DBLookupComboBoxEmpresa->keyValue().asFloat(),
                               DBLookupComboBoxLinha->keyValue().asFloat(), dataInicial, dataFinal);
    }
    // Must stand between the fetch and the output, because the preview and the print dialog both
    // offer the workbook.
    offerWorkbook(dataInicial, dataFinal);
    if (Sender == static_cast<QObject*>(B_Imprime)) {
        print();
    } else {
        preview();
    }
}

void TF_RSustentabilidade::offerWorkbook(double dataInicial, double dataFinal) {
    // The rows just fetched, for the period they were fetched for: the same workbook the
    // command writes for them.
    const db::ClientDataSet& rows = data_->cds_Relatorio;
    report::Report& report = report_->ppRelatorio;
    // The writer runs after this method has returned. The dates are therefore captured by value,
    // while rows and report refer to objects that the screen's members own, so the writer must not
    // be called once the screen is gone.
    report.setWorkbookWriter(
        [&rows, &report, dataInicial, dataFinal](const QString& temporaryName, const QString& fileName) {
            SustentabilidadeWorkbook workbook(rows, dataInicial, dataFinal);
            // The lists are read for each workbook: the user may have changed them meanwhile.
            std::vector<supplierchecks::RestrictionList> lists;
            for (const QString& file : session::ModuleSettings::restrictionLists()) {
                lists.push_back(supplierchecks::RestrictionList::read(file));
            }
            // The workbook keeps only a pointer to the matcher, so it is a local that lives until
            // writeInto returns. With no lists configured, the matcher is still passed, holding
            // none.
            const supplierchecks::RestrictionMatcher matcher(std::move(lists));
            workbook.setRestrictionLists(&matcher);
            // The preview's status line counts the rows, and its cancel stops the write.
            workbook.setProgressHandler([&report](int rowsWritten, int rowCount) {
                report.reportProgress(report::Report::Stage::WritingRows, rowsWritten, rowCount);
            });
            workbook.writeInto(temporaryName, fileName);
        });
}

void TF_RSustentabilidade::preview() {
    // Set at each preview because the same report object serves all runs of the screen.
    report_->ppRelatorio.setDevice(report::Report::Device::Screen);
    Preview(this, &report_->ppRelatorio);
}

void TF_RSustentabilidade::print() {
    Print(this, &report_->ppRelatorio);
}

void TF_RSustentabilidade::ppRelatorioBeforePrint(QObject* /*Sender*/) {
    report::Image* image = report_->ppImage1;
    // The tag marks that the logo has been tried: 0 means not yet. Later runs on this screen
    // return here and keep the image as it is.
    if (!image->visible() || image->tag() != 0) {
        return;
    }
    try {
        // Set before the lookup, so a lookup that throws is not repeated at the next print either.
        image->setTag(1);
        const std::optional<QImage> logo = session::SharedDatabaseRoutines::companyLogo();
        if (logo) {
            report_->setLogo(*logo);
        }
    } catch (...) {
        // The report goes on without a logo.
    }
}

} // namespace r208::sustentabilidade
