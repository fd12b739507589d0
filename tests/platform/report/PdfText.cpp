#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace {

constexpr double millimetresPerPoint = 25.4 / 72.0;

QString runPdfToText(const QString& pdfFile) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        throw std::runtime_error("pdftotext failed on " + pdfFile.toStdString());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

double attribute(const QString& line, const QString& name) {
    const QRegularExpression pattern(name + QStringLiteral("=\"([-0-9.]+)\""));
    return pattern.match(line).captured(1).toDouble();
}

QString unescaped(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QString toolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<PdfWord> readPdfWords(const QString& pdfFile) {
    std::vector<PdfWord> words;
    int page = 0;
    const QStringList lines = runPdfToText(pdfFile).split(QLatin1Char('\n'));
    static const QRegularExpression wordText(QStringLiteral(">([^<]*)</word>"));
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("<page "))) {
            ++page;
        } else if (line.contains(QLatin1String("<word "))) {
            const double xMin = attribute(line, QStringLiteral("xMin")) * millimetresPerPoint;
            const double yMin = attribute(line, QStringLiteral("yMin")) * millimetresPerPoint;
            const double xMax = attribute(line, QStringLiteral("xMax")) * millimetresPerPoint;
            const double yMax = attribute(line, QStringLiteral("yMax")) * millimetresPerPoint;
            words.push_back({page, unescaped(wordText.match(line).captured(1)),
                             QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax))});
        }
    }
    return words;
}

int pdfPageCount(const QString& pdfFile) {
    const QString text = runPdfToText(pdfFile);
    return static_cast<int>(text.count(QStringLiteral("<page ")));
}
