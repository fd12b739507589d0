#include "platform/report/PdfFont.h"

#include "platform/report/PdfObjectWriter.h"
#include "platform/report/PdfSyntax.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace r208::report {

namespace {} // namespace

PdfFont::PdfFont(const QRawFont& font, QByteArray resourceName)
    : font_(font)
    , face_(font)
    , resourceName_(std::move(resourceName))
    , used_(face_.glyphCount(), false)
    , widths_(face_.glyphCount(), 0.0)
    , characterOf_(face_.glyphCount(), 0) {
    // Rounded as they are written, so that a reader placing glyph after glyph lands where
    // the writer counted on.
    for (int glyph = 0; glyph < face_.glyphCount(); ++glyph) {
        widths_[glyph] = std::round(face_.advance(glyph) * 1000000.0 / face_.unitsPerEm()) / 1000.0;
    }
}

QByteArray PdfFont::subsetName() const {
    // Six capitals that change with the glyphs kept, as a subset's name must carry.
    quint32 hash = 2166136261u;
    for (std::size_t glyph = 0; glyph < used_.size(); ++glyph) {
        if (used_[glyph]) {
            hash = (hash ^ static_cast<quint32>(glyph)) * 16777619u;
        }
    }
    QByteArray tag;
    for (int i = 0; i < 6; ++i) {
        tag.append(static_cast<char>('A' + hash % 26));
        hash /= 26;
    }
    return tag + '+' + PdfSyntax::safeName(face_.postScriptName(), "Font");
}

QByteArray PdfFont::widthArray() const {
    QByteArray widths("[");
    std::size_t glyph = 0;
    while (glyph < used_.size()) {
        if (!used_[glyph]) {
            ++glyph;
            continue;
        }
        widths.append(QByteArray::number(static_cast<qulonglong>(glyph))).append(" [");
        for (; glyph < used_.size() && used_[glyph]; ++glyph) {
            PdfSyntax::appendNumber(widths, widths_[glyph]);
            widths.append(' ');
        }
        widths.chop(1);
        widths.append("] ");
    }
    widths.append(']');
    return widths;
}

QByteArray PdfFont::descriptor(const QByteArray& name, int fontFile) const {
    const double toThousandths = 1000.0 / face_.unitsPerEm();
    const auto scaled = [&](int value) { return PdfSyntax::number(std::round(value * toThousandths)); };
    int flags = 32; // non-symbolic
    if (face_.fixedPitch()) {
        flags |= 1;
    }
    if (face_.italic()) {
        flags |= 64;
    }
    const int* box = face_.boundingBox();
    QByteArray out("<</Type /FontDescriptor /FontName /");
    out.append(name).append(" /Flags ").append(QByteArray::number(flags));
    out.append(" /FontBBox [").append(scaled(box[0])).append(' ').append(scaled(box[1])).append(' ');
    out.append(scaled(box[2])).append(' ').append(scaled(box[3])).append(']');
    out.append(" /ItalicAngle ").append(PdfSyntax::number(face_.italicAngle()));
    // The ascent and descent the layout measured with, so that a reader's text boxes are the
    // layout's.
    const double perPixel = font_.pixelSize() > 0 ? 1000.0 / font_.pixelSize() : 0.0;
    out.append(" /Ascent ").append(PdfSyntax::number(std::round(font_.ascent() * perPixel)));
    out.append(" /Descent ").append(PdfSyntax::number(-std::round(font_.descent() * perPixel)));
    out.append(" /CapHeight ").append(scaled(face_.capHeight()));
    out.append(" /StemV ").append(QByteArray::number(face_.weightClass() >= 600 ? 120 : 80));
    out.append(" /FontFile2 ").append(QByteArray::number(fontFile)).append(" 0 R>>");
    return out;
}

void PdfFont::mapCharacters(char32_t first, char32_t last, std::map<quint32, char32_t>& characterOf) const {
    QList<QChar> units;
    std::vector<char32_t> codes;
    for (char32_t code = first; code <= last; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        codes.push_back(code);
        if (QChar::requiresSurrogates(code)) {
            units.append(QChar(QChar::highSurrogate(code)));
            units.append(QChar(QChar::lowSurrogate(code)));
        } else {
            units.append(QChar(static_cast<char16_t>(code)));
        }
    }
    // One glyph comes back per character, a surrogate pair counting as one.
    QList<quint32> glyphs(units.size());
    int glyphCount = static_cast<int>(glyphs.size());
    if (!font_.glyphIndexesForChars(units.constData(), static_cast<int>(units.size()), glyphs.data(),
                                    &glyphCount)) {
        return;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(glyphCount) && i < codes.size(); ++i) {
        const quint32 glyph = glyphs[static_cast<qsizetype>(i)];
        if (glyph != 0 && glyph < used_.size() && used_[glyph]) {
            characterOf.emplace(glyph, codes[i]);
        }
    }
}

QByteArray PdfFont::toUnicodeMap() const {
    // Each glyph goes to the character the text it showed had there. A glyph drawn without
    // its text (a caller handing over bare glyphs) goes to the first character the face's own
    // character map draws with it: that map is read backwards only then, and the planes
    // beyond the first only for glyphs the first does not reach (symbols, historic scripts).
    std::map<quint32, char32_t> characterOf;
    std::size_t unknown = 0;
    for (std::size_t glyph = 1; glyph < used_.size(); ++glyph) {
        if (!used_[glyph]) {
            continue;
        }
        if (characterOf_[glyph] != 0) {
            characterOf.emplace(static_cast<quint32>(glyph), characterOf_[glyph]);
        } else {
            ++unknown;
        }
    }
    if (unknown > 0) {
        const std::size_t wanted = characterOf.size() + unknown;
        mapCharacters(0x20, 0xFFFD, characterOf);
        if (characterOf.size() < wanted) {
            mapCharacters(0x10000, 0x2FFFF, characterOf);
        }
    }
    return PdfSyntax::toUnicodeMap(characterOf);
}

void PdfFont::write(PdfObjectWriter& writer) const {
    const QByteArray name = subsetName();
    const int cidFont = writer.reserve();
    const int descriptorObject = writer.reserve();
    const int fontFile = writer.reserve();
    const int toUnicode = writer.reserve();
    QByteArray type0("<</Type /Font /Subtype /Type0 /BaseFont /");
    type0.append(name).append(" /Encoding /Identity-H /DescendantFonts [");
    type0.append(QByteArray::number(cidFont)).append(" 0 R] /ToUnicode ");
    type0.append(QByteArray::number(toUnicode)).append(" 0 R>>");
    writer.object(objectNumber_, type0);

    QByteArray cid("<</Type /Font /Subtype /CIDFontType2 /BaseFont /");
    cid.append(name).append(" /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>");
    cid.append(" /FontDescriptor ").append(QByteArray::number(descriptorObject)).append(" 0 R");
    cid.append(" /CIDToGIDMap /Identity /W ").append(widthArray()).append(">>");
    writer.object(cidFont, cid);
    writer.object(descriptorObject, descriptor(name, fontFile));

    const QByteArray program = face_.subset(used_);
    writer.stream(fontFile, " /Length1 " + QByteArray::number(program.size()), program);
    writer.stream(toUnicode, {}, toUnicodeMap());
}

} // namespace r208::report
