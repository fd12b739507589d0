#include "platform/report/PdfTextLayer.h"

#include "platform/report/PdfObjectWriter.h"
#include "platform/report/PdfSyntax.h"
#include "platform/report/TrueTypeFont.h"

#include <QChar>
#include <algorithm>
#include <cmath>

namespace r208::report {

namespace {

constexpr std::size_t mostGlyphs = 0xFFFF;

} // namespace

PdfTextLayer::PdfTextLayer(QByteArray resourceName)
    : resourceName_(std::move(resourceName))
    , characterOf_(1, 0)
    , widths_(1, 0) {}

quint16 PdfTextLayer::glyph(char32_t character, double width) {
    const auto found = glyphOf_.find(character);
    if (found != glyphOf_.end()) {
        return found->second;
    }
    if (characterOf_.size() >= mostGlyphs) {
        return 0; // a document of more than 65,534 different characters reads the rest as nothing
    }
    const auto id = static_cast<quint16>(characterOf_.size());
    characterOf_.push_back(character);
    widths_.push_back(static_cast<quint16>(std::clamp(std::lround(width), 0L, 4000L)));
    glyphOf_.emplace(character, id);
    return id;
}

QByteArray PdfTextLayer::widthArray() const {
    QByteArray widths("[1 [");
    for (std::size_t glyph = 1; glyph < widths_.size(); ++glyph) {
        widths.append(QByteArray::number(widths_[glyph])).append(' ');
    }
    widths.append("]]");
    return widths;
}

QByteArray PdfTextLayer::toUnicodeMap() const {
    std::map<quint32, char32_t> characterOf;
    for (std::size_t glyph = 1; glyph < characterOf_.size(); ++glyph) {
        characterOf.emplace(static_cast<quint32>(glyph), characterOf_[glyph]);
    }
    return PdfSyntax::toUnicodeMap(characterOf);
}

void PdfTextLayer::write(PdfObjectWriter& writer) const {
    // Named as a subset: the program holds the glyphs this document used, and only them.
    const QByteArray name = "RTEXTL+R208-TextLayer";
    const int cidFont = writer.reserve();
    const int descriptor = writer.reserve();
    const int fontFile = writer.reserve();
    const int toUnicode = writer.reserve();
    writer.object(objectNumber_, "<</Type /Font /Subtype /Type0 /BaseFont /" + name +
                                     " /Encoding /Identity-H /DescendantFonts [" +
                                     QByteArray::number(cidFont) + " 0 R] /ToUnicode " +
                                     QByteArray::number(toUnicode) + " 0 R>>");
    writer.object(cidFont, "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                               " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                               " /FontDescriptor " +
                               QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /DW 0 /W " +
                               widthArray() + ">>");
    writer.object(descriptor, "<</Type /FontDescriptor /FontName /" + name +
                                  " /Flags 32 /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800 "
                                  "/Descent -200 /CapHeight 700 /StemV 80"
                                  " /FontFile2 " +
                                  QByteArray::number(fontFile) + " 0 R>>");
    const QByteArray program = TrueTypeFont::blankFace(widths_);
    writer.stream(fontFile, " /Length1 " + QByteArray::number(program.size()), program);
    writer.stream(toUnicode, {}, toUnicodeMap());
}

} // namespace r208::report
