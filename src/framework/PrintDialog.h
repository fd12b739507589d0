#pragma once

#include "platform/report/PrintSettings.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace r208::report {
class Report;
}

namespace r208::framework {

// The print dialog: the printer or a file (a PDF file, or a report archive), the page
// range and the number of copies.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    using PrintSettings = report::PrintSettings;
    // Stands in for the dialog (unattended runs and tests): gets the proposed settings and
    // the page count, may change the settings, returns false to cancel.
    using Handler = std::function<bool(PrintSettings& settings, int pageCount)>;

    PrintDialog(const PrintSettings& settings, int pageCount, QWidget* parent = nullptr);

    PrintSettings settings() const;

    // Asks where the report's pages go, starting from proposedSettings(); the report is
    // generated to the end first to know its page count. Empty when the user cancelled.
    static std::optional<PrintSettings> ask(report::Report& report, QWidget* parent = nullptr);
    // The settings the dialog opens with: the report's printer, all pages, one copy; the
    // PDF file when the system has no printer.
    static PrintSettings proposedSettings(const report::Report& report);
    static void setHandler(Handler handler);

    // The documents folder's "Report.pdf" and "ReportArchive.raf".
    static QString defaultPdfFileName();
    static QString defaultArchiveFileName();

private:
    void destinationChanged();
    void browse();

    QComboBox* destination_;
    QLineEdit* fileName_;
    QRadioButton* allPages_;
    QRadioButton* pageRange_;
    QSpinBox* firstPage_;
    QSpinBox* lastPage_;
    QSpinBox* copies_;
    int printerCount_ = 0;
};

} // namespace r208::framework
