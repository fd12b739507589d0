#include "platform/report/Report.h"

#include "platform/core/Error.h"
#include "platform/report/ArchiveWriter.h"
#include "platform/report/PageGenerator.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrinterDevice.h"

namespace r208::report {

Report::Report(QObject* parent)
    : QObject(parent) {
    detail_.setCanGrow(true);
}

Report::~Report() = default;

std::vector<Band*> Report::bands() {
    return {&header_, &detail_, &summary_, &footer_};
}

Element* Report::findElement(const QString& name) {
    for (Band* band : bands()) {
        if (Element* element = band->findElement(name)) {
            return element;
        }
    }
    return nullptr;
}

void Report::printToDevices() {
    switch (device_) {
    case Device::Screen:
        resetPages();
        Q_EMIT screenOutputRequested();
        break;
    case Device::Printer:
        resetPages();
        PrinterDevice(*this).print(printSettings_);
        break;
    case Device::PdfFile:
        // A fresh generation written straight to a file need not keep its pages.
        resetPages();
        PdfDevice::write(*this, outputFileName_, 1, 0, PdfDevice::Pages::Discard);
        resetPages();
        break;
    case Device::ArchiveFile:
        resetPages();
        ArchiveWriter::write(*this, outputFileName_);
        break;
    }
}

void Report::resetPages() {
    if (fixed_) {
        return;
    }
    generator_.reset();
    document_.reset();
    Q_EMIT pagesReset();
}

void Report::startGeneration() {
    Q_EMIT beforePrint();
    document_ = std::make_unique<Document>(pageSetup_.paperWidth(), pageSetup_.paperHeight());
    generator_ = std::make_unique<PageGenerator>(*this, *document_);
}

bool Report::isGenerationComplete() const noexcept {
    return fixed_ || (generator_ && generator_->atEnd());
}

bool Report::generateNextPage() {
    if (!document_) {
        startGeneration();
    }
    if (isGenerationComplete()) {
        return false;
    }
    document_->addPage(generator_->nextPage());
    reportProgress(Stage::Generating, generatedPageCount(),
                   isGenerationComplete() ? generatedPageCount() : 0);
    return true;
}

void Report::reportProgress(Stage stage, int page, int pageCount) const {
    if (progressHandler_) {
        progressHandler_(stage, page, pageCount);
    }
}

int Report::rowCount() const {
    return pipeline_.rowCount();
}

int Report::rowsLaidOut() const noexcept {
    if (fixed_ || !generator_) {
        return fixed_ ? pipeline_.rowCount() : 0;
    }
    return generator_->atEnd() ? pipeline_.rowCount() : generator_->rowsLaidOut();
}

bool Report::hasPage(int number) {
    if (number < 1) {
        return false;
    }
    while (generatedPageCount() < number) {
        if (!generateNextPage()) {
            return false;
        }
    }
    return true;
}

const Page& Report::page(int number) {
    if (!hasPage(number)) {
        throw Error(QStringLiteral("O relatório não tem a página %1").arg(number));
    }
    return document_->page(number);
}

void Report::discardPage(int number) {
    if (document_ && !fixed_) {
        document_->discardPage(number);
    }
}

int Report::pageCount() {
    while (generateNextPage()) {
    }
    return generatedPageCount();
}

const Document& Report::document() {
    if (!document_) {
        startGeneration();
    }
    return *document_;
}

std::unique_ptr<Report> Report::fromDocument(Document document, const PageSetup& setup) {
    auto report = std::make_unique<Report>();
    report->pageSetup_ = setup;
    report->document_ = std::make_unique<Document>(std::move(document));
    report->fixed_ = true;
    return report;
}

} // namespace r208::report
