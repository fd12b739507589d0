#include "platform/report/Page.h"

#include <QHashFunctions>
#include <unordered_map>

namespace r208::report {

namespace {

struct RuleKey {
    Micrometres left;
    Micrometres width;
    QRgb color;
    Micrometres top;
    bool operator==(const RuleKey&) const = default;
};

struct RuleKeyHash {
    std::size_t operator()(const RuleKey& key) const noexcept {
        return qHashMulti(0, key.left, key.width, key.color, key.top);
    }
};

bool isVerticalStrip(const DrawCommand& command) {
    return command.kind == DrawCommand::Kind::FillRect && command.box.height > command.box.width;
}

} // namespace

void Page::joinRules() {
    // Maps (column, colour, bottom edge) to the strip that ends there.
    std::unordered_map<RuleKey, std::size_t, RuleKeyHash> openEnds;
    std::vector<bool> removed(commands_.size(), false);
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        DrawCommand& strip = commands_[i];
        if (!isVerticalStrip(strip)) {
            continue;
        }
        const RuleKey startKey{strip.box.left, strip.box.width, strip.color, strip.box.top};
        auto found = openEnds.find(startKey);
        if (found == openEnds.end()) {
            openEnds.emplace(RuleKey{strip.box.left, strip.box.width, strip.color, strip.box.bottom()}, i);
            continue;
        }
        // The strip's entry moves to its new bottom edge in its own node: a page of ruled rows
        // moves one per rule and row.
        auto open = openEnds.extract(found);
        DrawCommand& grown = commands_[open.mapped()];
        grown.box.height += strip.box.height;
        removed[i] = true;
        open.key().top = grown.box.bottom();
        openEnds.insert(std::move(open));
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (!removed[i]) {
            if (kept != i) {
                commands_[kept] = std::move(commands_[i]);
            }
            ++kept;
        }
    }
    commands_.resize(kept);
}

std::vector<const DrawCommand*> Page::texts() const {
    std::vector<const DrawCommand*> result;
    for (const DrawCommand& command : commands_) {
        if (command.kind == DrawCommand::Kind::Text) {
            result.push_back(&command);
        }
    }
    return result;
}

} // namespace r208::report
