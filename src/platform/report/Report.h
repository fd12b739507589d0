#pragma once

#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Document.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PrintSettings.h"

#include <QObject>
#include <functional>
#include <memory>

namespace r208::report {

class PageGenerator;

// A banded report: page settings, a data pipeline, four bands, and the output device
// that printToDevices() sends it to. Pages are generated lazily and kept: asking for page
// n generates up to n, asking for the page count generates the rest, and going back
// generates nothing again. resetPages() (and every printToDevices) starts a new
// generation, which first emits beforePrint.
class Report : public QObject {
    Q_OBJECT
public:
    enum class Device { Screen, Printer, PdfFile, ArchiveFile };

    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    PageSetup& pageSetup() noexcept { return pageSetup_; }
    const PageSetup& pageSetup() const noexcept { return pageSetup_; }
    DataPipeline& pipeline() noexcept { return pipeline_; }
    const DataPipeline& pipeline() const noexcept { return pipeline_; }

    Band& headerBand() noexcept { return header_; }
    Band& detailBand() noexcept { return detail_; }
    Band& summaryBand() noexcept { return summary_; }
    Band& footerBand() noexcept { return footer_; }
    const Band& headerBand() const noexcept { return header_; }
    const Band& detailBand() const noexcept { return detail_; }
    const Band& summaryBand() const noexcept { return summary_; }
    const Band& footerBand() const noexcept { return footer_; }
    std::vector<Band*> bands();
    // The element of that name on any band, or null.
    Element* findElement(const QString& name);

    Device device() const noexcept { return device_; }
    void setDevice(Device device) { device_ = device; }
    // The file written by the PDF and archive devices.
    const QString& outputFileName() const noexcept { return outputFileName_; }
    void setOutputFileName(const QString& fileName) { outputFileName_ = fileName; }

    // What the printer device does: the printer, page range and copies, or a file.
    const PrintSettings& printSettings() const noexcept { return printSettings_; }
    void setPrintSettings(const PrintSettings& settings) { printSettings_ = settings; }

    // The report as a workbook, for a report whose owner can write its rows as one: writes
    // it into temporaryName, a private file that the printer device puts in place of
    // fileName only once complete (so the writer need not care about half-written files;
    // fileName is for its messages). Only a report that has one offers the workbook output.
    using WorkbookWriter = std::function<void(const QString& temporaryName, const QString& fileName)>;
    void setWorkbookWriter(WorkbookWriter writer) { workbookWriter_ = std::move(writer); }
    bool hasWorkbookWriter() const noexcept { return static_cast<bool>(workbookWriter_); }
    const WorkbookWriter& workbookWriter() const noexcept { return workbookWriter_; }

    // Starts a new generation for the chosen device: the screen device hands the report
    // to the viewers that show it; the printer device prints as printSettings() say,
    // without asking anything.
    void printToDevices();

    // Pages.
    void resetPages();
    bool isGenerationComplete() const noexcept;
    int generatedPageCount() const noexcept { return document_ ? document_->pageCount() : 0; }
    // Generates one more page; false when there was none left.
    bool generateNextPage();
    // Generates up to page number (counting from 1); false when the report has fewer.
    bool hasPage(int number);
    const Page& page(int number);
    void discardPage(int number);
    int pageCount();
    // The generated pages so far, with their fonts and images.
    const Document& document();

    // Progress of long work on the report, for a status line or a terminal: each page
    // generated, and each page an output has sent to the printer or written to a file (PDF,
    // archive), with the output's page count when known (0 while the report is still being
    // generated); for a workbook, the rows written so far and their count. The handler may
    // throw (the user cancelled): the work stops and an output being written leaves no file
    // behind.
    enum class Stage { Generating, Printing, Writing, WritingRows };
    using ProgressHandler = std::function<void(Stage stage, int page, int pageCount)>;
    void setProgressHandler(ProgressHandler handler) { progressHandler_ = std::move(handler); }
    void reportProgress(Stage stage, int page, int pageCount) const;
    // The rows the pages are made of, and how many of them are laid out so far.
    int rowCount() const;
    int rowsLaidOut() const noexcept;

    // A report that holds pages generated elsewhere (an archive): it never regenerates.
    static std::unique_ptr<Report> fromDocument(Document document, const PageSetup& setup);
    bool isFixed() const noexcept { return fixed_; }

Q_SIGNALS:
    // A generation begins, whatever the device: the moment to put late data into elements.
    void beforePrint();
    // printToDevices() chose the screen: viewers showing this report start at page 1.
    void screenOutputRequested();
    // The generated pages were discarded.
    void pagesReset();

private:
    void startGeneration();

    PageSetup pageSetup_;
    DataPipeline pipeline_;
    Band header_{Band::Kind::Header};
    Band detail_{Band::Kind::Detail};
    Band summary_{Band::Kind::Summary};
    Band footer_{Band::Kind::Footer};
    Device device_ = Device::Screen;
    QString outputFileName_;
    PrintSettings printSettings_;
    std::unique_ptr<Document> document_;
    std::unique_ptr<PageGenerator> generator_;
    bool fixed_ = false;
    ProgressHandler progressHandler_;
    WorkbookWriter workbookWriter_;
};

} // namespace r208::report
