#pragma once

#include "platform/db/oracle/SchemaColumns.h"
#include "platform/db/oracle/SyntaxTree.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace r208::db::oracle {

// What Oracle refuses and SQLite would let through, found on the syntax tree before any text
// is written: a column neither grouped nor aggregated next to an aggregate (ORA-00979, or
// ORA-00937 without GROUP BY), a select-list alias used in WHERE or GROUP BY (ORA-00904), AS
// before a table alias (ORA-00933), a quoted name in another letter case than the table's
// (ORA-00904, ORA-00942), SELECT DISTINCT ordered by what it does not select (ORA-01791).
// A rule is applied only where the names can be told apart for certain (the tables' columns
// known), so that no valid statement is refused.
class TreeValidator {
public:
    explicit TreeValidator(const SchemaColumns* columns)
        : columns_(columns) {}

    void validate(const QueryNode& query);

private:
    // The names a table of a FROM list shows; known is false when they cannot be told.
    struct Source {
        QString key;
        QSet<QString> names;
        bool known = false;
    };
    using Scope = std::vector<Source>;
    enum class Owner { Local, Outer, Unknown, Nowhere };

    void query(const QueryNode& node);
    // The names of a query's columns (empty and unknown for "*").
    QSet<QString> columnNames(const QueryNode& node, bool& known);
    // order: the query's ORDER BY when this block is all of it.
    void select(const SelectNode& node, const std::vector<OrderItem>* order = nullptr);
    Source sourceOf(const TableRef& ref);
    Owner ownerOf(const ExprNode& column) const;
    void checkQuotedColumn(const ExprNode& column) const;
    void expressions(const Expr& root);
    void grouping(const SelectNode& node, const std::vector<OrderItem>* order);
    void groupedOnly(const Expr& root, const std::vector<Expr>& grouped, bool hasGroupBy);
    void aliasesOutOfPlace(const SelectNode& node);
    void distinctOrder(const QueryNode& node);

    const SchemaColumns* columns_;
    std::vector<Scope> scopes_;
    std::vector<QHash<QString, Source>> commonTables_;
};

} // namespace r208::db::oracle
