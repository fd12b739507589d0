#pragma once

#include "platform/db/oracle/NameSet.h"
#include "platform/db/oracle/SchemaColumns.h"

#include <QString>
#include <memory>
#include <vector>

namespace r208::db::oracle {

// A table or inline view of a FROM list as expressions see it: the name its columns are
// qualified with, the text that qualifies them in SQLite, and its columns (nullptr when
// unknown).
struct Source {
    QString key;
    QString qualifier;
    std::shared_ptr<const ColumnList> columns;
    bool usingJoin = false;  // joined with USING, which merges the shared columns
    bool starByName = false; // "*" names the columns (the table has others of its own)
};

// One entry of a FROM list, already translated; keys are the names its columns are qualified
// with (the alias, or the table's own name), sources its tables in written order.
struct FromItem {
    QString text;
    QString key;
    NameSet keys;
    bool hasJoinSyntax = false;
    std::vector<Source> sources;
};

// One AND-ed condition of a WHERE clause, already translated (without its (+) marks).
struct Condition {
    QString text;
    NameSet tables;
    NameSet outerTables; // the table marked optional, at most one
};

// Turns a comma-joined FROM list with (+) conditions into ANSI joins: the tables that no
// condition marks stay a comma list (the planner orders them freely), and each optional table
// follows as LEFT JOIN ... ON its marked conditions, after every table its ON names. Unmarked
// conditions stay in WHERE, as Oracle applies them after the join. A condition may also name
// tables of an enclosing query (a correlated subquery): those are constants here. Forms that
// cannot keep
// Oracle's meaning raise Oracle's error instead of becoming an inner join.
class OuterJoinPlanner {
public:
    // Returns the FROM text followed by " WHERE ..." when conditions remain there.
    static QString plan(const std::vector<FromItem>& from, const std::vector<Condition>& conditions);
};

} // namespace r208::db::oracle
