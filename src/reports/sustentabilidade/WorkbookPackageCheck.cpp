/*
 * Reads a written workbook back from disk and checks that it is a complete zip package. The
 * directory at the end of the file is located first and gives the list of parts; each part is then
 * unpacked in chunks and compared with the size and CRC recorded there. XML parts must also end by
 * closing their root element. The first mismatch throws an IoError that carries the name shown to
 * the user, not the name of the file being read, so a normal return means that each part passed.
 */
#include "reports/sustentabilidade/WorkbookPackageCheck.h"

#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"

#include <QByteArray>
#include <QFile>

#include <zlib.h>

#include <cerrno>
#include <vector>

namespace r208::sustentabilidade {

namespace {

constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
// These sizes cover only the fixed fields; names, extra fields and comments of variable length
// follow them.
constexpr int endOfDirectorySize = 22;
constexpr int directoryEntrySize = 46;
constexpr int localHeaderSize = 30;
constexpr qint64 chunkSize = 1 << 16;
// Bytes kept from each end of an unpacked part, enough to compare its first and last tags without
// holding the whole part in memory.
constexpr int keptEdge = 512;

// Zip numbers are stored lowest byte first, so the loop runs from the last byte down: 50 4b 03 04
// gives 0x04034b50. The caller makes sure that at + width lies within the bytes, and width is at
// most 4.
quint32 little(const QByteArray& bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    }
    return value;
}

// One entry of the zip directory. Sizes and CRC are taken from there because a local header may
// leave them at zero when the writer did not know them in advance.
struct Part {
    QByteArray name;
    quint32 method = 0;
    quint32 crc = 0;
    quint32 packedSize = 0;
    quint32 size = 0;
    quint32 headerOffset = 0;
};

class PackageReader {
public:
    PackageReader(const QString& fileName, const QString& shownName)
        : file_(fileName)
        , shownName_(shownName) {
        // Cleared so that a stale code from an earlier call cannot be reported as the reason.
        errno = 0;
        if (!file_.open(QIODevice::ReadOnly)) {
            fail(SystemErrorText::ofFile(file_, errno));
        }
    }

    std::vector<Part> parts() {
        const qint64 size = file_.size();
        // The end record may be followed by a comment of up to 65535 bytes, so it starts within
        // the last 65557 bytes of the file.
        const qint64 tailSize = std::min<qint64>(size, endOfDirectorySize + 0xffff);
        const QByteArray tail = readAt(size - tailSize, tailSize);
        // The search starts at the last place a whole record fits and moves backwards. A file of
        // 10 bytes gives -12 and is reported as damaged at once.
        qsizetype end = tail.size() - endOfDirectorySize;
        while (end >= 0 && little(tail, end, 4) != endOfDirectorySignature) {
            --end;
        }
        if (end < 0) {
            damaged();
        }
        const quint32 count = little(tail, end + 10, 2);
        const quint32 directorySize = little(tail, end + 12, 4);
        const quint32 directoryOffset = little(tail, end + 16, 4);
        const QByteArray directory = readAt(directoryOffset, directorySize);
        std::vector<Part> parts;
        qsizetype at = 0;
        for (quint32 i = 0; i < count; ++i) {
            // The bounds test comes first, since little() reads without checking the range.
            if (at + directoryEntrySize > directory.size() ||
                little(directory, at, 4) != directoryEntrySignature) {
                damaged();
            }
            Part part;
            part.method = little(directory, at + 10, 2);
            part.crc = little(directory, at + 16, 4);
            part.packedSize = little(directory, at + 20, 4);
            part.size = little(directory, at + 24, 4);
            const quint32 nameSize = little(directory, at + 28, 2);
            const quint32 extraSize = little(directory, at + 30, 2);
            const quint32 commentSize = little(directory, at + 32, 2);
            part.headerOffset = little(directory, at + 42, 4);
            part.name = directory.mid(at + directoryEntrySize, nameSize);
            // Steps over the variable fields to the next entry: a name of 15 bytes with no extra
            // field or comment advances by 61.
            at += directoryEntrySize + nameSize + extraSize + commentSize;
            parts.push_back(part);
        }
        return parts;
    }

