/*
 * Indexes the entries of the lists once, at construction, and then looks suppliers up without
 * walking the lists again. Whole documents and CARs go into hash multimaps; masked documents go
 * into one table per mask, keyed by the characters the mask leaves visible. A lookup first brings
 * its input to the MatchText form the entries are kept in, then collects document matches and
 * after them CAR matches. Keys and returned matches point into lists_, so a match must not be used
 * after its matcher is gone.
 */
#include "reports/supplierchecks/RestrictionMatcher.h"

#include "reports/supplierchecks/MatchText.h"

#include <algorithm>

namespace r208::supplierchecks {

RestrictionMatcher::RestrictionMatcher(std::vector<RestrictionList> lists)
    : lists_(std::move(lists)) {
    for (std::uint32_t list = 0; list < lists_.size(); ++list) {
        const auto& entries = lists_[list].entries();
        entryCount_ += entries.size();
        // Room for the case that every entry has a whole document; it saves rehashing while the
        // list is indexed.
        byDocument_.reserve(byDocument_.size() + entries.size());
        for (std::uint32_t entry = 0; entry < entries.size(); ++entry) {
            index(list, entry);
        }
    }
}

// Sets bit i for a '*' at position i: "***982247**" hides places 0, 1, 2, 9 and 10, which gives 1
// + 2 + 4 + 512 + 1024 = 1543. The 32 bits limit this to documents of at most 32 characters.
std::uint32_t RestrictionMatcher::hiddenPlaces(const std::string& document) {
    std::uint32_t hidden = 0;
    for (std::size_t i = 0; i < document.size(); ++i) {
        hidden |= document[i] == '*' ? 1U << i : 0U;
    }
    return hidden;
}

// Drops the hidden places and closes the gaps: "52998224725" with 1543 gives "982247", the same
// key that the entry "***982247**" is stored under.
std::string RestrictionMatcher::visiblePart(std::string_view document, std::uint32_t hidden) {
    std::string visible;
    visible.reserve(document.size());
    for (std::size_t i = 0; i < document.size(); ++i) {
        if ((hidden & (1U << i)) == 0) {
            visible.push_back(document[i]);
        }
    }
    return visible;
}

// Keys are views of the entries' own texts: the lists are not changed after this.
void RestrictionMatcher::index(std::uint32_t list, std::uint32_t entry) {
    const RestrictionList::Entry& item = lists_[list].entries()[entry];
    const EntryRef ref{list, entry};
    if (!item.document.empty()) {
        if (!item.isMasked()) {
            byDocument_.emplace(std::string_view(item.document), ref);
        } else {
            const std::uint32_t hidden = hiddenPlaces(item.document);
            // The length belongs to the mask, since equal bits can come from documents of
            // different lengths.
            auto mask = std::find_if(masks_.begin(), masks_.end(), [&](const Mask& m) {
                return m.hidden == hidden && m.length == item.document.size();
            });
            if (mask == masks_.end()) {
                masks_.push_back({hidden, item.document.size(), {}});
                // Taken afresh because push_back may move the vector and invalidate the old
                // iterator.
                mask = masks_.end() - 1;
            }
            // This key is a string of its own: the visible part exists nowhere in the entry, so a
            // view would dangle.
            mask->byVisible.emplace(visiblePart(item.document, hidden), ref);
        }
    }
    // An entry with both a document and a CAR is indexed twice and can match one supplier once by
    // each field.
    if (!item.car.empty()) {
        byCar_.emplace(std::string_view(item.car), ref);
    }
}

void RestrictionMatcher::collect(const std::unordered_multimap<std::string_view, EntryRef>& index,
                                 std::string_view key, Field field, std::vector<Match>& found) const {
    const auto [first, last] = index.equal_range(key);
    // Only what this call adds is sorted, so matches already in found keep their place.
    const std::size_t start = found.size();
    for (auto it = first; it != last; ++it) {
        found.push_back({&lists_[it->second.list], &entryOf(it->second), field});
    }
    // A multimap keeps no order among equal keys; the lists' order and their lines' do.
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(start), found.end(),
              [](const Match& a, const Match& b) {
                  // Comparing the pointers gives the lists' order because the lists lie side by
                  // side in one vector.
                  return a.list != b.list ? a.list < b.list : a.entry->line < b.entry->line;
              });
}

std::vector<RestrictionMatcher::Match>
RestrictionMatcher::matches(const QString& document, const QString& producerName, const QString& car) const {
    std::vector<Match> found;
    if (entryCount_ == 0) {
        return found;
    }
    const std::string documentKey = MatchText::document(document);
    if (!documentKey.empty()) {
        collect(byDocument_, documentKey, Field::Document, found);
        std::string nameKey;
        const std::size_t start = found.size();
        const bool masked = documentKey.find('*') != std::string::npos;
        for (const Mask& mask : masks_) {
            // A document that is itself masked cannot be compared place by place, and a mask fits
            // only documents of its own length.
            if (masked || mask.length != documentKey.size()) {
                continue;
            }
            const auto [first, last] = mask.byVisible.equal_range(visiblePart(documentKey, mask.hidden));
            for (auto it = first; it != last; ++it) {
                // The name is normalized only once an entry has the same visible digits, which
                // spares the work for most lookups without a candidate.
                if (nameKey.empty()) {
                    nameKey = MatchText::name(producerName);
                }
                const RestrictionList::Entry& entry = entryOf(it->second);
                // An empty name confirms nothing, not even against an entry whose name is empty
                // too.
                if (!nameKey.empty() && entry.name == nameKey) {
                    found.push_back({&lists_[it->second.list], &entry, Field::Document});
                }
            }
        }
        // The walk goes mask by mask, which can mix the lists, so these matches are ordered by
        // list and line as in collect.
        std::sort(found.begin() + static_cast<std::ptrdiff_t>(start), found.end(),
                  [](const Match& a, const Match& b) {
                      return a.list != b.list ? a.list < b.list : a.entry->line < b.entry->line;
                  });
    }
    const std::string carKey = MatchText::car(car);
    if (!carKey.empty()) {
        collect(byCar_, carKey, Field::Car, found);
    }
    return found;
}

} // namespace r208::supplierchecks
