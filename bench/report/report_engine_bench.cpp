// Renders a 13-column ruled table on A4 landscape to PDF, either through the report
// engine or through a bare QPainter loop that draws the same cells with drawText into a
// QPdfWriter, and prints one line of figures. bench/report/run drives both, and ReportLab,
// in separate processes so that each one's peak memory is its own.
//
//   bench_report_engine engine ROWS OUT.pdf
//   bench_report_engine bare ROWS OUT.pdf
//   bench_report_engine first-page ROWS
//   bench_report_engine csv ROWS OUT.csv     (the same cells for ReportLab)

#include "platform/db/ClientDataSet.h"
#include "platform/db/ResultSet.h"
#include "platform/report/DataText.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "platform/report/Shape.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>
#include <cstdio>

using namespace r208::report;
using r208::db::Column;
using r208::db::DataType;
using r208::db::ResultSet;
using r208::db::Value;

namespace {

struct ColumnSpec {
    const char* caption;
    const char* field;
    double left; // text box, millimetres inside the margins
    double width;
    Qt::Alignment alignment;
    double pointSize;
};

const ColumnSpec columns[13] = {
    {"Filial", "FILIAL", 1.322, 17.153, Qt::AlignLeft, 7},
    {"CPF/CNPJ", "CPF_CNPJ", 21.339, 24.077, Qt::AlignLeft, 7},
    {"CAR", "NUMERO_CAR", 48.040, 60.605, Qt::AlignLeft, 6},
    {"Pecuarista", "NOME_PECUARISTA", 110.980, 25.642, Qt::AlignLeft, 7},
    {"Propriedade Rural", "NOME_PROPRIEDADE", 138.009, 28.298, Qt::AlignLeft, 7},
    {"Cidade", "CIDADE", 168.632, 21.422, Qt::AlignLeft, 7},
    {"Estado", "UF", 191.559, 10.320, Qt::AlignHCenter, 7},
    {"Vaca", "VACA", 203.178, 9.523, Qt::AlignRight, 7},
    {"Novilha", "NOVILHA", 215.346, 12.703, Qt::AlignRight, 7},
    {"Novilho", "NOVILHO", 229.103, 12.968, Qt::AlignRight, 7},
    {"Touro", "TOURO", 243.659, 10.053, Qt::AlignRight, 7},
    {"Total", "TOTAL", 255.954, 10.053, Qt::AlignRight, 7},
    {"Data Abate", "DATA_ABATE", 268.834, 14.558, Qt::AlignHCenter, 7},
};
const double rules[14] = {0.000,   20.108,  46.981,  109.611, 137.084, 166.945, 190.744,
                          202.141, 214.288, 228.311, 242.357, 254.630, 266.586, 284.035};
constexpr double margin = 6.35;
constexpr double rowHeight = 4.233;
constexpr double headerHeight = 12.0;
constexpr double footerHeight = 5.027;

QString cell(int row, int column) {
    static const char* cities[] = {"Cuiabá", "Rondonópolis", "Sinop", "Barra Garças", "Cáceres"};
    static const char* names[] = {"João da Silva", "Maria Souza", "Agro Boa Vista", "José Pereira",
                                  "Ana Oliveira"};
    switch (column) {
    case 0:
        return QStringLiteral("Filial %1").arg(row % 7 + 1);
    case 1:
        return QStringLiteral("%1.%2.%3-%4")
            .arg(100 + row % 900)
            .arg(200 + row % 700)
            .arg(300 + row % 600)
            .arg(row % 90 + 10);
    case 2:
        return QStringLiteral("MT-5107925-%1")
            .arg(quint64(row) * 2654435761u % 100000000000u, 11, 16, QLatin1Char('0'));
    case 3:
        return QString::fromUtf8(names[row % 5]);
    case 4:
        return QStringLiteral("Fazenda %1").arg(row % 97);
    case 5:
        return QString::fromUtf8(cities[row % 5]);
    case 6:
        return QStringLiteral("MT");
    case 12:
        return QStringLiteral("%1/%2/2024")
            .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))
            .arg(row % 12 + 1, 2, 10, QLatin1Char('0'));
    default:
        return QString::number((row * (column + 3)) % 40);
    }
}

ResultSet makeRows(int count) {
    std::vector<Column> result;
    for (const ColumnSpec& column : columns) {
        result.push_back(
            {QString::fromLatin1(column.field), DataType::WideString, 0, 0, DataType::WideString});
    }
    ResultSet rows(result);
    rows.reserveRows(count);
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < 13; ++column) {
            rows.appendCell(Value::text(cell(row, column)));
        }
    }
    return rows;
}

