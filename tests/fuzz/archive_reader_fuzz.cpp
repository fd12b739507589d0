// libFuzzer target: the report archive reader, then the viewer's paint path and the PDF
// writer over what it read (an opened archive can be saved as PDF). A file either opens as
// a report or raises an IoError; nothing crashes, hangs, leaks or trips a sanitizer, however
// the file was damaged.
//
// The first input byte says which layer the rest of the input replaces, so that the
// fuzzer reaches past the checksum:
//   0: the whole file;
//   1: the compressed payload (header and SHA-256 are made to fit);
//   2: the payload before compression (compressed, header and SHA-256 made to fit).

#include "platform/core/IoError.h"
#include "platform/report/ArchiveFormat.h"
#include "platform/report/ArchiveReader.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QByteArray withHeader(const QByteArray& payload) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.writeRawData(r208::report::ArchiveFormat::magic().constData(), 8);
    out << r208::report::ArchiveFormat::version << quint64(payload.size());
    const QByteArray hash = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    out.writeRawData(hash.constData(), hash.size());
    return bytes + payload;
}

QByteArray fileBytes(const uint8_t* data, size_t size) {
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        return rest;
    case 1:
        return withHeader(rest);
    default:
        return withHeader(qCompress(rest, 1));
    }
}

QString scratchFolder() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("r208-archive-fuzz-%1").arg(getpid()));
}

void removeScratchFolder() {
    QDir(scratchFolder()).removeRecursively();
}

const QString& scratchFile() {
    static const QString name = [] {
        QDir().mkpath(scratchFolder());
        std::atexit(removeScratchFolder);
        return QDir(scratchFolder()).filePath(QStringLiteral("input.raf"));
    }();
    return name;
}

QString scratchPdf() {
    return QDir(scratchFolder()).filePath(QStringLiteral("output.pdf"));
}

// What the viewer does with an opened archive: paint its pages (a few, small).
void paintPages(r208::report::Report& report) {
    const r208::report::Document& document = report.document();
    const int pages = std::min(report.pageCount(), 3);
    QImage image(64, 90, QImage::Format_ARGB32_Premultiplied);
    for (int number = 1; number <= pages; ++number) {
        QPainter painter(&image);
        r208::report::PageRenderer renderer(document, r208::report::PageRenderer::scaleFor(8.0));
        renderer.paint(painter, report.page(number));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    {
        QFile file(scratchFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fileBytes(data, size)) < 0) {
            std::abort();
        }
    }
    try {
        const std::unique_ptr<r208::report::Report> report = r208::report::ArchiveReader::read(scratchFile());
        paintPages(*report);
        r208::report::PdfDevice::write(*report, scratchPdf(), 1, 3);
    } catch (const r208::IoError&) {
    }
    return 0;
}
