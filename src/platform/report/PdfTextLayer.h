#pragma once

#include <QByteArray>
#include <map>
#include <vector>

namespace r208::report {

class PdfObjectWriter;

// The face of a PDF document's invisible text: one blank glyph per character, each mapped
// back to its character. Text whose glyphs cannot say what they show (drawn as outlines or
// pictures, or shaped into glyphs that stand for no one character each) is written again in
// this face, whose glyphs paint nothing, over where it was drawn, so that readers find, copy and search it
// as written. Each glyph is as wide as its character first showed.
class PdfTextLayer {
public:
    explicit PdfTextLayer(QByteArray resourceName);

    const QByteArray& resourceName() const noexcept { return resourceName_; }
    int objectNumber() const noexcept { return objectNumber_; }
    void setObjectNumber(int number) noexcept { objectNumber_ = number; }
    // The glyph that stands for the character, given one on first use, as wide as width
    // (thousandths of the text size) then.
    quint16 glyph(char32_t character, double width);
    void write(PdfObjectWriter& writer) const;

private:
    QByteArray widthArray() const;
    QByteArray toUnicodeMap() const;

    QByteArray resourceName_;
    int objectNumber_ = 0;
    std::map<char32_t, quint16> glyphOf_;
    std::vector<char32_t> characterOf_; // by glyph; glyph 0 stands for nothing
    std::vector<quint16> widths_;       // by glyph, thousandths of the text size
};

} // namespace r208::report
