#include "reports/sustentabilidade/SustentabilidadeLayout.h"

#include "platform/core/DateTimeValue.h"
#include "platform/report/DataText.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Line.h"
#include "platform/report/PageNumber.h"
#include "platform/report/Report.h"
#include "platform/report/Shape.h"

#include <array>

namespace r208::sustentabilidade {

namespace {

using report::Band;
using report::Box;
using report::DataText;
using report::Label;
using report::Line;
using report::ReportFont;
using report::Shape;
using report::TextElement;

constexpr double printableWidth = 284.300;
constexpr double ruleWeight = 0.75;
constexpr double thinFrame = 0.5;

struct ColumnHead {
    const char* caption;
    double headLeft;
    double headWidth;
    double captionLeft;
    double captionWidth;
    Qt::Alignment alignment;
};

// Cows stand before heifers and steers before bulls, unlike the rows' column order.
// clang-format off
const std::array<ColumnHead, 13> columnHeads{{
    {"Filial",            0.000,  20.373,   1.586, 16.944, Qt::AlignHCenter},
    {"CPF/CNPJ",         20.016,  27.252,  21.339, 24.077, Qt::AlignHCenter},
    {"CAR",              46.981,  63.003,  48.040, 60.605, Qt::AlignHCenter},
    {"Pecuarista",      109.876,  27.228, 110.933, 25.642, Qt::AlignLeft},
    {"Propriedade Rural", 137.085, 29.878, 138.143, 28.563, Qt::AlignLeft},
    {"Cidade",          166.944,  24.037, 168.532, 21.657, Qt::AlignLeft},
    {"Estado",          190.744,  11.640, 191.537, 10.319, Qt::AlignHCenter},
    {"Vaca",            202.142,  12.435, 203.178,  9.524, Qt::AlignRight},
    {"Novilha",         214.288,  14.290, 215.081, 12.969, Qt::AlignRight},
    {"Novilho",         228.310,  14.290, 229.103, 12.969, Qt::AlignRight},
    {"Touro",           242.356,  12.435, 243.679, 10.054, Qt::AlignRight},
    {"Total",           254.630,  12.412, 255.953, 10.032, Qt::AlignRight},
    {"Data Abate",      266.586,  17.677, 267.644, 15.562, Qt::AlignLeft},
}};
// clang-format on
constexpr double headTop = 33.073;
constexpr double headHeight = 5.027;
constexpr double headCaptionTop = 33.602;
constexpr double headCaptionHeight = 3.704;
// The first head's caption sits a little lower in a shorter box.
constexpr double filialCaptionTop = 33.867;
constexpr double filialCaptionHeight = 3.440;

struct DetailText {
    const char* field;
    double left;
    double top;
    double width;
    double height;
    Qt::Alignment alignment;
    double pointSize;
    bool wraps;
};

// clang-format off
const std::array<DetailText, 13> detailTexts{{
    {"FILIAL",             1.322, 0.529, 17.153, 2.910, Qt::AlignLeft,    7, true},
    {"CPF_CNPJ",          21.339, 0.265, 24.077, 3.175, Qt::AlignLeft,    7, false},
    {"NUMERO_CAR",        48.040, 0.265, 60.605, 3.175, Qt::AlignLeft,    6, false},
    {"NOME_PECUARISTA",  110.980, 0.530, 25.642, 2.878, Qt::AlignLeft,    7, true},
    {"NOME_PROPRIEDADE", 138.009, 0.530, 28.298, 2.878, Qt::AlignLeft,    7, true},
    {"CIDADE",           168.632, 0.526, 21.422, 2.878, Qt::AlignLeft,    7, true},
    {"UF",               191.559, 0.529, 10.320, 2.910, Qt::AlignHCenter, 7, false},
    {"VACA",             203.178, 0.526,  9.523, 2.910, Qt::AlignRight,   7, false},
    {"NOVILHA",          215.346, 0.526, 12.703, 2.910, Qt::AlignRight,   7, false},
    {"NOVILHO",          229.103, 0.526, 12.968, 2.910, Qt::AlignRight,   7, false},
    {"TOURO",            243.659, 0.526, 10.053, 2.910, Qt::AlignRight,   7, false},
    {"TOTAL",            255.954, 0.530, 10.053, 2.910, Qt::AlignRight,   7, false},
    {"DATA_ABATE",       268.834, 0.528, 14.558, 2.910, Qt::AlignHCenter, 7, false},
}};
// clang-format on

const std::array<double, 14> detailRules{0.000,   20.108,  46.981,  109.611, 137.084, 166.945, 190.744,
                                         202.141, 214.288, 228.311, 242.357, 254.630, 266.586, 284.035};

constexpr double headerHeight = 38.365;
constexpr double detailHeight = 4.233;
constexpr double summaryHeight = 12.700;
constexpr double footerHeight = 5.027;

ReportFont arial(double pointSize, bool bold = false) {
    ReportFont font;
    font.family = QStringLiteral("Arial");
    font.pointSize = pointSize;
    font.bold = bold;
    return font;
}

template <class T> T* styled(T* text, double pointSize, bool bold, Qt::Alignment alignment) {
    text->setFont(arial(pointSize, bold));
    text->setAlignment(alignment);
    return text;
}

Label* addLabel(Band& band, const QString& name, const QString& caption, const Box& box, double pointSize,
                bool bold = false, Qt::Alignment alignment = Qt::AlignLeft) {
    // The boxes were drawn for a face narrower than Arial: a caption is never cut by its box.
    Label* label = styled(band.add<Label>(name, box, caption), pointSize, bold, alignment);
    label->setAutoSize(true);
    return label;
}

DataText* addDataText(Band& band, const QString& name, const QString& field, const Box& box, double pointSize,
                      Qt::Alignment alignment = Qt::AlignLeft) {
    return styled(band.add<DataText>(name, box, field), pointSize, false, alignment);
}

Shape* addFramedBox(Band& band, const QString& name, const Box& box) {
    Shape* shape = band.add<Shape>(name, box);
    shape->setFillColor(Qt::white);
    shape->setFrame(Qt::black, thinFrame);
    return shape;
}

Line* addHorizontalRule(Band& band, const QString& name) {
    return band.add<Line>(name, Box::fromMillimetres(0, 0, printableWidth, 0), Line::Orientation::Horizontal,
                          ruleWeight);
}

void setUpPage(report::Report& report) {
    report::PageSetup& page = report.pageSetup();
    page.paperSize = QPageSize::A4;
    page.orientation = QPageLayout::Landscape;
    const report::Micrometres margin = report::fromMillimetres(6.35);
    page.marginLeft = margin;
    page.marginTop = margin;
    page.marginRight = margin;
    page.marginBottom = margin;
    page.printerName.clear();
    page.binName.clear();
    page.jobName = QStringLiteral("Report");
}

void setUpBand(Band& band, const QString& name, double height, bool canGrow) {
    band.setName(name);
    band.setHeight(report::fromMillimetres(height));
    band.setCanGrow(canGrow);
}

report::Image* buildHeaderTop(Band& header) {
    auto* logo = header.add<report::Image>(QStringLiteral("ppImage1"),
                                           Box::fromMillimetres(3.175, 1.058, 37.306, 16.669));
    logo->setStretch(true);
    logo->setCenter(true);
    logo->setMaintainAspectRatio(false);
    logo->setTag(0);

    addFramedBox(header, QStringLiteral("infoBox"), Box::fromMillimetres(0, 17.999, printableWidth, 15.346));
    addLabel(header, QStringLiteral("empresaCaption"), QStringLiteral("Empresa:"),
             Box::fromMillimetres(4.498, 22.225, 24.871, 3.440), 8, true, Qt::AlignRight);
    addDataText(header, QStringLiteral("empresaText"), QStringLiteral("EMPRESA"),
                Box::fromMillimetres(30.956, 22.225, 105.304, 3.440), 8);
    addLabel(header, QStringLiteral("linhaProducaoCaption"), QStringLiteral("Linha Produção:"),
             Box::fromMillimetres(4.233, 24.870, 24.871, 3.440), 8, true, Qt::AlignRight);
    addDataText(header, QStringLiteral("linhaProducaoText"), QStringLiteral("LINHA_PRODUCAO"),
                Box::fromMillimetres(30.691, 24.870, 105.304, 3.440), 8);

    Shape* tagBox = header.add<Shape>(QStringLiteral("reportCodeBox"),
                                      Box::fromMillimetres(272.518, 27.248, 11.646, 5.821));
    tagBox->setFillColor(QColor(238, 238, 238));
    tagBox->setFrame(Qt::black, 0);
    addLabel(header, QStringLiteral("reportCodeText"), QStringLiteral("R208"),
             Box::fromMillimetres(273.315, 28.046, 9.261, 4.762), 11, true, Qt::AlignRight);
    return logo;
}

void buildColumnHeads(Band& header) {
    for (std::size_t i = 0; i < columnHeads.size(); ++i) {
        const ColumnHead& head = columnHeads[i];
        const QString number = QString::number(i + 1);
        addFramedBox(header, QStringLiteral("head") + number,
                     Box::fromMillimetres(head.headLeft, headTop, head.headWidth, headHeight));
        const bool first = i == 0;
        addLabel(header, QStringLiteral("headCaption") + number, QString::fromUtf8(head.caption),
                 Box::fromMillimetres(head.captionLeft, first ? filialCaptionTop : headCaptionTop,
                                      head.captionWidth, first ? filialCaptionHeight : headCaptionHeight),
                 8, true, head.alignment);
    }
}

void buildDetail(Band& detail) {
    for (const DetailText& column : detailTexts) {
        const QString field = QString::fromLatin1(column.field);
        DataText* text =
            addDataText(detail, QStringLiteral("detail") + field, field,
                        Box::fromMillimetres(column.left, column.top, column.width, column.height),
                        column.pointSize, column.alignment);
        text->setWordWrap(column.wraps);
        if (field == QLatin1String("DATA_ABATE")) {
            text->setFormatter(&SustentabilidadeLayout::dataAbateText);
        }
    }
    for (std::size_t i = 0; i < detailRules.size(); ++i) {
        Line* rule = detail.add<Line>(QStringLiteral("rule") + QString::number(i + 1),
                                      Box::fromMillimetres(detailRules[i], 0, 0, detailHeight),
                                      Line::Orientation::Vertical, ruleWeight);
        rule->setStretchesWithBand(true);
    }
}

void buildFooter(Band& footer) {
    addHorizontalRule(footer, QStringLiteral("footerRule"));
    addLabel(footer, QStringLiteral("softwareCaption"), QStringLiteral("KORVELIN Software"),
             Box::fromMillimetres(0.000, 0.529, 25.823, 3.302), 8);
    addLabel(footer, QStringLiteral("usuarioCaption"), QStringLiteral("Usuário:"),
             Box::fromMillimetres(127.827, 0.529, 10.541, 3.260), 8);
    // No data set of the report has this column, so the user text prints empty.
    addDataText(footer, QStringLiteral("usuarioText"), QStringLiteral("P_USUARIO"),
                Box::fromMillimetres(139.469, 0.529, 15.346, 3.704), 8);
    addLabel(footer, QStringLiteral("pageCaption"), QStringLiteral("Pág."),
             Box::fromMillimetres(271.728, 0.529, 5.556, 3.704), 8, false, Qt::AlignRight);
    styled(footer.add<report::PageNumber>(QStringLiteral("pageNumber"),
                                          Box::fromMillimetres(278.357, 0.527, 5.023, 3.175)),
           7, false, Qt::AlignLeft);
}

} // namespace

report::Image* SustentabilidadeLayout::build(report::Report& report) {
    report.setObjectName(QStringLiteral("ppRelatorio"));
    report.pipeline().setName(QStringLiteral("ppBDEPipeline1"));
    setUpPage(report);
    setUpBand(report.headerBand(), QStringLiteral("ppHeaderBand2"), headerHeight, false);
    setUpBand(report.detailBand(), QStringLiteral("ppDetailBand3"), detailHeight, true);
    setUpBand(report.summaryBand(), QStringLiteral("ppSummaryBand3"), summaryHeight, false);
    setUpBand(report.footerBand(), QStringLiteral("ppFooterBand2"), footerHeight, false);

    report::Image* logo = buildHeaderTop(report.headerBand());
    buildColumnHeads(report.headerBand());
    buildDetail(report.detailBand());
    addHorizontalRule(report.summaryBand(), QStringLiteral("closingRule"));
    buildFooter(report.footerBand());
    return logo;
}

QString SustentabilidadeLayout::dataAbateText(const db::Value& value) {
    double days = 0;
    switch (value.kind()) {
    case db::Value::Kind::DateTime:
        return DateTimeValue::toDisplayText(value.asDateTime());
    case db::Value::Kind::Text:
        // A date read back as the embedded database's storage text still prints as a date.
        if (DateTimeValue::fromStorageText(value.asText(), days)) {
            return DateTimeValue::toDisplayText(days);
        }
        return value.asText();
    default:
        return value.asText();
    }
}

} // namespace r208::sustentabilidade
