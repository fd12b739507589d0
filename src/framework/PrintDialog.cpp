#include "framework/PrintDialog.h"

#include "platform/report/Report.h"

#include "platform/core/Error.h"
#include "platform/core/PlatformPaths.h"
#include "platform/report/OutputFile.h"
#include "platform/ui/EditBoxWidth.h"
#include "platform/ui/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

#include <algorithm>
#include <array>
#include <memory>

namespace r208::framework {

namespace {

// The documents folder, created on a fresh machine that has none yet; the home folder when
// it cannot be: proposing a file in a folder that does not exist fails the first print.
QString documentsFolder() {
    return PlatformPaths::outputFolder();
}

// What the dialog shows and proposes for each file output.
struct FileOutputKind {
    PrintDialog::Destination destination;
    const char* caption;
    const char* filter;
    const char* suffix;
    const char* proposedName; // in the proposed folder
    const char* settingName;  // what the user's settings call it
};

// clang-format off
const std::array<FileOutputKind, 3> fileOutputKinds{{
    {PrintDialog::Destination::PdfFile,      "Arquivo PDF",          "Arquivo PDF (*.pdf)",          "pdf",  "Report.pdf",        "PdfFile"},
    {PrintDialog::Destination::ArchiveFile,  "Arquivo de relatório", "Arquivo de relatório (*.raf)", "raf",  "ReportArchive.raf", "ArchiveFile"},
    {PrintDialog::Destination::WorkbookFile, "Planilha (XLSX)",      "Planilha (*.xlsx)",            "xlsx", "Relatorio.xlsx",    "WorkbookFile"},
}};
// clang-format on

const char* const printerSettingName = "Printer";

const FileOutputKind& kindOf(PrintDialog::Destination destination) {
    const auto found =
        std::find_if(fileOutputKinds.begin(), fileOutputKinds.end(),
                     [&](const FileOutputKind& kind) { return kind.destination == destination; });
    return found == fileOutputKinds.end() ? fileOutputKinds.front() : *found;
}

QString proposedFileName(const FileOutputKind& kind, const QString& folder) {
    return QDir(folder).filePath(QString::fromUtf8(kind.proposedName));
}

// The file name after switching to another file output: a name left empty or proposed for
// another output becomes this output's proposal; a name of the user's with another output's
// suffix keeps its folder and stem and takes this output's suffix; any other name stays.
QString switchedFileName(PrintDialog::Destination to, const QString& current, const QString& folder) {
    const FileOutputKind& target = kindOf(to);
    if (current.isEmpty()) {
        return proposedFileName(target, folder);
    }
    const QFileInfo file(current);
    for (const FileOutputKind& other : fileOutputKinds) {
        if (other.destination == to) {
            continue;
        }
        if (current == proposedFileName(other, folder)) {
            return proposedFileName(target, folder);
        }
        if (file.suffix().compare(QLatin1String(other.suffix), Qt::CaseInsensitive) == 0) {
            const QString stem = current.left(current.size() - file.suffix().size());
            return stem + QLatin1String(target.suffix);
        }
    }
    return current;
}

// The user's own settings of this module (on Linux ~/.config/KORVELIN/R208.conf, on Windows
// the registry under HKEY_CURRENT_USER\Software\KORVELIN\R208).
std::unique_ptr<QSettings> userSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("KORVELIN"), QStringLiteral("R208"));
    settings->beginGroup(QStringLiteral("PrintDialog"));
    return settings;
}

// What the user last chose in the dialog; empty when nothing (or nothing this build knows).
struct LastChoice {
    std::optional<PrintDialog::Destination> output;
    QString folder;
};

LastChoice lastChoice() {
    const std::unique_ptr<QSettings> settings = userSettings();
    LastChoice choice;
    const QString output = settings->value(QStringLiteral("Output")).toString();
    if (output == QLatin1String(printerSettingName)) {
        choice.output = PrintDialog::Destination::Printer;
    }
    for (const FileOutputKind& kind : fileOutputKinds) {
        if (output == QLatin1String(kind.settingName)) {
            choice.output = kind.destination;
        }
    }
    // A folder that has gone since is not proposed: the print would fail on it.
    const QString folder = settings->value(QStringLiteral("Folder")).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        choice.folder = folder;
    }
    return choice;
}

