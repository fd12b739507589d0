#pragma once

#include "reports/supplierchecks/RestrictionList.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace r208::supplierchecks {

// Finds a supplier on the restriction lists. A full CPF or CNPJ matches by its characters, a CAR
// ignoring letter case, dots and blanks; a masked CPF matches a producer whose document has the
// same digits in the places the list shows and whose name equals the list's name, ignoring
// letter case, accents and repeated blanks.
class RestrictionMatcher {
public:
    enum class Field { Document, Car };

    struct Match {
        const RestrictionList* list;
        const RestrictionList::Entry* entry;
        Field field;
    };

    explicit RestrictionMatcher(std::vector<RestrictionList> lists);
    RestrictionMatcher(const RestrictionMatcher&) = delete;
    RestrictionMatcher& operator=(const RestrictionMatcher&) = delete;

    const std::vector<RestrictionList>& lists() const { return lists_; }
    bool empty() const { return entryCount_ == 0; }

    // The entries a report row's supplier matches: document matches first, then CAR matches,
    // each in the lists' order and their lines' order.
    std::vector<Match> matches(const QString& document, const QString& producerName,
                               const QString& car) const;

private:
    struct EntryRef {
        std::uint32_t list;
        std::uint32_t entry;
    };
    // The places a mask hides, as a bit per position, and the document length it applies to.
    struct Mask {
        std::uint32_t hidden;
        std::size_t length;
        std::unordered_multimap<std::string, EntryRef> byVisible;
    };

    void index(std::uint32_t list, std::uint32_t entry);
    static std::uint32_t hiddenPlaces(const std::string& document);
    static std::string visiblePart(std::string_view document, std::uint32_t hidden);
    const RestrictionList::Entry& entryOf(const EntryRef& ref) const {
        return lists_[ref.list].entries()[ref.entry];
    }
    void collect(const std::unordered_multimap<std::string_view, EntryRef>& index, std::string_view key,
                 Field field, std::vector<Match>& found) const;

    std::vector<RestrictionList> lists_;
    std::unordered_multimap<std::string_view, EntryRef> byDocument_;
    std::unordered_multimap<std::string_view, EntryRef> byCar_;
    std::vector<Mask> masks_;
    std::size_t entryCount_ = 0;
};

} // namespace r208::supplierchecks
