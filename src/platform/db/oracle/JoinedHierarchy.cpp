#include "platform/db/oracle/JoinedHierarchy.h"

#include "platform/db/OracleError.h"

#include "platform/core/DatabaseError.h"

#include <QSet>
#include <algorithm>

namespace r208::db::oracle {

namespace {

const QString viewName = QStringLiteral("r208_join");

struct Table {
    QString key;
    std::shared_ptr<const ColumnList> columns;
};

class Rewriter {
public:
    explicit Rewriter(std::vector<Table> tables)
        : tables_(std::move(tables)) {}

    // The table a column of the query belongs to; empty for one of an enclosing query.
    QString owner(const ExprNode& column) const {
        const QString name = column.name.back().key;
        if (column.name.size() >= 2) {
            const QString table = column.name[column.name.size() - 2].key;
            for (const Table& candidate : tables_) {
                if (candidate.key == table) {
                    return table;
                }
            }
            return {};
        }
        QString found;
        for (const Table& candidate : tables_) {
            const bool has = std::any_of(candidate.columns->begin(), candidate.columns->end(),
                                         [&](const ColumnInfo& info) { return info.name == name; });
            if (has) {
                if (!found.isEmpty()) {
                    OracleError::raise(918, QStringLiteral("column ambiguously defined (%1)").arg(name) +
                                                QStringLiteral(" at position %1").arg(column.position + 1));
                }
                found = candidate.key;
            }
        }
        return found;
    }

    Expr map(const Expr& expr) const {
        if (!expr) {
            return expr;
        }
        auto copy = std::make_shared<ExprNode>(*expr);
        if (expr->kind == ExprNode::Kind::Column) {
            const QString table = owner(*expr);
            if (!table.isEmpty()) {
                copy->name = {
                    NamePart{viewName, true, expr->position},
                    NamePart{table + QLatin1Char('.') + expr->name.back().key, true, expr->position}};
                copy->outerMark = false;
            }
            return copy;
        }
        for (Expr& arg : copy->args) {
            arg = map(arg);
        }
        if (expr->over) {
            auto over = std::make_shared<WindowClause>(*expr->over);
            for (Expr& item : over->partition) {
                item = map(item);
            }
            over->order = mapOrder(over->order);
            copy->over = over;
        }
        copy->withinGroup = mapOrder(expr->withinGroup);
        return copy;
    }

    std::vector<OrderItem> mapOrder(std::vector<OrderItem> items) const {
        for (OrderItem& item : items) {
            item.expr = map(item.expr);
        }
        return items;
    }

    GroupItem mapGroup(GroupItem item) const {
        item.expr = map(item.expr);
        for (GroupItem& inner : item.items) {
            inner = mapGroup(inner);
        }
        return item;
    }

    // The tables a condition names (besides those of enclosing queries).
    QSet<QString> tablesOf(const Expr& expr, bool& marked) const {
        QSet<QString> tables;
        if (!expr) {
            return tables;
        }
        if (expr->kind == ExprNode::Kind::Column) {
            marked = marked || expr->outerMark;
            const QString table = owner(*expr);
            if (!table.isEmpty()) {
                tables.insert(table);
            }
        }
        for (const Expr& arg : expr->args) {
            tables.unite(tablesOf(arg, marked));
        }
        return tables;
    }