void rememberChoice(const PrintDialog::PrintSettings& chosen) {
    const std::unique_ptr<QSettings> settings = userSettings();
    if (chosen.destination == PrintDialog::Destination::Printer) {
        settings->setValue(QStringLiteral("Output"), QLatin1String(printerSettingName));
    } else {
        settings->setValue(QStringLiteral("Output"), QLatin1String(kindOf(chosen.destination).settingName));
        const QFileInfo file(chosen.fileName);
        if (!chosen.fileName.isEmpty()) {
            settings->setValue(QStringLiteral("Folder"), QDir::cleanPath(file.absolutePath()));
        }
    }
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
    // The report's own printer if it names one, else the system's default printer.
    settings.printerName = report.pageSetup().printerName.isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                                    : report.pageSetup().printerName;
    const LastChoice last = lastChoice();
    const std::vector<Destination> offered = fileOutputs(report);
    const bool lastOffered =
        last.output && std::find(offered.begin(), offered.end(), *last.output) != offered.end();
    if (lastOffered) {
        settings.destination = *last.output;
    } else if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        settings.destination = PrintSettings::Destination::PdfFile;
    }
    if (settings.destination != PrintSettings::Destination::Printer) {
        settings.fileName = proposedFileName(kindOf(settings.destination),
                                             last.folder.isEmpty() ? documentsFolder() : last.folder);
    }
    return settings;
}

std::vector<PrintDialog::Destination> PrintDialog::fileOutputs(const report::Report& report) {
    std::vector<Destination> outputs{Destination::PdfFile, Destination::ArchiveFile};
    if (report.hasWorkbookWriter()) {
        outputs.push_back(Destination::WorkbookFile);
    }
    return outputs;
}

std::optional<PrintDialog::PrintSettings> PrintDialog::ask(report::Report& report, QWidget* parent) {
    const int pageCount = report.pageCount();
    PrintSettings settings = proposedSettings(report);
    if (handler()) {
        if (!handler()(settings, pageCount)) {
            return std::nullopt;
        }
    } else {
        PrintDialog dialog(settings, pageCount, fileOutputs(report), parent);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        settings = dialog.settings();
    }
    rememberChoice(settings);
    return settings;
}

QString PrintDialog::defaultPdfFileName() {
    return proposedFileName(kindOf(Destination::PdfFile), documentsFolder());
}

QString PrintDialog::defaultArchiveFileName() {
    return proposedFileName(kindOf(Destination::ArchiveFile), documentsFolder());
}

QString PrintDialog::defaultWorkbookFileName() {
    return proposedFileName(kindOf(Destination::WorkbookFile), documentsFolder());
}

PrintDialog::PrintDialog(const PrintSettings& settings, int pageCount, QWidget* parent)
    : PrintDialog(settings, pageCount, {Destination::PdfFile, Destination::ArchiveFile}, parent) {}

PrintDialog::PrintDialog(const PrintSettings& settings, int pageCount, std::vector<Destination> fileOutputs,
                         QWidget* parent)
    : QDialog(parent)
    , destination_(new QComboBox(this))
    , fileName_(new QLineEdit(this))
    , browse_(new QPushButton(QStringLiteral("..."), this))
    , allPages_(new QRadioButton(QStringLiteral("Todas"), this))
    , pageRange_(new QRadioButton(QStringLiteral("Páginas"), this))
    , firstPage_(new QSpinBox(this))
    , lastPage_(new QSpinBox(this))
    , copies_(new QSpinBox(this))
    , fileOutputs_(std::move(fileOutputs)) {
    setWindowTitle(QStringLiteral("Imprimir"));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    printerCount_ = static_cast<int>(printers.size());
    destination_->addItems(printers);
    for (const Destination output : fileOutputs_) {
        destination_->addItem(QString::fromUtf8(kindOf(output).caption));
    }
    if (settings.destination == Destination::Printer) {
        // The printer named, else the system's default printer, else the first one.
        qsizetype printer = printers.indexOf(settings.printerName);
        if (printer < 0) {
            printer = printers.indexOf(QPrinterInfo::defaultPrinterName());
        }
        destination_->setCurrentIndex(std::max<int>(0, static_cast<int>(printer)));
    } else {
        // A file output this report does not offer falls back to the first one.
        const auto offered = std::find(fileOutputs_.begin(), fileOutputs_.end(), settings.destination);
        const auto position = offered == fileOutputs_.end() ? 0 : offered - fileOutputs_.begin();
        destination_->setCurrentIndex(printerCount_ + static_cast<int>(position));
    }
    proposeFileName(settings.fileName);
    // Switching outputs proposes names in the folder of the file proposed (the user's last).
    proposedFolder_ =
        settings.fileName.isEmpty() ? documentsFolder() : QFileInfo(settings.fileName).absolutePath();
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_);
    fileRow->addWidget(browse_);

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
    connect(browse_, &QPushButton::clicked, this, &PrintDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    destinationChanged();
}

