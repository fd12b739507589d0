#include "r208/ReportCommand.h"

#include "platform/db/CsvText.h"
#include "r208/CommandSession.h"
#include "r208/CsvReportWriter.h"
#include "r208/OutputTarget.h"
#include "r208/TerminalProgress.h"

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/report/Image.h"
#include "platform/report/OutputFile.h"
#include "reports/supplierchecks/RestrictionMatcher.h"
#include "reports/sustentabilidade/SupplierVerification.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeReport.h"
#include "reports/sustentabilidade/SustentabilidadeWorkbook.h"
#include "session/SharedDatabaseRoutines.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

namespace r208::cli {

namespace {

// A request that cannot be run as given, as opposed to work that failed.
class RequestError : public Error {
public:
    using Error::Error;
};

const QString connectionOption = QStringLiteral("connection");
const QString companyOption = QStringLiteral("company");
const QString lineOption = QStringLiteral("line");
const QString fromOption = QStringLiteral("from");
const QString toOption = QStringLiteral("to");
const QString csvOption = QStringLiteral("csv");
const QString pdfOption = QStringLiteral("pdf");
const QString archiveOption = QStringLiteral("archive");
const QString workbookOption = QStringLiteral("xlsx");
const QString checkOption = QStringLiteral("check");
const QString brazilianCsvOption = QStringLiteral("csv-ptbr");
const QString listOption = QStringLiteral("lista");
const QString helpOption = QStringLiteral("help");

double wholeNumber(const QCommandLineParser& parser, const QString& option) {
    const QString text = parser.value(option);
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok) {
        throw RequestError(QStringLiteral("--%1 deve ser um número inteiro, não \"%2\".").arg(option, text));
    }
    return static_cast<double>(number);
}

double date(const QCommandLineParser& parser, const QString& option) {
    if (!parser.isSet(option)) {
        throw RequestError(QStringLiteral("Falta a opção --%1 dd/mm/aaaa.").arg(option));
    }
    const QString text = parser.value(option);
    const QDate value = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!value.isValid()) {
        throw RequestError(
            QStringLiteral("--%1 deve ser uma data escrita dd/mm/aaaa, não \"%2\".").arg(option, text));
    }
    return DateTimeValue::fromDate(value);
}

// The header shows the logo of the session's current company, as the screen does; without
// one the logo area stays empty.
void placeCompanyLogo(sustentabilidade::SustentabilidadeReport& report) {
    report::Image& image = *report.ppImage1;
    if (!image.visible() || image.tag() != 0) {
        return;
    }
    image.setTag(1);
    if (const auto logo = session::SharedDatabaseRoutines::companyLogo()) {
        report.setLogo(*logo);
    }
}

// The size of a file just written, for the progress line's last word.
QString writtenText(const QString& target) {
    return QStringLiteral("%1 (%2)").arg(target, TerminalProgress::sizeText(QFileInfo(target).size()));
}

// "página 12, linha 1200 de 93000 (1%)": while a report is written straight to a file its page
// count is unknown until the end, but its rows are known from the start.
QString pagesText(const QString& output, const report::Report& report, int page, int pageCount) {
    if (pageCount > 0) {
        return QStringLiteral("r208: %1: página %2 de %3").arg(output).arg(page).arg(pageCount);
    }
    const int rows = report.rowCount();
    const int done = report.rowsLaidOut();
    const int percent = rows > 0 ? static_cast<int>(100.0 * done / rows) : 100;
    return QStringLiteral("r208: %1: página %2, linha %3 de %4 (%5%)")
        .arg(output)
        .arg(page)
        .arg(done)
        .arg(rows)
        .arg(percent);
}

void writePages(sustentabilidade::SustentabilidadeReport& report, const QString& output,
                const QString& target, TerminalProgress& progress) {
    report::Report& pages = report.ppRelatorio;
    pages.setProgressHandler([&](report::Report::Stage stage, int page, int pageCount) {
        const QString doing =
            stage == report::Report::Stage::Generating ? output + QStringLiteral(" (paginação)") : output;
        progress.show(pagesText(doing, pages, page, pageCount), page == 1);
    });
    if (output == QLatin1String("PDF")) {
        report.writePdf(target);
    } else {
        report.writeArchive(target);
    }
    pages.setProgressHandler({});
    progress.finish(QStringLiteral("r208: %1 gravado: %2").arg(output, writtenText(target)));
}

} // namespace

ReportCommand::ReportCommand(QTextStream& out, QTextStream& err)
    : out_(out)
    , err_(err) {}