    void verify(const Part& part) {
        const QByteArray header = readAt(part.headerOffset, localHeaderSize);
        if (little(header, 0, 4) != localHeaderSignature) {
            damaged();
        }
        // The lengths come from the local header, whose extra field can differ from the
        // directory's. For a part at offset 0 with a name of 19 bytes and no extra field, the data
        // starts at 49.
        qint64 position = part.headerOffset + localHeaderSize + little(header, 26, 2) + little(header, 28, 2);
        z_stream stream{};
        if (part.method != Z_DEFLATED && part.method != 0) {
            damaged();
        }
        // Negative window bits select raw deflate data, which is how zip stores it, without the
        // zlib header and checksum.
        if (part.method == Z_DEFLATED && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            damaged();
        }
        Unpacked unpacked;
        qint64 left = part.packedSize;
        std::vector<char> output(chunkSize);
        int status = Z_OK;
        // A deflate stream that is cut short also leaves this loop, once its packed bytes run out;
        // the size and CRC comparison below then catches it.
        while (left > 0 && status != Z_STREAM_END) {
            const QByteArray packed = readAt(position, std::min(left, chunkSize));
            position += packed.size();
            left -= packed.size();
            if (part.method == 0) {
                unpacked.add(packed.constData(), packed.size());
                continue;
            }
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
            stream.avail_in = static_cast<uInt>(packed.size());
            // A full output buffer can mean that more output is pending for the same input, so
            // inflate runs again until it leaves room. If nothing was pending, that extra call
            // returns Z_BUF_ERROR, which is therefore not treated as damage.
            do {
                stream.next_out = reinterpret_cast<Bytef*>(output.data());
                stream.avail_out = static_cast<uInt>(output.size());
                status = inflate(&stream, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                    // The stream's memory is released by hand, because the exception skips the
                    // inflateEnd after the loop.
                    inflateEnd(&stream);
                    damaged();
                }
                unpacked.add(output.data(), static_cast<qint64>(output.size() - stream.avail_out));
            } while (stream.avail_out == 0 && status != Z_STREAM_END);
        }
        if (part.method == Z_DEFLATED) {
            inflateEnd(&stream);
        }
        if (unpacked.size != part.size || unpacked.crc != part.crc) {
            damaged();
        }
        // A document cut off before it was packed still matches its own size and CRC, so its text
        // has to be looked at as well.
        if ((part.name.endsWith(".xml") || part.name.endsWith(".rels")) && !unpacked.endsItsRoot()) {
            damaged();
        }
    }

private:
    // What a part unpacks to, of which only the edges are kept.
    struct Unpacked {
        qint64 size = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        QByteArray head;
        QByteArray tail;

        void add(const char* data, qint64 count) {
            if (count <= 0) {
                return;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(count));
            size += count;
            if (head.size() < keptEdge) {
                head.append(data, std::min<qint64>(count, keptEdge - head.size()));
            }
            tail.append(data, count);
            // Only the newest bytes stay: 300 held plus 65536 added makes 65836, of which the
            // first 65324 are dropped.
            if (tail.size() > keptEdge) {
                tail.remove(0, tail.size() - keptEdge);
            }
        }

        // The document's last tag closes the element its first one opened.
        bool endsItsRoot() const {
            qsizetype at = 0;
            // Skips the XML declaration, comments and a document type to reach the first real
            // element. Stepping past each rejected "<" makes the next search move on.
            while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() &&
                   (head.at(at + 1) == '?' || head.at(at + 1) == '!')) {
                ++at;
            }
            if (at < 0) {
                // An empty part, or one without a tag in its kept head, counts as incomplete.
                return false;
            }
            qsizetype nameEnd = at + 1;
            while (nameEnd < head.size() && !QByteArrayView(" \t\r\n/>").contains(head.at(nameEnd))) {
                ++nameEnd;
            }
            // The name stops before any attribute, so a root of <workbook xmlns="..."> must be
            // closed by </workbook>. Trimming the tail allows a final line break.
            const QByteArray closing = "</" + head.mid(at + 1, nameEnd - at - 1) + ">";
            return tail.trimmed().endsWith(closing);
        }
    };

    QByteArray readAt(qint64 position, qint64 size) {
        errno = 0;
        if (position < 0 || !file_.seek(position)) {
            damaged();
        }
        const QByteArray bytes = file_.read(size);
        if (bytes.size() != size) {
            // A short read has two causes: a device error, reported with the system's reason, or a
            // file that simply ends too early, reported as damage.
            if (file_.error() != QFileDevice::NoError) {
                fail(SystemErrorText::ofFile(file_, errno));
            }
            damaged();
        }
        return bytes;
    }

    [[noreturn]] void damaged() const {
        fail(QStringLiteral("a planilha gravada saiu incompleta (falta de espaço no disco ao gravá-la?)"));
    }

    [[noreturn]] void fail(const QString& reason) const {
        // Both values go into a single arg call, so a "%2" inside the file name is not taken for
        // the placeholder of the reason.
        throw IoError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(shownName_, reason));
    }

    QFile file_;
    QString shownName_;
};

} // namespace

void WorkbookPackageCheck::verify(const QString& fileName, const QString& shownName) {
    PackageReader reader(fileName, shownName);
    const std::vector<Part> parts = reader.parts();
    // A directory with a count of zero is well formed and passes parts(), so an empty package has
    // to be refused here.
    if (parts.empty()) {
        throw IoError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": a planilha gravada está vazia")
                .arg(shownName));
    }
    for (const Part& part : parts) {
        reader.verify(part);
    }
}

} // namespace r208::sustentabilidade
