#include "framework/PrintDialog.h"

#include "platform/report/Report.h"

#include "platform/core/PlatformPaths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace r208::framework {

namespace {

// The documents folder, created on a fresh machine that has none yet; the home folder when
// it cannot be: proposing a file in a folder that does not exist fails the first print.
QString documentsFolder() {
    return PlatformPaths::outputFolder();
}

PrintDialog::Handler& handler() {
    static PrintDialog::Handler instance;
    return instance;
}

} // namespace

void PrintDialog::setHandler(Handler replacement) {
    handler() = std::move(replacement);
}

PrintDialog::PrintSettings PrintDialog::proposedSettings(const report::Report& report) {
    PrintSettings settings;
    settings.printerName = report.pageSetup().printerName;
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        settings.destination = PrintSettings::Destination::PdfFile;
        settings.fileName = defaultPdfFileName();
    }
    return settings;
}

std::optional<PrintDialog::PrintSettings> PrintDialog::ask(report::Report& report, QWidget* parent) {
    const int pageCount = report.pageCount();
    PrintSettings settings = proposedSettings(report);
    if (handler()) {
        if (!handler()(settings, pageCount)) {
            return std::nullopt;
        }
        return settings;
    }
    PrintDialog dialog(settings, pageCount, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.settings();
}

QString PrintDialog::defaultPdfFileName() {
    return QDir(documentsFolder()).filePath(QStringLiteral("Report.pdf"));
}

QString PrintDialog::defaultArchiveFileName() {
    return QDir(documentsFolder()).filePath(QStringLiteral("ReportArchive.raf"));
}

PrintDialog::PrintDialog(const PrintSettings& settings, int pageCount, QWidget* parent)
    : QDialog(parent)
    , destination_(new QComboBox(this))
    , fileName_(new QLineEdit(this))
    , allPages_(new QRadioButton(QStringLiteral("Todas"), this))
    , pageRange_(new QRadioButton(QStringLiteral("Páginas"), this))
    , firstPage_(new QSpinBox(this))
    , lastPage_(new QSpinBox(this))
    , copies_(new QSpinBox(this)) {
    setWindowTitle(QStringLiteral("Imprimir"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    printerCount_ = static_cast<int>(printers.size());
    destination_->addItems(printers);
    destination_->addItem(QStringLiteral("Arquivo PDF"));
    destination_->addItem(QStringLiteral("Arquivo de relatório"));
    switch (settings.destination) {
    case PrintSettings::Destination::Printer:
        destination_->setCurrentIndex(
            printerCount_ == 0 ? 0 : std::max<int>(0, printers.indexOf(settings.printerName)));
        break;
    case PrintSettings::Destination::PdfFile:
        destination_->setCurrentIndex(printerCount_);
        break;
    case PrintSettings::Destination::ArchiveFile:
        destination_->setCurrentIndex(printerCount_ + 1);
        break;
    }
    fileName_->setText(settings.fileName);
    auto* browseButton = new QPushButton(QStringLiteral("..."), this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_);
    fileRow->addWidget(browseButton);

    const int pages = std::max(pageCount, 1);
    firstPage_->setRange(1, pages);
    lastPage_->setRange(1, pages);
    firstPage_->setValue(std::clamp(settings.firstPage, 1, pages));
    lastPage_->setValue(settings.lastPage > 0 ? std::clamp(settings.lastPage, 1, pages) : pages);
    const bool wholeReport =
        settings.firstPage <= 1 && (settings.lastPage <= 0 || settings.lastPage >= pages);
    allPages_->setChecked(wholeReport);
    pageRange_->setChecked(!wholeReport);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(allPages_);
    rangeRow->addWidget(pageRange_);
    rangeRow->addWidget(firstPage_);
    rangeRow->addWidget(new QLabel(QStringLiteral("a"), this));
    rangeRow->addWidget(lastPage_);
    copies_->setRange(1, 999);
    copies_->setValue(std::max(settings.copies, 1));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Impressora:"), destination_);
    form->addRow(QStringLiteral("Arquivo:"), fileRow);
    form->addRow(QStringLiteral("Intervalo:"), rangeRow);
    form->addRow(QStringLiteral("Cópias:"), copies_);
    form->addRow(buttons);

    connect(destination_, &QComboBox::currentIndexChanged, this, &PrintDialog::destinationChanged);
    connect(browseButton, &QPushButton::clicked, this, &PrintDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    destinationChanged();
}

void PrintDialog::destinationChanged() {
    const bool toFile = destination_->currentIndex() >= printerCount_;
    fileName_->setEnabled(toFile);
    const QString pdf = defaultPdfFileName();
    const QString archive = defaultArchiveFileName();
    if (destination_->currentIndex() == printerCount_ &&
        (fileName_->text().isEmpty() || fileName_->text() == archive)) {
        fileName_->setText(pdf);
    } else if (destination_->currentIndex() == printerCount_ + 1 &&
               (fileName_->text().isEmpty() || fileName_->text() == pdf)) {
        fileName_->setText(archive);
    }
}

void PrintDialog::browse() {
    const bool archive = destination_->currentIndex() == printerCount_ + 1;
    const QString filter =
        archive ? QStringLiteral("Arquivo de relatório (*.raf)") : QStringLiteral("Arquivo PDF (*.pdf)");
    const QString chosen = QFileDialog::getSaveFileName(this, windowTitle(), fileName_->text(), filter);
    if (!chosen.isEmpty()) {
        fileName_->setText(chosen);
    }
}

PrintDialog::PrintSettings PrintDialog::settings() const {
    PrintSettings result;
    const int index = destination_->currentIndex();
    if (index < printerCount_) {
        result.destination = PrintSettings::Destination::Printer;
        result.printerName = destination_->currentText();
    } else {
        result.destination = index == printerCount_ ? PrintSettings::Destination::PdfFile
                                                    : PrintSettings::Destination::ArchiveFile;
        result.fileName = fileName_->text();
    }
    result.firstPage = allPages_->isChecked() ? 1 : firstPage_->value();
    result.lastPage = allPages_->isChecked() ? 0 : lastPage_->value();
    result.copies = copies_->value();
    return result;
}

} // namespace r208::framework
