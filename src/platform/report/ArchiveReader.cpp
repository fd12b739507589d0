#include "platform/report/ArchiveReader.h"

#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"
#include "platform/report/ArchiveFormat.h"
#include "platform/report/Report.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QtEndian>
#include <cerrno>

namespace r208::report {

namespace {

constexpr int largestTable = 0xFFFF;

[[noreturn]] void damaged(const QString& fileName) {
    throw IoError(QStringLiteral("O arquivo de relatório \"%1\" está danificado").arg(fileName));
}

class PayloadParser {
public:
    PayloadParser(const QByteArray& payload, QString fileName)
        : in_(payload)
        , fileName_(std::move(fileName))
        , size_(payload.size()) {
        in_.setVersion(QDataStream::Qt_6_0);
    }

    std::unique_ptr<Report> parse() {
        PageSetup setup = readSetup();
        Micrometres width = 0;
        Micrometres height = 0;
        in_ >> width >> height;
        check(width > 0 && height > 0);
        Document document(width, height);
        readFonts(document);
        readImages(document);
        const quint32 pages = count(8);
        for (quint32 i = 0; i < pages; ++i) {
            document.addPage(readPage(document));
        }
        check(in_.atEnd());
        return Report::fromDocument(std::move(document), setup);
    }

private:
    void check(bool condition) {
        if (!condition || in_.status() != QDataStream::Ok) {
            damaged(fileName_);
        }
    }

    // A count read from the file, refused when the rest of the payload cannot hold that
    // many entries of at least minimumEntrySize bytes.
    quint32 count(int minimumEntrySize) {
        quint32 value = 0;
        in_ >> value;
        check(true);
        const qint64 remaining = size_ - in_.device()->pos();
        check(qint64(value) * minimumEntrySize <= remaining);
        return value;
    }

    PageSetup readSetup() {
        PageSetup setup;
        qint32 paper = 0;
        qint32 orientation = 0;
        in_ >> paper >> orientation >> setup.marginLeft >> setup.marginTop >> setup.marginRight >>
            setup.marginBottom >> setup.printerName >> setup.binName >> setup.jobName;
        check(paper >= 0 && paper <= QPageSize::LastPageSize && (orientation == 0 || orientation == 1));
        setup.paperSize = static_cast<QPageSize::PageSizeId>(paper);
        setup.orientation = static_cast<QPageLayout::Orientation>(orientation);
        return setup;
    }

    void readFonts(Document& document) {
        const quint32 fonts = count(4);
        check(fonts <= largestTable);
        for (quint32 i = 0; i < fonts; ++i) {
            ReportFont font;
            in_ >> font.family >> font.pointSize >> font.bold >> font.italic;
            check(font.pointSize > 0 && font.pointSize < 1000);
            document.fontIndex(font);
        }
        check(document.fonts().size() == fonts);
    }

    void readImages(Document& document) {
        const quint32 images = count(4);
        check(images <= largestTable);
        for (quint32 i = 0; i < images; ++i) {
            QByteArray png;
            in_ >> png;
            check(true);
            QImage image;
            check(image.loadFromData(png, "PNG"));
            document.imageIndex(image);
        }
    }

    std::shared_ptr<Page> readPage(const Document& document) {
        qint32 number = 0;
        in_ >> number;
        auto page = std::make_shared<Page>(number);
        const quint32 commands = count(40);
        page->reserve(commands);
        for (quint32 i = 0; i < commands; ++i) {
            page->add(readCommand(document));
        }
        return page;
    }

    DrawCommand readCommand(const Document& document) {
        DrawCommand c;
        quint8 kind = 0;
        quint32 color = 0;
        quint32 penColor = 0;
        in_ >> kind >> c.clip >> c.resource >> color >> penColor >> c.penWidth >> c.box.left >> c.box.top >>
            c.box.width >> c.box.height >> c.x >> c.baseline >> c.text;
        check(kind <= quint8(DrawCommand::Kind::Image));
        c.kind = static_cast<DrawCommand::Kind>(kind);
        c.color = color;
        c.penColor = penColor;
        if (c.kind == DrawCommand::Kind::Text) {
            check(c.resource < document.fonts().size());
        } else if (c.kind == DrawCommand::Kind::Image) {
            check(c.resource < document.images().size());
        }
        check(c.box.width >= 0 && c.box.height >= 0 && c.penWidth >= 0);
        return c;
    }

    QDataStream in_;
    QString fileName_;
    qint64 size_;
};

// The compressed payload starts with the length it unpacks to, and the reader reserves that
// much memory before unpacking. zlib never packs more than 1032 bytes into one, so a larger
// length is a lie (a damaged or forged file) that would reserve up to 4 GB for nothing.
bool plausibleUncompressedSize(const QByteArray& payload) {
    constexpr quint64 largestZlibRatio = 1032;
    constexpr quint64 zlibFraming = 64;
    if (payload.size() < 4) {
        return false;
    }
    const quint64 claimed = qFromBigEndian<quint32>(payload.constData());
    return claimed <= quint64(payload.size() - 4) * largestZlibRatio + zlibFraming;
}

QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        const int cause = errno;
        throw IoError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                          .arg(fileName, SystemErrorText::ofFile(file, cause)));
    }
    return file.readAll();
}

QByteArray verifiedPayload(const QByteArray& bytes, const QString& fileName) {
    if (bytes.size() < ArchiveFormat::headerSize || !bytes.startsWith(ArchiveFormat::magic())) {
        throw IoError(QStringLiteral("O arquivo \"%1\" não é um arquivo de relatório").arg(fileName));
    }
    QDataStream in(bytes);
    in.skipRawData(8);
    quint32 version = 0;
    quint64 length = 0;
    in >> version >> length;
    if (version != ArchiveFormat::version) {
        throw IoError(
            QStringLiteral("O arquivo de relatório \"%1\" tem a versão %2, que este programa não lê")
                .arg(fileName)
                .arg(version));
    }
    const QByteArray payload = bytes.mid(ArchiveFormat::headerSize);
    const QByteArray hash =
        bytes.mid(ArchiveFormat::headerSize - ArchiveFormat::hashSize, ArchiveFormat::hashSize);
    if (quint64(payload.size()) != length ||
        QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != hash) {
        damaged(fileName);
    }
    if (!plausibleUncompressedSize(payload)) {
        damaged(fileName);
    }
    const QByteArray raw = qUncompress(payload);
    if (raw.isEmpty()) {
        damaged(fileName);
    }
    return raw;
}

} // namespace

std::unique_ptr<Report> ArchiveReader::read(const QString& fileName) {
    const QByteArray raw = verifiedPayload(readAll(fileName), fileName);
    return PayloadParser(raw, fileName).parse();
}

} // namespace r208::report
