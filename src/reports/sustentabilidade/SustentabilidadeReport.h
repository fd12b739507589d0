#pragma once

#include "platform/report/Report.h"

#include <QImage>
#include <QObject>
#include <functional>

namespace r208::db {
class ClientDataSet;
}

namespace r208::report {
class Image;
}

namespace r208::sustentabilidade {

class SustentabilidadeData;

// The printed sustainability report: A4 landscape pages with a header (logo, company and
// production line of the page's first row, the "R208" tag, thirteen column heads), one ruled
// detail line per report row, a closing rule after the last row and a footer with the page
// number. The rows come from a client data set with the report statement's columns.
class SustentabilidadeReport : public QObject {
    Q_OBJECT
public:
    // Over the data object's report rows; the data object owns the report.
    explicit SustentabilidadeReport(SustentabilidadeData& data);
    // Over any client data set with the report rows' columns (it must outlive the report).
    explicit SustentabilidadeReport(db::ClientDataSet* rows, QObject* parent = nullptr);
    ~SustentabilidadeReport() override;

    report::Report ppRelatorio;
    report::DataPipeline& ppBDEPipeline1;
    report::Band& ppHeaderBand2;
    report::Band& ppDetailBand3;
    report::Band& ppSummaryBand3;
    report::Band& ppFooterBand2;
    // The logo area; its tag is the loaded-marker, 0 until the logo has been placed.
    report::Image* const ppImage1;

    // Runs when a generation begins, for any device; replaces the handler set before.
    using BeforePrintHandler = std::function<void()>;
    void setBeforePrintHandler(BeforePrintHandler handler);
    void ppRelatorioBeforePrint();

    // The picture of the logo area (an empty image leaves the area empty).
    void setLogo(const QImage& logo);

    // Writes the whole report to a file, without a screen; raises IoError when the file
    // cannot be written.
    void writePdf(const QString& fileName);
    void writeArchive(const QString& fileName);

private:
    void printToFile(report::Report::Device device, const QString& fileName);

    BeforePrintHandler beforePrintHandler_;
};

} // namespace r208::sustentabilidade
