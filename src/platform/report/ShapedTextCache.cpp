#include "platform/report/ShapedTextCache.h"

#include "platform/core/Error.h"

#include <QHashFunctions>
#include <QRawFont>
#include <QTextLayout>
#include <limits>

namespace r208::report {

namespace {

// Characters no installed face covers come back in a run of Qt's stand-in engine, which has
// no face behind it (asking it for its family even crashes). Such a run is drawn with the
// line's own face instead, each character as that face's missing-glyph box where Qt put it,
// so every output draws the same boxes and none meets a face that is not there.
bool hasFace(const QRawFont& font) {
    return font.isValid() && !font.fontTable("head").isEmpty();
}

QRawFont lineFace(const QList<QGlyphRun>& runs, const QFont& font, QPaintDevice* device) {
    QRawFont face = QRawFont::fromFont(device ? QFont(font, device) : font);
    if (hasFace(face)) {
        return face;
    }
    for (const QGlyphRun& run : runs) {
        if (hasFace(run.rawFont())) {
            return run.rawFont();
        }
    }
    return {};
}

} // namespace

std::size_t ShapedTextCache::KeyHash::operator()(const Key& key) const noexcept {
    return qHash(key.text, key.slot);
}

ShapedTextCache::ShapedTextCache(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)) {}

void ShapedTextCache::setFont(quint16 slot, const QFont& font, QPaintDevice* device) {
    if (fonts_.size() <= slot) {
        fonts_.resize(slot + 1u);
    }
    Font& target = fonts_[slot];
    target.font = font;
    target.device = device;
    target.metrics =
        device ? std::make_unique<QFontMetricsF>(font, device) : std::make_unique<QFontMetricsF>(font);
    // Texts shaped with the font this slot had before must not be handed out for the new one.
    std::erase_if(recent_, [slot](const auto& item) { return item.first.slot == slot; });
    std::erase_if(older_, [slot](const auto& item) { return item.first.slot == slot; });
}

bool ShapedTextCache::hasFont(quint16 slot) const {
    return slot < fonts_.size() && fonts_[slot].metrics;
}

const ShapedTextCache::Font& ShapedTextCache::font(quint16 slot) const {
    if (!hasFont(slot)) {
        throw Error(QStringLiteral("Fonte %1 não registrada para medição").arg(slot));
    }
    return fonts_[slot];
}

const QFontMetricsF& ShapedTextCache::fontMetrics(quint16 slot) const {
    return *font(slot).metrics;
}

ShapedTextCache::Entry* ShapedTextCache::find(const Key& key) {
    if (auto found = recent_.find(key); found != recent_.end()) {
        return &found->second;
    }
    auto kept = older_.extract(key);
    if (kept.empty()) {
        return nullptr;
    }
    makeRoom();
    return &recent_.insert(std::move(kept)).position->second;
}

void ShapedTextCache::makeRoom() {
    if (recent_.size() >= capacity_) {
        older_ = std::move(recent_);
        recent_.clear();
    }
}

ShapedTextCache::Entry& ShapedTextCache::insert(Key key, Entry entry) {
    makeRoom();
    return recent_.emplace(std::move(key), std::move(entry)).first->second;
}

double ShapedTextCache::advance(quint16 slot, const QString& text) {
    Key key{slot, text};
    if (const Entry* found = find(key)) {
        return found->advance;
    }
    // Measuring alone is cheaper than shaping into glyph runs: a line the wrapper only
    // tries gets no glyphs.
    Entry fresh;
    fresh.advance = font(slot).metrics->horizontalAdvance(text);
    return insert(std::move(key), std::move(fresh)).advance;
}

std::shared_ptr<const ShapedText> ShapedTextCache::shape(quint16 slot, const QString& text) {
    Key key{slot, text};
    Entry* found = find(key);
    if (found && found->shaped) {
        return found->shaped;
    }
    auto shaped = glyphsOf(font(slot), text);
    if (found) {
        found->shaped = shaped;
    } else {
        insert(std::move(key), Entry{shaped->advance, shaped});
    }
    return shaped;
}

std::shared_ptr<ShapedText> ShapedTextCache::glyphsOf(const Font& font, const QString& text) {
    auto shaped = std::make_shared<ShapedText>();
    if (text.isEmpty()) {
        return shaped;
    }
    QTextLayout layout(text, font.font, font.device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::numeric_limits<int>::max()); // clamped to the widest a line can be
    line.setPosition({0, 0});
    layout.endLayout();
    // The same figure as QFontMetricsF::horizontalAdvance, trailing spaces included.
    shaped->advance = line.horizontalAdvance();
    // Glyph positions come relative to the line's top; the runs are drawn from the baseline.
    const QPointF toBaseline(0, -line.ascent());
    const QList<QGlyphRun> runs = layout.glyphRuns();
    shaped->runs.reserve(runs.size());
    QRawFont standIn;
    for (QGlyphRun run : runs) {
        if (!hasFace(run.rawFont())) {
            if (!hasFace(standIn)) {
                standIn = lineFace(runs, font.font, font.device);
            }
            if (!hasFace(standIn)) {
                continue; // no face at all to draw with: nothing can be drawn
            }
            run.setRawFont(standIn);
            run.setGlyphIndexes(QList<quint32>(run.glyphIndexes().size(), 0));
        }
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions) {
            position += toBaseline;
        }
        run.setPositions(positions);
        shaped->runs.push_back(std::move(run));
    }
    return shaped;
}

} // namespace r208::report
