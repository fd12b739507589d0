#pragma once

#include "platform/report/PrintSettings.h"

#include <functional>

class QPrinter;
class QWidget;

namespace r208::report {

class Report;

// Prints a report: the print dialog first (printer, page range, copies, or output to a
// PDF file or a report archive), then the pages. Cancelling the dialog prints nothing;
// the print job carries the report's job name; a file written is not opened afterwards.
class PrinterDevice {
public:
    // Stands in for the dialog (unattended runs and tests): gets the proposed settings and
    // the page count, may change the settings, returns false to cancel.
    using DialogHandler = std::function<bool(PrintSettings& settings, int pageCount)>;

    explicit PrinterDevice(Report& report);

    // Shows the dialog and prints; false when the user cancelled.
    bool print(QWidget* dialogParent = nullptr);
    // Prints with these settings, no dialog.
    void print(const PrintSettings& settings);

    // The settings the dialog opens with: the report's printer, all pages, one copy.
    PrintSettings proposedSettings() const;

    static void setDialogHandler(DialogHandler handler);

private:
    void printOnPrinter(const PrintSettings& settings);
    void printToPdfFile(const PrintSettings& settings);
    void configure(QPrinter& printer, const PrintSettings& settings) const;

    Report& report_;
};

} // namespace r208::report
