#include "reports/sustentabilidade/SustentabilidadeReport.h"

#include "platform/report/Image.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/SustentabilidadeLayout.h"

namespace r208::sustentabilidade {

SustentabilidadeReport::SustentabilidadeReport(SustentabilidadeData& data)
    : SustentabilidadeReport(data.DS_Relatorio, &data) {}

SustentabilidadeReport::SustentabilidadeReport(db::ClientDataSet* rows, QObject* parent)
    : QObject(parent)
    , ppRelatorio(this)
    , ppBDEPipeline1(ppRelatorio.pipeline())
    , ppHeaderBand2(ppRelatorio.headerBand())
    , ppDetailBand3(ppRelatorio.detailBand())
    , ppSummaryBand3(ppRelatorio.summaryBand())
    , ppFooterBand2(ppRelatorio.footerBand())
    , ppImage1(SustentabilidadeLayout::build(ppRelatorio)) {
    ppBDEPipeline1.setDataSet(rows);
    connect(&ppRelatorio, &report::Report::beforePrint, this,
            &SustentabilidadeReport::ppRelatorioBeforePrint);
}

SustentabilidadeReport::~SustentabilidadeReport() = default;

void SustentabilidadeReport::setBeforePrintHandler(BeforePrintHandler handler) {
    beforePrintHandler_ = std::move(handler);
}

void SustentabilidadeReport::ppRelatorioBeforePrint() {
    if (beforePrintHandler_) {
        beforePrintHandler_();
    }
}

void SustentabilidadeReport::setLogo(const QImage& logo) {
    ppImage1->setPicture(logo);
}

void SustentabilidadeReport::writePdf(const QString& fileName) {
    printToFile(report::Report::Device::PdfFile, fileName);
}

void SustentabilidadeReport::writeArchive(const QString& fileName) {
    printToFile(report::Report::Device::ArchiveFile, fileName);
}

void SustentabilidadeReport::printToFile(report::Report::Device device, const QString& fileName) {
    ppRelatorio.setDevice(device);
    ppRelatorio.setOutputFileName(fileName);
    ppRelatorio.printToDevices();
}

} // namespace r208::sustentabilidade