QString ReportCommand::helpText() {
    return QStringLiteral(
        "Uso: r208 --connection ARQUIVO --from dd/mm/aaaa --to dd/mm/aaaa [--company N] [--line N]\n"
        "          [--csv ARQUIVO|-] [--pdf ARQUIVO] [--archive ARQUIVO] [--xlsx ARQUIVO]\n"
        "          [--check ARQUIVO|-] [--csv-ptbr] [--lista ARQUIVO ...]\n"
        "Gera o relatório de sustentabilidade (R208) sem a tela.\n"
        "\n"
        "  --connection ARQUIVO  o bloco de texto da conexão, como o ERP o entrega ao módulo:\n"
        "                        linhas SERVER NAME=, USER NAME=, PASSWORD= e DEFAULT COMPANY=.\n"
        "                        A senha do papel vem da configuração do módulo (variável de\n"
        "                        ambiente TALIX_ROLE_PASSWORD ou, sem ela, RolePassword na seção\n"
        "                        [Session] de V82220_UD16358.ini ao lado deste programa).\n"
        "  --from dd/mm/aaaa     primeira data de abate (obrigatória)\n"
        "  --to dd/mm/aaaa       última data de abate (obrigatória); o dia inteiro entra\n"
        "  --company N           código da empresa; 0 = todas as que o usuário pode ver\n"
        "                        (sem a opção: a empresa corrente da sessão)\n"
        "  --line N              código da linha de produção; 0 = todas (padrão 0)\n"
        "  --csv ARQUIVO|-       grava as linhas do relatório em CSV (UTF-8, RFC 4180) no ARQUIVO,\n"
        "                        ou na saída padrão com -\n"
        "  --pdf ARQUIVO         grava o relatório impresso (páginas A4 paisagem) em PDF\n"
        "  --archive ARQUIVO     grava as páginas do relatório num arquivo de relatório\n"
        "                        (o visualizador o abre de novo)\n"
        "  --xlsx ARQUIVO        grava o relatório como planilha: folha \"R208\" com as colunas\n"
        "                        impressas em células tipadas e os totais, folha \"Verificação\" com\n"
        "                        as constatações da verificação de fornecedores\n"
        "  --check ARQUIVO|-     verifica CPF/CNPJ, CAR, cidade e estado de cada linha e grava as\n"
        "                        constatações em CSV (Linha, Pecuarista, Propriedade Rural, Campo,\n"
        "                        Valor, Constatação; Linha é a linha na primeira folha da planilha)\n"
        "  --csv-ptbr            grava --csv e --check para planilhas em português do Brasil:\n"
        "                        marca de ordem de bytes (BOM) no início, ';' entre os campos e\n"
        "                        vírgula decimal (a planilha --xlsx continua a mais indicada)\n"
        "  --lista ARQUIVO       uma lista de restrição em CSV (CPF/CNPJ ou CAR, Nome, Fonte, Motivo,\n"
        "                        Data); repetível. Quem consta numa lista entra em --check e na\n"
        "                        folha \"Verificação\" de --xlsx\n"
        "  --help                mostra este texto\n"
        "\n"
        "Os arquivos indicados são conferidos antes da conexão; um arquivo que já existe é\n"
        "substituído só depois que o novo estiver completo.\n"
        "\n"
        "Código de saída: 0 feito; 1 erro de conexão, de banco de dados ou de arquivo; 2 linha de\n"
        "comando errada ou datas fora de ordem; 3 feito, e --check achou ao menos um fornecedor\n"
        "com problema.\n");
}

