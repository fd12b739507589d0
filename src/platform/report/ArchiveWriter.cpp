#include "platform/report/ArchiveWriter.h"

#include "platform/core/IoError.h"
#include "platform/report/ArchiveFormat.h"
#include "platform/report/OutputFile.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>

namespace r208::report {

namespace {

void writeSetup(QDataStream& out, const PageSetup& setup, const Document& document) {
    out << qint32(setup.paperSize) << qint32(setup.orientation) << setup.marginLeft << setup.marginTop
        << setup.marginRight << setup.marginBottom << setup.printerName << setup.binName << setup.jobName
        << document.paperWidth() << document.paperHeight();
}

void writeResources(QDataStream& out, const Document& document) {
    out << quint32(document.fonts().size());
    for (const ReportFont& font : document.fonts()) {
        out << font.family << font.pointSize << font.bold << font.italic;
    }
    out << quint32(document.images().size());
    for (const QImage& image : document.images()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        out << png;
    }
}

void writePage(QDataStream& out, const Page& page) {
    out << qint32(page.number()) << quint32(page.commands().size());
    for (const DrawCommand& c : page.commands()) {
        out << quint8(c.kind) << c.clip << c.resource << quint32(c.color) << quint32(c.penColor) << c.penWidth
            << c.box.left << c.box.top << c.box.width << c.box.height << c.x << c.baseline << c.text;
    }
}

QByteArray header(const QByteArray& payload) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData(ArchiveFormat::magic().constData(), 8);
    out << ArchiveFormat::version << quint64(payload.size());
    const QByteArray hash = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    out.writeRawData(hash.constData(), hash.size());
    return bytes;
}

} // namespace

void ArchiveWriter::write(Report& report, const QString& fileName, int firstPage, int lastPage) {
    if (fileName.isEmpty()) {
        throw IoError(QStringLiteral("Nenhum arquivo de relatório foi indicado"));
    }
    const int count = report.pageCount();
    const int first = std::max(firstPage, 1);
    const int last = lastPage > 0 ? std::min(lastPage, count) : count;
    const Document& document = report.document();

    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        writeSetup(out, report.pageSetup(), document);
        writeResources(out, document);
        out << quint32(std::max(0, last - first + 1));
        for (int number = first; number <= last; ++number) {
            writePage(out, document.page(number));
            report.reportProgress(Report::Stage::Writing, number - first + 1, last - first + 1);
        }
    }
    const QByteArray payload = qCompress(raw, 6);

    OutputFile file(fileName);
    file.open();
    file.write(header(payload));
    file.write(payload);
    file.commit();
}

} // namespace r208::report
