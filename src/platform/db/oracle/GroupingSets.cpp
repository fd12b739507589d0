#include "platform/db/oracle/GroupingSets.h"

#include "platform/db/OracleError.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/oracle/SyntaxMatch.h"

#include <algorithm>

namespace r208::db::oracle {

// The cross product of the sets of a list of elements (GROUP BY a, ROLLUP(b) ...).
std::vector<GroupingSets::Set> GroupingSets::crossed(const std::vector<GroupItem>& items) {
    std::vector<Set> result{Set{}};
    for (const GroupItem& item : items) {
        std::vector<Set> next;
        for (const Set& left : result) {
            for (const Set& right : setsOf(item)) {
                Set joined = left;
                joined.insert(joined.end(), right.begin(), right.end());
                next.push_back(std::move(joined));
            }
        }
        result = std::move(next);
    }
    return result;
}

// One element's columns: ROLLUP(a, b) is (a, b), (a), (); CUBE(a, b) every subset; GROUPING
// SETS the union of its elements' sets; (a, b) one set of both.
std::vector<GroupingSets::Set> GroupingSets::setsOf(const GroupItem& item) {
    switch (item.kind) {
    case GroupItem::Kind::Expression:
        return {Set{item.expr}};
    case GroupItem::Kind::Empty:
        return {Set{}};
    case GroupItem::Kind::Composite:
        return crossed(item.items);
    case GroupItem::Kind::Rollup: {
        std::vector<Set> sets;
        for (size_t kept = item.items.size() + 1; kept-- > 0;) {
            sets.push_back(crossed(std::vector<GroupItem>(item.items.begin(),
                                                          item.items.begin() + static_cast<qsizetype>(kept)))
                               .front());
        }
        return sets;
    }
    case GroupItem::Kind::Cube: {
        std::vector<Set> sets;
        const size_t count = item.items.size();
        if (count > 12) {
            OracleError::raise(1000, QStringLiteral("too many elements in CUBE"));
        }
        for (size_t mask = (size_t{1} << count); mask-- > 0;) {
            std::vector<GroupItem> chosen;
            for (size_t i = 0; i < count; ++i) {
                if (mask & (size_t{1} << (count - 1 - i))) {
                    chosen.push_back(item.items[i]);
                }
            }
            sets.push_back(crossed(chosen).front());
        }
        return sets;
    }
    case GroupItem::Kind::Sets: {
        std::vector<Set> sets;
        for (const GroupItem& element : item.items) {
            const std::vector<Set> more = setsOf(element);
            sets.insert(sets.end(), more.begin(), more.end());
        }
        return sets;
    }
    }
    return {};
}

bool GroupingSets::contains(const Set& set, const ExprNode& expr) {
    return std::any_of(set.begin(), set.end(), [&](const Expr& e) { return SyntaxMatch::same(*e, expr); });
}

} // namespace r208::db::oracle
