#pragma once

#include "platform/report/PrintSettings.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace r208::report {

// The print dialog: the printer or a file (a PDF file, or a report archive), the page
// range and the number of copies.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    PrintDialog(const PrintSettings& settings, int pageCount, QWidget* parent = nullptr);

    PrintSettings settings() const;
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

} // namespace r208::report