// Qt's own texts for a command line it cannot read are English: say it here, naming the option.
QString ReportCommand::parseErrorText(const QCommandLineParser& parser) {
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        return QStringLiteral("Opção desconhecida: %1%2.")
            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    static const QRegularExpression missingValue(QStringLiteral("^Missing value after '(.*)'\\.$"));
    if (const QRegularExpressionMatch match = missingValue.match(parser.errorText()); match.hasMatch()) {
        return QStringLiteral("Falta o valor da opção %1.").arg(match.captured(1));
    }
    static const QRegularExpression unexpectedValue(QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    if (const QRegularExpressionMatch match = unexpectedValue.match(parser.errorText()); match.hasMatch()) {
        return QStringLiteral("A opção %1 não leva valor.").arg(match.captured(1));
    }
    return QStringLiteral("Linha de comando inválida: %1").arg(parser.errorText());
}

int ReportCommand::run(const QStringList& arguments) {
    try {
        const Request request = parse(arguments);
        if (request.help) {
            out_ << helpText();
            out_.flush();
            return succeeded;
        }
        return produce(request);
    } catch (const RequestError& error) {
        err_ << error.message() << Qt::endl;
        return wrongRequest;
    } catch (const Error& error) {
        err_ << "r208: " << error.message() << Qt::endl;
        return failed;
    } catch (const std::exception& error) {
        err_ << "r208: " << QString::fromUtf8(error.what()) << Qt::endl;
        return failed;
    }
}

ReportCommand::Request ReportCommand::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {connectionOption, QString(), QStringLiteral("ARQUIVO")},
        {companyOption, QString(), QStringLiteral("N")},
        {lineOption, QString(), QStringLiteral("N")},
        {fromOption, QString(), QStringLiteral("DATA")},
        {toOption, QString(), QStringLiteral("DATA")},
        {csvOption, QString(), QStringLiteral("ARQUIVO")},
        {pdfOption, QString(), QStringLiteral("ARQUIVO")},
        {archiveOption, QString(), QStringLiteral("ARQUIVO")},
        {workbookOption, QString(), QStringLiteral("ARQUIVO")},
        {checkOption, QString(), QStringLiteral("ARQUIVO")},
        {brazilianCsvOption, QString()},
        {listOption, QString(), QStringLiteral("ARQUIVO")},
        {helpOption, QString()},
    });
    if (!parser.parse(QStringList{QStringLiteral("r208")} + arguments)) {
        throw RequestError(parseErrorText(parser) + QStringLiteral("\n") + helpText());
    }
    Request request;
    if (parser.isSet(helpOption)) {
        request.help = true;
        return request;
    }
    if (!parser.positionalArguments().isEmpty()) {
        throw RequestError(
            QStringLiteral("Argumento inesperado: \"%1\" (os valores vêm depois da sua opção).\n")
                .arg(parser.positionalArguments().first()) +
            helpText());
    }
    if (!parser.isSet(connectionOption)) {
        throw RequestError(QStringLiteral("Falta a opção --connection ARQUIVO.\n") + helpText());
    }
    request.connectionFile = parser.value(connectionOption);
    if (parser.isSet(companyOption)) {
        request.company = wholeNumber(parser, companyOption);
    }
    if (parser.isSet(lineOption)) {
        request.line = wholeNumber(parser, lineOption);
    }
    request.from = date(parser, fromOption);
    request.to = date(parser, toOption);
    request.csvTarget = parser.value(csvOption);
    request.pdfTarget = parser.value(pdfOption);
    request.archiveTarget = parser.value(archiveOption);
    request.workbookTarget = parser.value(workbookOption);
    request.checkTarget = parser.value(checkOption);
    request.brazilianCsv = parser.isSet(brazilianCsvOption);
    request.listFiles = parser.values(listOption);
    if (request.brazilianCsv && request.csvTarget.isEmpty() && request.checkTarget.isEmpty()) {
        throw RequestError(
            QStringLiteral("--csv-ptbr vale para --csv e --check: indique ao menos um deles.\n"));
    }
    if (!hasOutput(request)) {
        throw RequestError(
            QStringLiteral(
                "Diga para onde vai o relatório: --csv ARQUIVO|-, --pdf ARQUIVO, --archive ARQUIVO, "
                "--xlsx ARQUIVO ou --check ARQUIVO|-.\n") +
            helpText());
    }
    if (request.csvTarget == QLatin1String("-") && request.checkTarget == QLatin1String("-")) {
        throw RequestError(
            QStringLiteral("Só uma das opções --csv e --check pode gravar na saída padrão (-).\n"));
    }
    // The screen refuses the run before it fetches anything; so does the command.
    if (!sustentabilidade::SustentabilidadeData::datesInOrder(request.from, request.to)) {
        throw RequestError(QStringLiteral("%1 (--from %2 é depois de --to %3)")
                               .arg(sustentabilidade::SustentabilidadeData::dateOrderWarning(),
                                    parser.value(fromOption), parser.value(toOption)));
    }
    return request;
}

bool ReportCommand::hasOutput(const Request& request) {
    return !request.csvTarget.isEmpty() || !request.pdfTarget.isEmpty() || !request.archiveTarget.isEmpty() ||
           !request.workbookTarget.isEmpty() || !request.checkTarget.isEmpty();
}

std::unique_ptr<supplierchecks::RestrictionMatcher> ReportCommand::readLists(const QStringList& files) {
    std::vector<supplierchecks::RestrictionList> lists;
    for (const QString& file : files) {
        lists.push_back(supplierchecks::RestrictionList::read(file));
        for (const auto& problem : lists.back().problems()) {
            err_ << QStringLiteral("r208: aviso: lista %1, linha %2: %3 (linha deixada de lado)")
                        .arg(file)
                        .arg(problem.line)
                        .arg(problem.text)
                 << Qt::endl;
        }
    }
    return std::make_unique<supplierchecks::RestrictionMatcher>(std::move(lists));
}

