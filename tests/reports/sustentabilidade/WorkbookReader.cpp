#include "WorkbookReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <stdexcept>
#include <zlib.h>

namespace {

[[noreturn]] void fail(const QString& why) {
    throw std::runtime_error(why.toStdString());
}

quint32 little(const QByteArray& bytes, qsizetype at, int size) {
    if (at < 0 || at + size > bytes.size()) {
        fail(QStringLiteral("zip: field past the end"));
    }
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    }
    return value;
}

// A text as a spreadsheet reads it: characters XML cannot hold are written _xHHHH_.
QString unescapedText(const QString& text) {
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto match = escape.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        out += text.mid(from, found.capturedStart() - from);
        out += QChar(static_cast<char16_t>(found.captured(1).toUShort(nullptr, 16)));
        from = found.capturedEnd();
    }
    return out + text.mid(from);
}

QByteArray inflated(const QByteArray& deflated, qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        fail(QStringLiteral("zip: inflateInit2"));
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (status != Z_STREAM_END || stream.total_out != static_cast<uLong>(size)) {
        fail(QStringLiteral("zip: damaged deflate stream"));
    }
    return out;
}

int rowOf(const QString& reference) {
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        ++i;
    }
    return reference.mid(i).toInt();
}

} // namespace

const WorkbookReader::Cell& WorkbookReader::Sheet::at(const QString& reference) const {
    const auto found = cells.constFind(reference);
    if (found == cells.constEnd()) {
        fail(QStringLiteral("no cell %1").arg(reference));
    }
    return *found;
}

WorkbookReader::WorkbookReader(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot open %1").arg(fileName));
    }
    readContainer(file.readAll());
    QXmlStreamReader workbook(part(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == QLatin1String("sheet")) {
            sheetNames_ << workbook.attributes().value(QLatin1String("name")).toString();
        }
    }
    readSharedStrings();
    readNumberFormats();
}

void WorkbookReader::readContainer(const QByteArray& zip) {
    const qsizetype end = zip.lastIndexOf(QByteArray::fromHex("504b0506"));
    if (end < 0) {
        fail(QStringLiteral("zip: no end of central directory"));
    }
    const quint32 entries = little(zip, end + 10, 2);
    qsizetype at = little(zip, end + 16, 4);
    for (quint32 i = 0; i < entries; ++i) {
        if (little(zip, at, 4) != 0x02014b50) {
            fail(QStringLiteral("zip: bad central directory entry"));
        }
        const quint32 method = little(zip, at + 10, 2);
        const quint32 compressed = little(zip, at + 20, 4);
        const quint32 size = little(zip, at + 24, 4);
        const quint32 nameLength = little(zip, at + 28, 2);
        const quint32 extra = little(zip, at + 30, 2);
        const quint32 comment = little(zip, at + 32, 2);
        const quint32 local = little(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype data = local + 30 + little(zip, local + 26, 2) + little(zip, local + 28, 2);
        const QByteArray stored = zip.mid(data, compressed);
        parts_[name] = method == 0 ? stored : inflated(stored, size);
        at += 46 + nameLength + extra + comment;
    }
}

QByteArray WorkbookReader::part(const QString& name) const {
    const auto found = parts_.constFind(name);
    if (found == parts_.constEnd()) {
        fail(QStringLiteral("no part %1").arg(name));
    }
    return *found;
}

void WorkbookReader::readSharedStrings() {
    if (!parts_.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        return;
    }
    QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            current.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("t")) {
            current += unescapedText(xml.readElementText());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            sharedStrings_ << current;
        }
    }
}

void WorkbookReader::readNumberFormats() {
    static const QMap<int, QString> builtIn{{0, QStringLiteral("General")}, {1, QStringLiteral("0")}};
    QMap<int, QString> formats = builtIn;
    QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml")));
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt")) {
            formats[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
                xml.attributes().value(QLatin1String("formatCode")).toString();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        } else if (inCellFormats && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            cellFormats_ << formats.value(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                          QStringLiteral("builtin"));
        }
    }
}

WorkbookReader::Sheet WorkbookReader::sheet(const QString& name) const {
    const qsizetype index = sheetNames_.indexOf(name);
    if (index < 0) {
        fail(QStringLiteral("no sheet %1").arg(name));
    }
    QXmlStreamReader xml(part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(index + 1)));
    Sheet sheet;
    Cell* cell = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("c")) {
            const QString reference = attributes.value(QLatin1String("r")).toString();
            cell = &sheet.cells[reference];
            cell->type = attributes.hasAttribute(QLatin1String("t"))
                             ? attributes.value(QLatin1String("t")).toString()
                             : QStringLiteral("n");
            cell->numberFormat =
                cellFormats_.value(attributes.value(QLatin1String("s")).toInt(), QStringLiteral("General"));
            sheet.lastRow = std::max(sheet.lastRow, rowOf(reference));
        } else if (xml.name() == QLatin1String("v") && cell != nullptr) {
            const QString value = xml.readElementText();
            if (cell->type == QLatin1String("s")) {
                cell->type = QStringLiteral("str");
                cell->text = sharedStrings_.value(value.toInt());
            } else {
                cell->text = value;
                cell->number = value.toDouble();
            }
        } else if (xml.name() == QLatin1String("t") && cell != nullptr) {
            cell->type = QStringLiteral("str"); // an inline string
            cell->text += unescapedText(xml.readElementText());
        } else if (xml.name() == QLatin1String("f") && cell != nullptr) {
            cell->formula = xml.readElementText();
        } else if (xml.name() == QLatin1String("pane") &&
                   attributes.value(QLatin1String("state")) == QLatin1String("frozen")) {
            sheet.frozenTopLeftCell = attributes.value(QLatin1String("topLeftCell")).toString();
        } else if (xml.name() == QLatin1String("autoFilter")) {
            sheet.autoFilter = attributes.value(QLatin1String("ref")).toString();
        } else if (xml.name() == QLatin1String("col")) {
            const int first = attributes.value(QLatin1String("min")).toInt();
            const int last = attributes.value(QLatin1String("max")).toInt();
            for (int column = first; column <= last; ++column) {
                sheet.widths[column] = attributes.value(QLatin1String("width")).toDouble();
            }
        }
    }
    if (xml.hasError()) {
        fail(QStringLiteral("sheet %1: %2").arg(name, xml.errorString()));
    }
    return sheet;
}
