#pragma once

#include "platform/db/oracle/SyntaxTree.h"

#include <vector>

namespace r208::db::oracle {

// The grouping sets a GROUP BY list stands for: ROLLUP(a, b) is (a, b), (a), (); CUBE(a, b)
// every subset; GROUPING SETS the union of its elements' sets; a list the cross product of its
// elements' sets (GROUP BY a, ROLLUP(b) is (a, b), (a)). Duplicates stay, as Oracle keeps them.
class GroupingSets {
public:
    using Set = std::vector<Expr>;

    static std::vector<Set> crossed(const std::vector<GroupItem>& items);
    static std::vector<Set> setsOf(const GroupItem& item);
    static bool contains(const Set& set, const ExprNode& expr);
};

} // namespace r208::db::oracle
