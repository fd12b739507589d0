#pragma once

#include "platform/report/TrueTypeFont.h"

#include <QByteArray>
#include <QRawFont>
#include <map>
#include <vector>

namespace r208::report {

class PdfObjectWriter;

// One face of a PDF document: the glyphs its pages used, written at the end as a composite
// font addressing glyphs by their ids (Identity-H), its program cut down to those glyphs,
// and a map from glyphs back to characters so that the text can be searched and copied.
class PdfFont {
public:
    PdfFont(const QRawFont& font, QByteArray resourceName);

    bool embeddable() const noexcept { return face_.embeddable(); }
    const QByteArray& resourceName() const noexcept { return resourceName_; }
    // The Type 0 font's object; given to embeddable faces only, which alone are written.
    int objectNumber() const noexcept { return objectNumber_; }
    void setObjectNumber(int number) noexcept { objectNumber_ = number; }
    const TrueTypeFont& face() const noexcept { return face_; }
    // The glyph's advance in thousandths of the text size, as the document states it.
    double width(quint32 glyph) const { return glyph < widths_.size() ? widths_[glyph] : 0.0; }
    void use(quint32 glyph) {
        if (glyph < used_.size()) {
            used_[glyph] = true;
        }
    }
    // Whether the glyph reads back as that character: it does when the document showed it for
    // that character before, or for none (it is noted for it now). A glyph shown for two
    // characters (a face may draw a space and a no-break space alike) reads as the first.
    bool readsAs(quint32 glyph, char32_t character) {
        if (glyph >= characterOf_.size() || glyph == 0) {
            return false;
        }
        char32_t& noted = characterOf_[glyph];
        if (noted == 0) {
            noted = character;
        }
        return noted == character;
    }
    void write(PdfObjectWriter& writer) const;

private:
    QByteArray subsetName() const;
    QByteArray widthArray() const;
    QByteArray descriptor(const QByteArray& name, int fontFile) const;
    void mapCharacters(char32_t first, char32_t last, std::map<quint32, char32_t>& characterOf) const;
    QByteArray toUnicodeMap() const;

    QRawFont font_;
    TrueTypeFont face_;
    QByteArray resourceName_;
    int objectNumber_ = 0;
    std::vector<bool> used_;
    std::vector<double> widths_;
    std::vector<char32_t> characterOf_; // 0: no text showed the glyph for a known character
};

} // namespace r208::report
