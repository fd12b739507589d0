#include "platform/report/TrueTypeFont.h"

#include <QtEndian>
#include <algorithm>
#include <map>

namespace r208::report {

namespace {

quint16 u16(const QByteArray& table, qsizetype offset) {
    if (offset < 0 || offset + 2 > table.size()) {
        return 0;
    }
    return qFromBigEndian<quint16>(table.constData() + offset);
}

qint16 i16(const QByteArray& table, qsizetype offset) {
    return static_cast<qint16>(u16(table, offset));
}

quint32 u32(const QByteArray& table, qsizetype offset) {
    if (offset < 0 || offset + 4 > table.size()) {
        return 0;
    }
    return qFromBigEndian<quint32>(table.constData() + offset);
}

void put16(QByteArray& table, qsizetype offset, quint16 value) {
    if (offset + 2 <= table.size()) {
        qToBigEndian(value, table.data() + offset);
    }
}

void put32(QByteArray& table, qsizetype offset, quint32 value) {
    if (offset + 4 <= table.size()) {
        qToBigEndian(value, table.data() + offset);
    }
}

void append16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 checksum(const QByteArray& data) {
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4) {
        sum += u32(data, i);
    }
    if (whole < data.size()) {
        char tail[4] = {0, 0, 0, 0};
        std::copy(data.constData() + whole, data.constData() + data.size(), tail);
        sum += qFromBigEndian<quint32>(tail);
    }
    return sum;
}

// Embedding is refused only by a restricted licence that allows nothing better, or by a
// face that allows bitmaps alone.
bool licenceAllowsEmbedding(quint16 fsType) {
    const bool restricted = (fsType & 0x000F) == 0x0002;
    const bool bitmapOnly = (fsType & 0x0200) != 0;
    return !restricted && !bitmapOnly;
}

// The sfnt container around a set of tables, tags in order.
QByteArray assemble(const std::map<QByteArray, QByteArray>& tables) {
    const auto count = static_cast<quint16>(tables.size());
    quint16 power = 1;
    quint16 log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    append32(font, 0x00010000);
    append16(font, count);
    append16(font, static_cast<quint16>(power * 16));
    append16(font, log2);
    append16(font, static_cast<quint16>(count * 16 - power * 16));
    quint32 offset = 12 + 16u * count;
    QByteArray body;
    for (const auto& [tag, data] : tables) {
        font.append(tag.left(4).leftJustified(4, ' '));
        append32(font, checksum(data));
        append32(font, offset + static_cast<quint32>(body.size()));
        append32(font, static_cast<quint32>(data.size()));
        body.append(data);
        while (body.size() % 4 != 0) {
            body.append('\0');
        }
    }
    font.append(body);
    return font;
}

// Flags of a composite glyph's component records.
constexpr quint16 wordArguments = 0x0001;
constexpr quint16 oneScale = 0x0008;
constexpr quint16 moreComponents = 0x0020;
constexpr quint16 twoScales = 0x0040;
constexpr quint16 twoByTwo = 0x0080;
constexpr quint16 hasInstructions = 0x0100;

// Calls visit(offset, flags, glyph id) for each component of a composite glyph; returns
// where the records end (and the glyph's instructions, if any, begin).
template <typename Visit> qsizetype walkComponents(const QByteArray& glyph, Visit visit) {
    qsizetype at = 10;
    quint16 flags = 0;
    do {
        flags = u16(glyph, at);
        visit(at, flags, u16(glyph, at + 2));
        at += 4 + ((flags & wordArguments) ? 4 : 2);
        at += (flags & oneScale) ? 2 : (flags & twoScales) ? 4 : (flags & twoByTwo) ? 8 : 0;
    } while ((flags & moreComponents) && at + 4 <= glyph.size());
    return at;
}

// A glyph's outline without its hinting instructions (which call into the face's hinting
// programs, left out of a subset).
QByteArray withoutInstructions(const QByteArray& glyph) {
    if (glyph.size() < 12) {
        return glyph;
    }
    const qint16 contours = i16(glyph, 0);
    if (contours >= 0) {
        const qsizetype lengthAt = 10 + 2 * qsizetype(contours);
        const quint16 length = u16(glyph, lengthAt);
        if (length == 0 || lengthAt + 2 + length > glyph.size()) {
            return glyph;
        }
        QByteArray plain = glyph;
        put16(plain, lengthAt, 0);
        plain.remove(lengthAt + 2, length);
        return plain;
    }
    qsizetype last = 0;
    quint16 lastFlags = 0;
    const qsizetype end = walkComponents(glyph, [&](qsizetype at, quint16 flags, quint16) {
        last = at;
        lastFlags = flags;
    });
    if (!(lastFlags & hasInstructions) || end > glyph.size()) {
        return glyph;
    }
    QByteArray plain = glyph.left(end);
    put16(plain, last, static_cast<quint16>(lastFlags & ~hasInstructions));
    return plain;
}

} // namespace