    const std::vector<Table>& tables() const { return tables_; }

private:
    std::vector<Table> tables_;
};

Expr conjunction(const std::vector<Expr>& conditions, int position) {
    if (conditions.empty()) {
        return nullptr;
    }
    if (conditions.size() == 1) {
        return conditions.front();
    }
    auto both = std::make_shared<ExprNode>();
    both->kind = ExprNode::Kind::And;
    both->position = position;
    both->args = conditions;
    return both;
}

} // namespace

Query JoinedHierarchy::asView(const QueryNode& query, const ColumnsOf& columnsOf) {
    if (query.members.size() != 1 || !query.members.front().select) {
        return nullptr;
    }
    const SelectNode& select = *query.members.front().select;
    if (!select.connectBy || (select.from.size() == 1 && select.from.front().joins.empty())) {
        return nullptr;
    }
    std::vector<Table> tables;
    const auto add = [&](const TableRef& ref) {
        if (ref.view) {
            OracleError::unimplemented(QStringLiteral("CONNECT BY over a join with an inline view"));
        }
        const QString schema = ref.name.size() > 1 ? ref.name[ref.name.size() - 2].key : QString();
        std::shared_ptr<const ColumnList> columns = columnsOf(schema, ref.name.back().key);
        if (!columns) {
            OracleError::unimplemented(
                QStringLiteral("CONNECT BY over a join of a table whose columns are not known"));
        }
        tables.push_back({ref.hasAlias ? ref.alias.key : ref.name.back().key, columns});
    };
    for (const FromEntry& entry : select.from) {
        add(entry.table);
        for (const Join& join : entry.joins) {
            if (join.natural || join.hasUsing) {
                OracleError::unimplemented(QStringLiteral("CONNECT BY over a NATURAL or USING join"));
            }
            add(join.table);
        }
    }
    const Rewriter rewriter(std::move(tables));

    // The join's conditions go into the view; the others filter the tree.
    std::vector<Expr> conjuncts;
    if (select.where && select.where->kind == ExprNode::Kind::And) {
        conjuncts = select.where->args;
    } else if (select.where) {
        conjuncts.push_back(select.where);
    }
    std::vector<Expr> joining;
    std::vector<Expr> filtering;
    for (const Expr& conjunct : conjuncts) {
        bool marked = false;
        const QSet<QString> named = rewriter.tablesOf(conjunct, marked);
        (named.size() > 1 || marked ? joining : filtering).push_back(conjunct);
    }

    auto view = std::make_shared<SelectNode>();
    view->position = select.position;
    view->from = select.from;
    view->where = conjunction(joining, select.position);
    for (const Table& table : rewriter.tables()) {
        for (const ColumnInfo& column : *table.columns) {
            auto reference = std::make_shared<ExprNode>();
            reference->kind = ExprNode::Kind::Column;
            reference->position = select.position;
            reference->name = {NamePart{table.key, true, select.position},
                               NamePart{column.name, true, select.position}};
            SelectItem item;
            item.expr = reference;
            item.hasAlias = true;
            item.alias = NamePart{table.key + QLatin1Char('.') + column.name, true, select.position};
            view->items.push_back(std::move(item));
        }
    }
    auto viewQuery = std::make_shared<QueryNode>();
    viewQuery->position = select.position;
    viewQuery->members.push_back({view, nullptr});

    auto rewritten = std::make_shared<SelectNode>(select);
    rewritten->from.clear();
    FromEntry entry;
    entry.table.view = viewQuery;
    entry.table.hasAlias = true;
    entry.table.alias = NamePart{viewName, true, select.position};
    rewritten->from.push_back(entry);
    std::vector<Expr> filters;
    for (const Expr& filter : filtering) {
        filters.push_back(rewriter.map(filter));
    }
    rewritten->where = conjunction(filters, select.position);
    for (SelectItem& item : rewritten->items) {
        if (item.kind != SelectItem::Kind::Expression) {
            OracleError::unimplemented(QStringLiteral("SELECT * of a hierarchical query over a join"));
        }
        const bool plainColumn = item.expr->kind == ExprNode::Kind::Column;
        const QString name = plainColumn ? item.expr->name.back().key : QString();
        item.expr = rewriter.map(item.expr);
        if (!item.hasAlias && plainColumn) {
            // The column keeps its own name in the result.
            item.hasAlias = true;
            item.alias = NamePart{name, true, item.position};
        }
    }
    for (GroupItem& item : rewritten->groupBy) {
        item = rewriter.mapGroup(item);
    }
    rewritten->having = rewriter.map(select.having);
    rewritten->startWith = rewriter.map(select.startWith);
    rewritten->connectBy = rewriter.map(select.connectBy);

    auto result = std::make_shared<QueryNode>(query);
    result->members.front().select = rewritten;
    result->orderBy = rewriter.mapOrder(query.orderBy);
    return result;
}

} // namespace r208::db::oracle