void buildReport(Report& report, r208::db::ClientDataSet& dataSet) {
    PageSetup& setup = report.pageSetup();
    setup.paperSize = QPageSize::A4;
    setup.orientation = QPageLayout::Landscape;
    report.pipeline().setDataSet(&dataSet);
    Band& header = report.headerBand();
    header.setHeight(fromMillimetres(headerHeight));
    for (int i = 0; i < 13; ++i) {
        const double left = rules[i];
        auto* head = header.add<Shape>(QStringLiteral("head%1").arg(i),
                                       Box::fromMillimetres(left, 6.9, rules[i + 1] - left, 5.1));
        head->setFrame(Qt::black, 0.5);
        auto* caption = header.add<Label>(QStringLiteral("caption%1").arg(i),
                                          Box::fromMillimetres(columns[i].left, 7.6, columns[i].width, 3.7),
                                          QString::fromLatin1(columns[i].caption));
        caption->setFont({QStringLiteral("Arial"), 8, true, false});
        caption->setAlignment(columns[i].alignment);
    }
    Band& detail = report.detailBand();
    detail.setHeight(fromMillimetres(rowHeight));
    for (int i = 0; i < 13; ++i) {
        auto* text = detail.add<DataText>(QStringLiteral("text%1").arg(i),
                                          Box::fromMillimetres(columns[i].left, 0.53, columns[i].width, 2.9),
                                          QString::fromLatin1(columns[i].field));
        text->setFont({QStringLiteral("Arial"), columns[i].pointSize, false, false});
        text->setAlignment(columns[i].alignment);
        text->setWordWrap(i == 0 || i == 3 || i == 4 || i == 5);
    }
    for (int i = 0; i < 14; ++i) {
        auto* rule =
            detail.add<Line>(QStringLiteral("rule%1").arg(i),
                             Box::fromMillimetres(rules[i], 0, 0.3, rowHeight), Line::Orientation::Vertical);
        rule->setStretchesWithBand(true);
    }
    report.summaryBand().setHeight(fromMillimetres(12.7));
    report.summaryBand().add<Line>(QStringLiteral("closing"), Box::fromMillimetres(0, 0, 284.3, 1),
                                   Line::Orientation::Horizontal);
    report.footerBand().setHeight(fromMillimetres(footerHeight));
    report.footerBand().add<Line>(QStringLiteral("footerRule"), Box::fromMillimetres(0, 0, 284.3, 1),
                                  Line::Orientation::Horizontal);
}

int runEngine(int rowCount, const QString& out) {
    r208::db::ClientDataSet dataSet;
    dataSet.openWith(makeRows(rowCount));
    Report report;
    buildReport(report, dataSet);
    QElapsedTimer clock;
    clock.start();
    report.resetPages();
    PdfDevice::write(report, out, 1, 0, PdfDevice::Pages::Discard);
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("engine rows=%d pages=%d seconds=%.3f\n", rowCount, report.generatedPageCount(), seconds);
    return 0;
}

int runFirstPage(int rowCount) {
    r208::db::ClientDataSet dataSet;
    dataSet.openWith(makeRows(rowCount));
    Report report;
    buildReport(report, dataSet);
    report.page(1); // warm-up: fonts, shaping caches
    if (qEnvironmentVariableIsSet("R208_BENCH_GENERATION")) {
        QElapsedTimer all;
        all.start();
        const int pages = report.pageCount();
        std::printf("generation rows=%d pages=%d seconds=%.3f\n", rowCount, pages, all.elapsed() / 1000.0);
    }
    report.resetPages();
    QElapsedTimer clock;
    clock.start();
    constexpr int repeats = 50;
    for (int i = 0; i < repeats; ++i) {
        report.resetPages();
        report.page(1);
    }
    std::printf("first-page rows=%d milliseconds=%.3f\n", rowCount, clock.nsecsElapsed() / 1e6 / repeats);
    return 0;
}

int runBare(int rowCount, const QString& out) {
    QElapsedTimer clock;
    clock.start();
    QPdfWriter writer(out);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    const double unit = 1200 / 25.4; // pixels per millimetre
    auto rect = [&](double left, double top, double width, double height) {
        return QRectF((margin + left) * unit, (margin + top) * unit, width * unit, height * unit);
    };
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPointSizeF(8);
    bold.setBold(true);
    QFont regular(QStringLiteral("Liberation Sans"));
    regular.setPointSizeF(7);
    QFont small(regular);
    small.setPointSizeF(6);
    const double printable = 210 - 2 * margin;
    const int rowsPerPage = int((printable - headerHeight - footerHeight) / rowHeight);
    int pages = 0;
    for (int first = 0; first < rowCount || pages == 0; first += rowsPerPage) {
        if (pages++ > 0) {
            writer.newPage();
        }
        painter.setFont(bold);
        painter.setPen(QPen(Qt::black, 0.5 / 72 * 1200));
        for (int i = 0; i < 13; ++i) {
            painter.drawRect(rect(rules[i], 6.9, rules[i + 1] - rules[i], 5.1));
            painter.drawText(rect(columns[i].left, 7.6, columns[i].width, 3.7), int(columns[i].alignment),
                             QString::fromLatin1(columns[i].caption));
        }
        const int last = std::min(rowCount, first + rowsPerPage);
        for (int row = first; row < last; ++row) {
            const double top = headerHeight + (row - first) * rowHeight;
            for (int i = 0; i < 13; ++i) {
                painter.setFont(i == 2 ? small : regular);
                painter.drawText(rect(columns[i].left, top + 0.53, columns[i].width, 2.9),
                                 int(columns[i].alignment) | Qt::TextSingleLine, cell(row, i));
            }
            for (double x : rules) {
                painter.fillRect(rect(x, top, 0.265, rowHeight), Qt::black);
            }
        }
    }
    painter.end();
    std::printf("bare rows=%d pages=%d seconds=%.3f\n", rowCount, pages, clock.elapsed() / 1000.0);
    return 0;
}

int writeCsv(int rowCount, const QString& out) {
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    QTextStream stream(&file);
    for (int row = 0; row < rowCount; ++row) {
        QStringList cells;
        for (int i = 0; i < 13; ++i) {
            cells << cell(row, i);
        }
        stream << cells.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s engine|bare|first-page|csv ROWS [OUT]\n", argv[0]);
        return 2;
    }
    const QString mode = args[1];
    const int rows = args[2].toInt();
    const QString out = args.value(3);
    if (mode == QLatin1String("engine")) {
        return runEngine(rows, out);
    }
    if (mode == QLatin1String("bare")) {
        return runBare(rows, out);
    }
    if (mode == QLatin1String("first-page")) {
        return runFirstPage(rows);
    }
    if (mode == QLatin1String("csv")) {
        return writeCsv(rows, out);
    }
    return 2;
}