TrueTypeFont::TrueTypeFont(const QRawFont& font)
    : font_(font) {
    head_ = font.fontTable("head");
    hhea_ = font.fontTable("hhea");
    maxp_ = font.fontTable("maxp");
    hmtx_ = font.fontTable("hmtx");
    loca_ = font.fontTable("loca");
    glyf_ = font.fontTable("glyf");
    const QByteArray os2 = font.fontTable("OS/2");
    const QByteArray post = font.fontTable("post");

    glyphCount_ = u16(maxp_, 4);
    unitsPerEm_ = std::max<int>(u16(head_, 18), 16);
    for (int i = 0; i < 4; ++i) {
        bbox_[i] = i16(head_, 36 + 2 * i);
    }
    longOffsets_ = i16(head_, 50) == 1;
    ascent_ = i16(hhea_, 4);
    italic_ = (u16(head_, 44) & 0x2) != 0;
    if (os2.size() >= 78) {
        weightClass_ = u16(os2, 4);
        italic_ = italic_ || (u16(os2, 62) & 0x1) != 0;
    }
    capHeight_ = os2.size() >= 90 && u16(os2, 0) >= 2 ? i16(os2, 88) : ascent_;
    italicAngle_ = static_cast<qint32>(u32(post, 4)) / 65536.0;
    fixedPitch_ = u32(post, 12) != 0;

    const int metrics = std::min<int>(u16(hhea_, 34), glyphCount_);
    advances_.resize(glyphCount_);
    for (int id = 0; id < glyphCount_; ++id) {
        advances_[id] = metrics > 0 ? u16(hmtx_, 4 * std::min(id, metrics - 1)) : 0;
    }
    const qsizetype locaEntries = loca_.size() / (longOffsets_ ? 4 : 2);
    embeddable_ = glyphCount_ > 0 && !glyf_.isEmpty() && head_.size() >= 54 && hhea_.size() >= 36 &&
                  locaEntries > glyphCount_ && (os2.size() < 10 || licenceAllowsEmbedding(u16(os2, 8)));
    picturesOnly_ = glyf_.isEmpty() && font.fontTable("CFF ").isEmpty() && font.fontTable("CFF2").isEmpty() &&
                    (!font.fontTable("CBDT").isEmpty() || !font.fontTable("sbix").isEmpty() ||
                     !font.fontTable("EBDT").isEmpty());
    readNames(font.fontTable("name"));
}

void TrueTypeFont::readNames(const QByteArray& name) {
    const quint16 count = u16(name, 2);
    const quint16 strings = u16(name, 4);
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        if (u16(name, record + 6) != 6) {
            continue;
        }
        const quint16 platform = u16(name, record);
        const quint16 length = u16(name, record + 8);
        const qsizetype start = strings + qsizetype(u16(name, record + 10));
        if (start + length > name.size()) {
            continue;
        }
        if (platform == 3 || platform == 0) {
            QString text;
            for (qsizetype at = start; at + 1 < start + length; at += 2) {
                text.append(QChar(u16(name, at)));
            }
            postScriptName_ = text;
            return;
        }
        if (platform == 1) {
            postScriptName_ = QString::fromLatin1(name.constData() + start, length);
        }
    }
    if (postScriptName_.isEmpty() && !head_.isEmpty()) {
        postScriptName_ = font_.familyName() + QLatin1Char('-') + font_.styleName();
    }
}

int TrueTypeFont::advance(quint32 glyph) const {
    return glyph < advances_.size() ? advances_[glyph] : 0;
}

QByteArray TrueTypeFont::glyph(quint32 id) const {
    if (static_cast<int>(id) >= glyphCount_) {
        return {};
    }
    const quint32 start = longOffsets_ ? u32(loca_, 4 * qsizetype(id)) : 2u * u16(loca_, 2 * qsizetype(id));
    const quint32 end =
        longOffsets_ ? u32(loca_, 4 * qsizetype(id + 1)) : 2u * u16(loca_, 2 * qsizetype(id + 1));
    if (end <= start || end > static_cast<quint32>(glyf_.size())) {
        return {};
    }
    return glyf_.mid(start, end - start);
}

void TrueTypeFont::addComponents(quint32 id, std::vector<bool>& kept) const {
    const QByteArray data = glyph(id);
    if (data.size() < 10 || i16(data, 0) >= 0) {
        return;
    }
    walkComponents(data, [&](qsizetype, quint16, quint16 component) {
        if (component < kept.size() && !kept[component]) {
            kept[component] = true;
            addComponents(component, kept);
        }
    });
}

