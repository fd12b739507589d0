#pragma once

#include "platform/report/PrintSettings.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace r208::report {
class Report;
}

namespace r208::framework {

// The print dialog: the printer or a file (a PDF file, a report archive, or, for a report
// that can write one, a workbook), the page range and the number of copies.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    using PrintSettings = report::PrintSettings;
    using Destination = PrintSettings::Destination;
    // Stands in for the dialog (unattended runs and tests): gets the proposed settings and
    // the page count, may change the settings, returns false to cancel.
    using Handler = std::function<bool(PrintSettings& settings, int pageCount)>;

    // Offers the PDF file and the report archive.
    PrintDialog(const PrintSettings& settings, int pageCount, QWidget* parent = nullptr);
    // Offers the file outputs listed, in that order, after the printers.
    PrintDialog(const PrintSettings& settings, int pageCount, std::vector<Destination> fileOutputs,
                QWidget* parent = nullptr);

    PrintSettings settings() const;

    // Asks where the report's pages go, starting from proposedSettings(); the report is
    // generated to the end first to know its page count. Empty when the user cancelled.
    // The output chosen (and a file's folder) is kept in the user's settings for next time.
    static std::optional<PrintSettings> ask(report::Report& report, QWidget* parent = nullptr);
    // The settings the dialog opens with: the report's printer, else the system's default
    // printer; all pages, one copy. The output the user chose last (a file in the folder
    // chosen last) when this report offers it; the PDF file when the system has no printer.
    static PrintSettings proposedSettings(const report::Report& report);
    // The files the report can go to: a PDF file, a report archive, and a workbook when the
    // report has a workbook writer.
    static std::vector<Destination> fileOutputs(const report::Report& report);
    static void setHandler(Handler handler);

    // The documents folder's "Report.pdf", "ReportArchive.raf" and "Relatorio.xlsx".
    static QString defaultPdfFileName();
    static QString defaultArchiveFileName();
    static QString defaultWorkbookFileName();

    // "O arquivo ... já existe. Deseja substituí-lo?"
    static QString replaceQuestion(const QString& fileName);

public Q_SLOTS:
    // OK: a file output goes on only into a folder that can be written, and replaces an existing
    // file only when the user says so; otherwise the dialog stays open on the file name.
    void accept() override;

private:
    void destinationChanged();
    void browse();
    void proposeFileName(const QString& fileName);
    // The file output chosen; none when it is a printer.
    std::optional<Destination> currentFileOutput() const;

    QComboBox* destination_;
    QLineEdit* fileName_;
    QPushButton* browse_;
    QRadioButton* allPages_;
    QRadioButton* pageRange_;
    QSpinBox* firstPage_;
    QSpinBox* lastPage_;
    QSpinBox* copies_;
    int printerCount_ = 0;
    std::vector<Destination> fileOutputs_;
    QString proposedFolder_;
    // The name the file dialog chose: it has already asked about replacing that file.
    QString confirmedFileName_;
};

} // namespace r208::framework
