#include "platform/db/oracle/OuterJoinPlanner.h"

#include "platform/db/OracleError.h"

#include "platform/core/DatabaseError.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace r208::db::oracle {

namespace {

QString whereClause(const QStringList& conditions) {
    return conditions.isEmpty() ? QString()
                                : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

int itemOf(const std::vector<FromItem>& from, const QString& key) {
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i].keys.contains(key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct OptionalTable {
    QStringList on;
    QSet<int> parents;
};

} // namespace

QString OuterJoinPlanner::plan(const std::vector<FromItem>& from, const std::vector<Condition>& conditions) {
    QStringList where;
    QHash<int, OptionalTable> optional;
    for (const Condition& condition : conditions) {
        if (condition.outerTables.isEmpty()) {
            where << condition.text;
            continue;
        }
        const QString marked = condition.outerTables.first();
        const int table = itemOf(from, marked);
        if (table < 0) {
            OracleError::raise(
                904,
                QStringLiteral("\"%1\": invalid identifier (an outer-joined table must be in this FROM list)")
                    .arg(marked));
        }
        if (from[static_cast<size_t>(table)].hasJoinSyntax) {
            OracleError::raise(25156,
                               QStringLiteral("old style outer join (+) cannot be used with ANSI joins"));
        }
        OptionalTable& entry = optional[table];
        entry.on << condition.text;
        for (const QString& key : condition.tables) {
            const int other = itemOf(from, key);
            if (other >= 0 && other != table) {
                entry.parents.insert(other);
            }
        }
    }
    if (optional.isEmpty()) {
        QStringList items;
        for (const FromItem& item : from) {
            items << item.text;
        }
        return items.join(QStringLiteral(", ")) + whereClause(where);
    }
    for (auto it = optional.cbegin(); it != optional.cend(); ++it) {
        if (it.value().parents.size() > 1) {
            OracleError::raise(1417,
                               QStringLiteral("a table may be outer joined to at most one other table"));
        }
        // Follow the chain of parents; coming back to the start means two tables are each
        // other's optional side.
        int current = it.key();
        for (int steps = 0; steps <= optional.size(); ++steps) {
            const auto parent = optional.constFind(current);
            if (parent == optional.cend() || parent.value().parents.isEmpty()) {
                break;
            }
            current = *parent.value().parents.constBegin();
            if (current == it.key()) {
                OracleError::raise(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
            }
        }
    }
    // A table marked optional against nothing of this FROM list but the enclosing query's
    // columns (a correlated subquery) has no other table to be joined to: when no table is
    // left unmarked, its conditions simply filter it.
    bool anyInner = false;
    for (size_t i = 0; i < from.size(); ++i) {
        anyInner = anyInner || !optional.contains(static_cast<int>(i));
    }
    if (!anyInner) {
        for (auto it = optional.begin(); it != optional.end();) {
            if (it.value().parents.isEmpty()) {
                where << it.value().on;
                it = optional.erase(it);
            } else {
                ++it;
            }
        }
    }
    QStringList inner;
    QSet<int> placed;
    for (size_t i = 0; i < from.size(); ++i) {
        if (!optional.contains(static_cast<int>(i))) {
            inner << from[i].text;
            placed.insert(static_cast<int>(i));
        }
    }
    if (inner.isEmpty()) {
        OracleError::raise(
            1416,
            QStringLiteral("two tables cannot be outer-joined to each other (no table is left to join to)"));
    }
    QString text = inner.join(QStringLiteral(", "));
    while (placed.size() < static_cast<int>(from.size())) {
        bool progressed = false;
        for (size_t i = 0; i < from.size(); ++i) {
            const int index = static_cast<int>(i);
            if (placed.contains(index)) {
                continue;
            }
            const OptionalTable& entry = optional[index];
            if (!placed.contains(entry.parents)) {
                continue;
            }
            text += QStringLiteral(" LEFT JOIN ") + from[i].text + QStringLiteral(" ON ") +
                    entry.on.join(QStringLiteral(" AND "));
            placed.insert(index);
            progressed = true;
        }
        if (!progressed) {
            OracleError::raise(1416, QStringLiteral("two tables cannot be outer-joined to each other"));
        }
    }
    return text + whereClause(where);
}

} // namespace r208::db::oracle