QByteArray TrueTypeFont::subset(const std::vector<bool>& used) const {
    std::vector<bool> kept(glyphCount_, false);
    kept[0] = true;
    for (std::size_t id = 0; id < used.size() && id < kept.size(); ++id) {
        if (used[id] && !kept[id]) {
            kept[id] = true;
            addComponents(static_cast<quint32>(id), kept);
        }
    }
    int count = glyphCount_;
    while (count > 1 && !kept[count - 1]) {
        --count;
    }

    const int metrics = std::max<int>(std::min<int>(u16(hhea_, 34), glyphCount_), 1);
    QByteArray glyf;
    QByteArray loca;
    QByteArray hmtx;
    for (int id = 0; id < count; ++id) {
        append32(loca, static_cast<quint32>(glyf.size()));
        if (!kept[id]) {
            append32(hmtx, 0);
            continue;
        }
        glyf.append(withoutInstructions(glyph(id)));
        while (glyf.size() % 4 != 0) {
            glyf.append('\0');
        }
        append16(hmtx, advances_[id]);
        append16(hmtx, id < metrics ? u16(hmtx_, 4 * id + 2) : u16(hmtx_, 4 * metrics + 2 * (id - metrics)));
    }
    append32(loca, static_cast<quint32>(glyf.size()));

    QByteArray head = head_;
    put32(head, 8, 0);
    put16(head, 50, 1); // long offsets in loca
    QByteArray hhea = hhea_;
    put16(hhea, 34, static_cast<quint16>(count));
    QByteArray maxp = maxp_;
    put16(maxp, 4, static_cast<quint16>(count));

    // No hinting programs: PDF readers scale outlines themselves, and without them the
    // subset is a fraction of the size.
    std::map<QByteArray, QByteArray> tables{{"head", head}, {"hhea", hhea}, {"maxp", maxp},
                                            {"hmtx", hmtx}, {"loca", loca}, {"glyf", glyf}};
    QByteArray font = assemble(tables);
    // The whole file sums to the magic number with head's adjustment in place.
    const auto headEntry = std::distance(tables.begin(), tables.find("head"));
    const quint32 headOffset = u32(font, 12 + 16 * headEntry + 8);
    put32(font, headOffset + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

} // namespace r208::report

namespace r208::report {

QByteArray TrueTypeFont::blankFace(const std::vector<quint16>& advances) {
    const auto count = static_cast<quint16>(std::clamp<std::size_t>(advances.size(), 1, 0xFFFF));
    const quint16 width = advances.empty() ? 0 : *std::max_element(advances.begin(), advances.end());
    QByteArray head;
    append32(head, 0x00010000); // version
    append32(head, 0x00010000); // font revision
    append32(head, 0);          // checksum adjustment, set below
    append32(head, 0x5F0F3CF5); // magic number
    append16(head, 0x000B);     // baseline at y 0, left side bearing at x 0, integer scaling
    append16(head, 1000);       // units per em
    head.append(16, '\0');      // created and modified
    for (const qint16 bound : {qint16(0), qint16(-200), qint16(width), qint16(800)}) {
        append16(head, static_cast<quint16>(bound));
    }
    append16(head, 0); // style
    append16(head, 8); // smallest readable size
    append16(head, 2); // glyphs left to right
    append16(head, 1); // long offsets in loca
    append16(head, 0); // glyph data format
    QByteArray hhea;
    append32(hhea, 0x00010000);
    for (const qint16 value : {qint16(800), qint16(-200), qint16(0)}) { // ascender, descender, line gap
        append16(hhea, static_cast<quint16>(value));
    }
    append16(hhea, width); // widest advance
    hhea.append(6, '\0');  // side bearings and extent
    append16(hhea, 1);     // caret upright
    hhea.append(14, '\0'); // caret run and offset, reserved, metric data format
    append16(hhea, count); // advances given, one per glyph
    QByteArray maxp;
    append32(maxp, 0x00010000);
    append16(maxp, count);
    maxp.append(8, '\0');  // points and contours, plain and composite
    append16(maxp, 2);     // zones
    maxp.append(16, '\0'); // twilight points, storage, definitions, stack, instructions, components
    QByteArray hmtx;
    for (int id = 0; id < count; ++id) {
        append16(hmtx, id < static_cast<int>(advances.size()) ? advances[id] : 0);
        append16(hmtx, 0);
    }
    const QByteArray loca(4 * (qsizetype(count) + 1), '\0');
    std::map<QByteArray, QByteArray> tables{{"head", head}, {"hhea", hhea}, {"maxp", maxp},
                                            {"hmtx", hmtx}, {"loca", loca}, {"glyf", QByteArray()}};
    QByteArray font = assemble(tables);
    const auto headEntry = std::distance(tables.begin(), tables.find("head"));
    const quint32 headOffset = u32(font, 12 + 16 * headEntry + 8);
    put32(font, headOffset + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

} // namespace r208::report