// Every file the request names can be written, found before the connection and the fetch.
void ReportCommand::checkTargets(const Request& request) {
    const std::pair<const QString&, const QString&> targets[] = {
        {csvOption, request.csvTarget},         {pdfOption, request.pdfTarget},
        {archiveOption, request.archiveTarget}, {workbookOption, request.workbookTarget},
        {checkOption, request.checkTarget},
    };
    for (const auto& [option, target] : targets) {
        if (target.isEmpty() || target == QLatin1String("-")) {
            continue;
        }
        try {
            report::OutputFile::checkWritable(target);
        } catch (const IoError& error) {
            throw IoError(QStringLiteral("--%1: %2").arg(option, error.message()));
        }
    }
}

int ReportCommand::produce(const Request& request) {
    checkTargets(request);
    const auto lists = readLists(request.listFiles);
    TerminalProgress progress(err_, progressLine_);
    progress.show(QStringLiteral("r208: conectando…"), true);
    CommandSession session(request.connectionFile);
    sustentabilidade::SustentabilidadeData data;
    // Without --company the report runs for the session's current company, which the screen
    // preselects too.
    const double company = request.company
                               ? *request.company
                               : static_cast<double>(session::SharedDatabaseRoutines::currentCompany());
    progress.show(QStringLiteral("r208: lendo as linhas do relatório…"), true);
    data.fetchReportRows(company, request.line, request.from, request.to);
    progress.show(QStringLiteral("r208: %1 linhas lidas").arg(data.cds_Relatorio.recordCount()), true);
    writeOutputs(request, data, progress);
    if (!request.workbookTarget.isEmpty()) {
        progress.show(QStringLiteral("r208: gravando a planilha…"), true);
        sustentabilidade::SustentabilidadeWorkbook workbook(data.cds_Relatorio, request.from, request.to);
        workbook.setRestrictionLists(lists.get());
        workbook.write(request.workbookTarget);
        progress.finish(
            QStringLiteral("r208: planilha gravada: %1").arg(writtenText(request.workbookTarget)));
    }
    // Findings come last, so that a scheduled job that alerts on them also has every file.
    if (!request.checkTarget.isEmpty() && writeFindings(request, data, lists.get())) {
        return findingsMade;
    }
    return succeeded;
}

bool ReportCommand::writeFindings(const Request& request, const sustentabilidade::SustentabilidadeData& data,
                                  const supplierchecks::RestrictionMatcher* lists) {
    using db::CsvText;
    using sustentabilidade::SupplierVerification;
    const std::vector<SupplierVerification::Finding> findings =
        SupplierVerification::findings(data.cds_Relatorio, lists, request.to);
    const CsvText::Dialect dialect =
        request.brazilianCsv ? CsvText::Dialect::BrazilianSpreadsheet : CsvText::Dialect::Rfc4180;
    QString text = CsvText::line(SupplierVerification::captions(), dialect);
    for (const SupplierVerification::Finding& finding : findings) {
        // The row number is a number cell; every other field is text from the database.
        text += CsvText::line(
            {QString::number(sustentabilidade::SustentabilidadeWorkbook::sheetRow(finding.reportRow)),
             CsvText::formulaSafe(finding.producer), CsvText::formulaSafe(finding.property),
             CsvText::formulaSafe(finding.check.field), CsvText::formulaSafe(finding.check.value),
             CsvText::formulaSafe(finding.check.text)},
            dialect);
    }
    OutputTarget(request.checkTarget).write(CsvText::fileStart(dialect) + text.toUtf8());
    return !findings.empty();
}

void ReportCommand::writeOutputs(const Request& request, const sustentabilidade::SustentabilidadeData& data,
                                 TerminalProgress& progress) {
    if (!request.csvTarget.isEmpty()) {
        const CsvReportWriter writer(sustentabilidade::SustentabilidadeData::reportColumns(),
                                     request.brazilianCsv ? db::CsvText::Dialect::BrazilianSpreadsheet
                                                          : db::CsvText::Dialect::Rfc4180);
        const OutputTarget target(request.csvTarget);
        target.write(writer.write(data.cds_Relatorio));
        const QString rows = QStringLiteral("%1 linhas").arg(data.cds_Relatorio.recordCount());
        progress.finish(
            target.isStandardOutput()
                ? QStringLiteral("r208: CSV: %1 gravadas na saída padrão").arg(rows)
                : QStringLiteral("r208: CSV: %1 gravadas: %2").arg(rows, writtenText(target.path())));
    }
    if (request.pdfTarget.isEmpty() && request.archiveTarget.isEmpty()) {
        return;
    }
    sustentabilidade::SustentabilidadeReport report(data.DS_Relatorio);
    report.setBeforePrintHandler([&report] { placeCompanyLogo(report); });
    if (!request.pdfTarget.isEmpty()) {
        writePages(report, QStringLiteral("PDF"), request.pdfTarget, progress);
    }
    if (!request.archiveTarget.isEmpty()) {
        writePages(report, QStringLiteral("arquivo de relatório"), request.archiveTarget, progress);
    }
}

} // namespace r208::cli
