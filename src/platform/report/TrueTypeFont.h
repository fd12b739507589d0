#pragma once

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <vector>

namespace r208::report {

// The tables of a TrueType face that a PDF needs to describe and embed it, read through
// QRawFont, and the face cut down to the glyphs a document used. Glyph ids stay as they
// are in the subset, so a document can address its glyphs by their ids in the face.
class TrueTypeFont {
public:
    explicit TrueTypeFont(const QRawFont& font);

    // A face with TrueType outlines whose licence allows embedding.
    bool embeddable() const noexcept { return embeddable_; }
    // A face whose glyphs are pictures only (colour emoji): no outlines to draw them with.
    bool picturesOnly() const noexcept { return picturesOnly_; }
    int glyphCount() const noexcept { return glyphCount_; }
    int unitsPerEm() const noexcept { return unitsPerEm_; }
    // Advance of a glyph in font units.
    int advance(quint32 glyph) const;
    QString postScriptName() const { return postScriptName_; }
    // Bounding box of all glyphs, font units: xMin, yMin, xMax, yMax.
    const int* boundingBox() const noexcept { return bbox_; }
    int capHeight() const noexcept { return capHeight_; }
    double italicAngle() const noexcept { return italicAngle_; }
    int weightClass() const noexcept { return weightClass_; }
    bool italic() const noexcept { return italic_; }
    bool fixedPitch() const noexcept { return fixedPitch_; }

    // A face program holding only the glyphs marked in used (plus .notdef and the parts of
    // composite glyphs), at their ids; the other glyphs are empty.
    QByteArray subset(const std::vector<bool>& used) const;

    // A face program of glyphs without outlines, as wide as given (one em is 1000 units):
    // the glyphs of text that paints nothing.
    static QByteArray blankFace(const std::vector<quint16>& advances);

private:
    QByteArray glyph(quint32 id) const;
    void addComponents(quint32 id, std::vector<bool>& kept) const;
    void readNames(const QByteArray& name);

    QRawFont font_;
    bool embeddable_ = false;
    bool picturesOnly_ = false;
    int glyphCount_ = 0;
    int unitsPerEm_ = 1000;
    int bbox_[4] = {0, 0, 0, 0};
    int ascent_ = 0;
    int capHeight_ = 0;
    double italicAngle_ = 0;
    int weightClass_ = 400;
    bool italic_ = false;
    bool fixedPitch_ = false;
    bool longOffsets_ = false;
    QString postScriptName_;
    std::vector<quint16> advances_;
    QByteArray head_;
    QByteArray hhea_;
    QByteArray maxp_;
    QByteArray hmtx_;
    QByteArray loca_;
    QByteArray glyf_;
};

} // namespace r208::report