std::optional<PrintDialog::Destination> PrintDialog::currentFileOutput() const {
    const int index = destination_->currentIndex() - printerCount_;
    if (index < 0 || index >= static_cast<int>(fileOutputs_.size())) {
        return std::nullopt;
    }
    return fileOutputs_[static_cast<std::size_t>(index)];
}

void PrintDialog::destinationChanged() {
    const std::optional<Destination> output = currentFileOutput();
    fileName_->setEnabled(output.has_value());
    browse_->setEnabled(output.has_value());
    // A workbook holds the report's rows, not its pages: no range, no copies.
    const bool paged = output != Destination::WorkbookFile;
    for (QWidget* pageChoice :
         std::initializer_list<QWidget*>{allPages_, pageRange_, firstPage_, lastPage_, copies_}) {
        pageChoice->setEnabled(paged);
    }
    if (output) {
        proposeFileName(switchedFileName(*output, fileName_->text(), proposedFolder_));
    }
}

void PrintDialog::browse() {
    const FileOutputKind& kind = kindOf(currentFileOutput().value_or(Destination::PdfFile));
    const QString chosen =
        QFileDialog::getSaveFileName(this, windowTitle(), fileName_->text(), QString::fromUtf8(kind.filter));
    if (!chosen.isEmpty()) {
        proposeFileName(chosen);
        confirmedFileName_ = chosen;
    }
}

void PrintDialog::proposeFileName(const QString& fileName) {
    fileName_->setText(fileName);
    // The whole name is read before printing to it: the box, and with it the dialog, is wide
    // enough for the name it proposes, within reason for a name typed very long.
    constexpr int widest = 720;
    fileName_->setMinimumWidth(std::min(ui::EditBoxWidth::toShow(*fileName_, fileName), widest));
}

QString PrintDialog::replaceQuestion(const QString& fileName) {
    return QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
        .arg(QDir::toNativeSeparators(fileName));
}

void PrintDialog::accept() {
    if (currentFileOutput()) {
        const QString fileName = fileName_->text().trimmed();
        const auto stayOnTheFileName = [this] {
            fileName_->setFocus();
            fileName_->selectAll();
        };
        if (fileName.isEmpty()) {
            ui::MessageBoxes::warning(this, QStringLiteral("Informe o nome do arquivo."));
            stayOnTheFileName();
            return;
        }
        try {
            report::OutputFile::checkWritable(fileName);
        } catch (const Error& error) {
            ui::MessageBoxes::warning(this, error.message());
            stayOnTheFileName();
            return;
        }
        const QFileInfo existing(fileName);
        if (existing.isFile() && fileName != confirmedFileName_ &&
            !ui::MessageBoxes::question(this, replaceQuestion(fileName))) {
            stayOnTheFileName();
            return;
        }
        fileName_->setText(fileName);
    }
    QDialog::accept();
}

PrintDialog::PrintSettings PrintDialog::settings() const {
    PrintSettings result;
    if (const std::optional<Destination> output = currentFileOutput()) {
        result.destination = *output;
        result.fileName = fileName_->text();
    } else {
        result.destination = Destination::Printer;
        result.printerName = destination_->currentText();
    }
    if (result.destination == Destination::WorkbookFile) {
        return result; // the whole report, once
    }
    result.firstPage = allPages_->isChecked() ? 1 : firstPage_->value();
    result.lastPage = allPages_->isChecked() ? 0 : lastPage_->value();
    result.copies = copies_->value();
    return result;
}

} // namespace r208::framework
