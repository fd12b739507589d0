#include "ReportFixture.h"

#include "platform/db/ResultSet.h"
#include "platform/report/DataText.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/PageNumber.h"

using namespace r208::report;
using r208::db::Column;
using r208::db::DataType;
using r208::db::ResultSet;
using r208::db::Value;

ReportFixture::ReportFixture()
    : report(std::make_unique<Report>()) {
    PageSetup& setup = report->pageSetup();
    setup.paperSize = QPageSize::A4;
    setup.orientation = QPageLayout::Portrait;
    setup.marginLeft = setup.marginTop = setup.marginRight = setup.marginBottom = fromMillimetres(10);
    setup.jobName = QStringLiteral("Fixture");
    report->pipeline().setDataSet(&dataSet);

    Band& header = report->headerBand();
    header.setHeight(fromMillimetres(20));
    header.add<Label>(QStringLiteral("caption"), Box::fromMillimetres(0, 2, 30, 5),
                      QStringLiteral("Empresa:"));
    header.add<DataText>(QStringLiteral("company"), Box::fromMillimetres(32, 2, 100, 5),
                         QStringLiteral("EMPRESA"));

    Band& detail = report->detailBand();
    detail.setHeight(fromMillimetres(10));
    detail.setCanGrow(true);
    auto* name = detail.add<DataText>(QStringLiteral("name"), Box::fromMillimetres(2, 1, 40, 4),
                                      QStringLiteral("NOME"));
    name->setFont({QStringLiteral("Arial"), 10, false, false});
    name->setWordWrap(true);
    auto* amount = detail.add<DataText>(QStringLiteral("amount"), Box::fromMillimetres(50, 1, 20, 4),
                                        QStringLiteral("QTD"));
    amount->setAlignment(Qt::AlignRight);
    for (double left : {0.0, 100.0}) {
        auto* rule = detail.add<Line>(QStringLiteral("rule%1").arg(left),
                                      Box::fromMillimetres(left, 0, 1, 10), Line::Orientation::Vertical);
        rule->setStretchesWithBand(true);
    }

    Band& summary = report->summaryBand();
    summary.setHeight(fromMillimetres(10));
    summary.add<Line>(QStringLiteral("closing"), Box::fromMillimetres(0, 0, 190, 1),
                      Line::Orientation::Horizontal);
    summary.add<Label>(QStringLiteral("end"), Box::fromMillimetres(0, 2, 20, 5), QStringLiteral("Fim"));

    Band& footer = report->footerBand();
    footer.setHeight(fromMillimetres(7));
    footer.add<Label>(QStringLiteral("pageCaption"), Box::fromMillimetres(150, 1, 20, 4),
                      QStringLiteral("Pág."));
    footer.add<PageNumber>(QStringLiteral("pageNumber"), Box::fromMillimetres(172, 1, 10, 4));
}

void ReportFixture::setRows(int count, int companyBreak, int longRow, const QString& longName) {
    auto text = [](const char* name) {
        return Column{QString::fromLatin1(name), DataType::WideString, 0, 0, DataType::WideString};
    };
    ResultSet rows({text("EMPRESA"), text("NOME"),
                    Column{QStringLiteral("QTD"), DataType::Int32, 0, 0, DataType::Int32}});
    rows.reserveRows(count);
    for (int i = 0; i < count; ++i) {
        rows.appendCell(
            Value::text(i < companyBreak ? QStringLiteral("Empresa A") : QStringLiteral("Empresa B")));
        rows.appendCell(Value::text(i == longRow ? longName : QStringLiteral("Nome %1").arg(i + 1)));
        rows.appendCell(Value::integer(i + 1));
    }
    dataSet.openWith(std::move(rows));
    report->resetPages();
}

QStringList pageTexts(const Page& page) {
    QStringList texts;
    for (const DrawCommand* run : page.texts()) {
        texts << run->text;
    }
    return texts;
}

const DrawCommand* findRun(const Page& page, const QString& text) {
    for (const DrawCommand* run : page.texts()) {
        if (run->text == text) {
            return run;
        }
    }
    return nullptr;
}

QString numberedWords(int count) {
    QStringList words;
    for (int i = 1; i <= count; ++i) {
        words << QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    return words.join(QLatin1Char(' '));
}
