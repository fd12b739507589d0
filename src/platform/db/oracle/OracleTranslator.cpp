#include "platform/db/oracle/OracleTranslator.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/oracle/Fragment.h"
#include "platform/db/oracle/FunctionCalls.h"
#include "platform/db/oracle/OracleDate.h"
#include "platform/db/oracle/OuterJoinPlanner.h"
#include "platform/db/oracle/Tokenizer.h"
#include "platform/db/oracle/TypeRules.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace r208::db::oracle {

namespace {

[[noreturn]] void fail(int code, const QString& message) {
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message), code);
}

const QString outerNotHere = QStringLiteral("outer join operator (+) is not allowed here");
const QString outerUnderOrIn = QStringLiteral("outer join operator (+) not allowed in operand of OR or IN");
const QString outerTwoTables = QStringLiteral("a predicate may reference only one outer-joined table");
const QString outerSubquery = QStringLiteral("a column may not be outer-joined to a subquery");

[[noreturn]] void unimplemented(const QString& what) {
    fail(3001, QStringLiteral("unimplemented feature: %1 in the embedded engine").arg(what));
}

QString quoteIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString quoteString(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// GLOB is SQLite's own case-sensitive matcher and keeps the planner's prefix optimisation.
QString likePatternAsGlob(const QString& pattern) {
    QString glob;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%')) {
            glob += QLatin1Char('*');
        } else if (c == QLatin1Char('_')) {
            glob += QLatin1Char('?');
        } else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')) {
            glob += QLatin1Char('[') + QString(c) + QLatin1Char(']');
        } else {
            glob += c;
        }
    }
    return glob;
}

bool isReserved(const Token& token) {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),   QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),    QStringLiteral("HAVING"),    QStringLiteral("ORDER"),
        QStringLiteral("UNION"),    QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
        QStringLiteral("EXCEPT"),   QStringLiteral("ON"),        QStringLiteral("JOIN"),
        QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),     QStringLiteral("INNER"),
        QStringLiteral("FULL"),     QStringLiteral("CROSS"),     QStringLiteral("OUTER"),
        QStringLiteral("NATURAL"),  QStringLiteral("USING"),     QStringLiteral("CONNECT"),
        QStringLiteral("START"),    QStringLiteral("AND"),       QStringLiteral("OR"),
        QStringLiteral("NOT"),      QStringLiteral("THEN"),      QStringLiteral("ELSE"),
        QStringLiteral("END"),      QStringLiteral("WHEN"),      QStringLiteral("AS"),
        QStringLiteral("IS"),       QStringLiteral("IN"),        QStringLiteral("BETWEEN"),
        QStringLiteral("LIKE"),     QStringLiteral("ESCAPE"),    QStringLiteral("BY"),
        QStringLiteral("ASC"),      QStringLiteral("DESC"),      QStringLiteral("NULLS"),
        QStringLiteral("FOR"),      QStringLiteral("INTO"),      QStringLiteral("VALUES"),
        QStringLiteral("SET"),      QStringLiteral("CASE"),      QStringLiteral("NULL"),
        QStringLiteral("DISTINCT"), QStringLiteral("ALL"),       QStringLiteral("EXISTS"),
        QStringLiteral("PRIOR"),    QStringLiteral("UNIQUE"),    QStringLiteral("WITH"),
    };
    return token.kind == Token::Kind::Word && words.contains(token.upper);
}

// Oracle clauses and operators the embedded engine does not run, by the word that opens them.
// Met where an alias or the end of a clause would be, such a word is refused as unimplemented
// (ORA-03001 naming the feature) instead of being read as a name.
QString unsupportedFeature(const Token& token) {
    static const QHash<QString, QString> features = {
        {QStringLiteral("OVER"), QStringLiteral("analytic functions (OVER)")},
        {QStringLiteral("WITHIN"), QStringLiteral("WITHIN GROUP")},
        {QStringLiteral("KEEP"), QStringLiteral("KEEP (DENSE_RANK FIRST/LAST)")},
        {QStringLiteral("PIVOT"), QStringLiteral("PIVOT")},
        {QStringLiteral("UNPIVOT"), QStringLiteral("UNPIVOT")},
        {QStringLiteral("MODEL"), QStringLiteral("MODEL")},
        {QStringLiteral("MATCH_RECOGNIZE"), QStringLiteral("MATCH_RECOGNIZE")},
        {QStringLiteral("CONNECT"), QStringLiteral("CONNECT BY hierarchical queries")},
        {QStringLiteral("START"), QStringLiteral("CONNECT BY hierarchical queries (START WITH)")},
        {QStringLiteral("CONNECT_BY_ROOT"), QStringLiteral("CONNECT_BY_ROOT")},
        {QStringLiteral("SIBLINGS"), QStringLiteral("ORDER SIBLINGS BY")},
        {QStringLiteral("FOR"), QStringLiteral("FOR UPDATE")},
        {QStringLiteral("FETCH"), QStringLiteral("FETCH FIRST row limiting")},
        {QStringLiteral("OFFSET"), QStringLiteral("OFFSET row limiting")},
        {QStringLiteral("SAMPLE"), QStringLiteral("SAMPLE")},
        {QStringLiteral("PARTITION"), QStringLiteral("partition-extended table names")},
        {QStringLiteral("SUBPARTITION"), QStringLiteral("partition-extended table names")},
        {QStringLiteral("VERSIONS"), QStringLiteral("flashback queries (VERSIONS)")},
        {QStringLiteral("LATERAL"), QStringLiteral("LATERAL inline views")},
        {QStringLiteral("APPLY"), QStringLiteral("CROSS/OUTER APPLY")},
        {QStringLiteral("SETS"), QStringLiteral("GROUPING SETS")},
        {QStringLiteral("MULTISET"), QStringLiteral("MULTISET operators")},
        {QStringLiteral("RETURNING"), QStringLiteral("RETURNING")},
        {QStringLiteral("NEXTVAL"), QStringLiteral("sequences (NEXTVAL)")},
        {QStringLiteral("CURRVAL"), QStringLiteral("sequences (CURRVAL)")},
    };
    if (token.kind != Token::Kind::Word) {
        return {};
    }
    return features.value(token.upper);
}

// Whether a token may follow a select-list item's alias: the next item or the list's end.
bool endsSelectItem(const Token& token) {
    return token.isSymbol(",") || token.isWord("FROM") || token.isWord("INTO") ||
           token.kind == Token::Kind::End;
}

class Parser : public NlsSlots {
public:
    Parser(const std::vector<Token>& tokens, const EmbeddedCatalog& catalog, Translation& out,
           bool switchesAllowed, const OracleTranslator::Context& context)
        : tokens_(tokens)
        , catalog_(catalog)
        , out_(out)
        , switchesAllowed_(switchesAllowed)
        , context_(context) {}

    void statement() {
        refuseUnsupportedStatement();
        if (peek().isWord("SELECT") || (peek().isSymbol("(") && startsQuery(1))) {
            out_.kind = Translation::Kind::Query;
            out_.text = query();
            if (resultColumns_) {
                for (const ColumnInfo& column : *resultColumns_) {
                    out_.columnTypes.push_back(column.type);
                }
            }
            finish();
        } else if (peek().isWord("BEGIN")) {
            block();
        } else if (peek().isWord("SET") && peek(1).isWord("ROLE")) {
            setRole();
        } else {
            passThrough();
        }
    }

private:
    // Statements Oracle has and the engine does not run; anything else that is no query, block
    // or SET ROLE goes to SQLite as it is (writes and DDL of administrative connections).
    void refuseUnsupportedStatement() const {
        for (const Token& token : tokens_) {
            if (token.isWord("NEXTVAL") || token.isWord("CURRVAL")) {
                unimplemented(QStringLiteral("sequences (%1)").arg(token.upper));
            }
        }
        const Token& first = peek();
        static const QHash<QString, QString> verbs = {
            {QStringLiteral("WITH"), QStringLiteral("WITH subquery factoring")},
            {QStringLiteral("MERGE"), QStringLiteral("MERGE")},
            {QStringLiteral("DECLARE"), QStringLiteral("anonymous PL/SQL blocks with declarations")},
            {QStringLiteral("CALL"), QStringLiteral("CALL")},
            {QStringLiteral("EXPLAIN"), QStringLiteral("EXPLAIN PLAN")},
            {QStringLiteral("LOCK"), QStringLiteral("LOCK TABLE")},
            {QStringLiteral("TRUNCATE"), QStringLiteral("TRUNCATE")},
            {QStringLiteral("FLASHBACK"), QStringLiteral("FLASHBACK")},
            {QStringLiteral("PURGE"), QStringLiteral("PURGE")},
        };
        if (first.kind == Token::Kind::Word && verbs.contains(first.upper)) {
            unimplemented(verbs.value(first.upper));
        }
        if ((first.isWord("CREATE") || first.isWord("ALTER") || first.isWord("DROP")) &&
            std::any_of(tokens_.begin(), tokens_.begin() + std::min<size_t>(tokens_.size(), 6),
                        [](const Token& t) { return t.isWord("SEQUENCE"); })) {
            unimplemented(QStringLiteral("sequences"));
        }
    }

    // ---- tokens
    const Token& peek(size_t ahead = 0) const {
        const size_t index = std::min(pos_ + ahead, tokens_.size() - 1);
        return tokens_[index];
    }
    const Token& take() {
        const Token& token = tokens_[pos_];
        if (pos_ + 1 < tokens_.size()) {
            ++pos_;
        }
        return token;
    }
    bool acceptWord(const char* word) {
        if (peek().isWord(word)) {
            take();
            return true;
        }
        return false;
    }
    bool acceptSymbol(const char* symbol) {
        if (peek().isSymbol(symbol)) {
            take();
            return true;
        }
        return false;
    }
    [[noreturn]] void unexpected(int code = 933,
                                 const QString& what = QStringLiteral("SQL command not properly ended")) {
        if (peek().kind == Token::Kind::End) {
            fail(921, QStringLiteral("unexpected end of SQL command"));
        }
        const QString feature = unsupportedFeature(peek());
        if (!feature.isEmpty()) {
            unimplemented(QStringLiteral("%1 (at position %2)").arg(feature).arg(peek().position + 1));
        }
        fail(code, QStringLiteral("%1 at position %2").arg(what).arg(peek().position + 1));
    }
    void expectWord(const char* word) {
        if (!acceptWord(word)) {
            unexpected(905, QStringLiteral("missing keyword %1").arg(QLatin1String(word)));
        }
    }
    void expectSymbol(const char* symbol) {
        if (!acceptSymbol(symbol)) {
            unexpected(symbol[0] == ')' ? 907 : 936, symbol[0] == ')'
                                                         ? QStringLiteral("missing right parenthesis")
                                                         : QStringLiteral("missing expression"));
        }
    }
    bool startsQuery(size_t ahead) const {
        size_t i = ahead;
        while (peek(i).isSymbol("(")) {
            ++i;
        }
        return peek(i).isWord("SELECT");
    }
    void finish() {
        acceptSymbol(";");
        if (peek().kind != Token::Kind::End) {
            unexpected();
        }
    }
    void enterNesting() {
        if (++depth_ > 200) {
            fail(1000, QStringLiteral("statement nested too deeply"));
        }
    }

    // ---- session settings
    QString dateFormat() override { return nlsSlot(QStringLiteral("NLS_DATE_FORMAT")); }
    QString dateLanguage() override { return nlsSlot(QStringLiteral("NLS_DATE_LANGUAGE")); }
    QString numericCharacters() override { return nlsSlot(QStringLiteral("NLS_NUMERIC_CHARACTERS")); }
    QString nlsSlot(const QString& name) { return slotText(slotFor(Translation::Slot::Kind::Nls, name)); }

    // ---- bindings
    int slotFor(Translation::Slot::Kind kind, const QString& name) {
        const QString key = QString::number(static_cast<int>(kind)) + QLatin1Char(':') + name;
        const auto found = slotIndex_.constFind(key);
        if (found != slotIndex_.constEnd()) {
            return found.value();
        }
        out_.bindings.push_back(Translation::Slot{kind, name});
        const int index = static_cast<int>(out_.bindings.size()) - 1;
        slotIndex_.insert(key, index);
        return index;
    }
    static QString slotText(int slot) { return QLatin1Char('?') + QString::number(slot + 1); }

    // ---- names
    // Every name goes out quoted: Oracle lets a table or column be called what SQLite reserves
    // (NOTHING, ACTION, ...), and a folded name quoted means the same as it unquoted.
    QString nameText(const Token& token) const { return quoteIdentifier(nameKey(token)); }
    QString nameKey(const Token& token) const {
        return token.kind == Token::Kind::QuotedIdentifier ? token.text : token.upper;
    }
    bool isName(const Token& token) const {
        return token.kind == Token::Kind::QuotedIdentifier ||
               (token.kind == Token::Kind::Word && !isReserved(token));
    }
    bool atOuterMark() const {
        return peek().isSymbol("(") && peek(1).isSymbol("+") && peek(2).isSymbol(")");
    }

    // ---- queries
    struct Member {
        QString text;
        QString limit; // ROWNUM's limit, empty when the query has none
    };

    QString query() {
        enterNesting();
        const bool outerInAggregate = inAggregate_;
        inAggregate_ = false;
        std::vector<Member> members{compoundMember()};
        const std::shared_ptr<const ColumnList> columns = resultColumns_;
        QStringList operators;
        for (;;) {
            if (acceptWord("UNION")) {
                operators << (acceptWord("ALL") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION "));
            } else if (acceptWord("INTERSECT")) {
                operators << QStringLiteral(" INTERSECT ");
            } else if (acceptWord("MINUS") || acceptWord("EXCEPT")) {
                operators << QStringLiteral(" EXCEPT ");
            } else {
                break;
            }
            members.push_back(compoundMember());
            requireSameTypes(columns, resultColumns_);
        }
        const bool ordered = peek().isWord("ORDER");
        QString text;
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0) {
                text += operators.at(static_cast<qsizetype>(i - 1));
            }
            text += limited(members[i], members.size() == 1 && !ordered);
        }
        if (ordered) {
            text += orderBy(members.size() > 1);
        }
        resultColumns_ = columns;
        inAggregate_ = outerInAggregate;
        --depth_;
        return text;
    }

    // The members of a compound query must agree on each column's type group (ORA-01790).
    static void requireSameTypes(const std::shared_ptr<const ColumnList>& first,
                                 const std::shared_ptr<const ColumnList>& other) {
        if (!first || !other) {
            return;
        }
        if (first->size() != other->size()) {
            fail(1789, QStringLiteral("query block has incorrect number of result columns"));
        }
        for (size_t i = 0; i < first->size(); ++i) {
            const SqlType a = (*first)[i].type;
            const SqlType b = (*other)[i].type;
            const auto known = [](SqlType t) { return t != SqlType::Unknown && t != SqlType::Null; };
            if (known(a) && known(b) && a != b) {
                fail(1790, QStringLiteral("expression must have same datatype as corresponding expression"));
            }
        }
    }

    // ROWNUM numbers the rows that pass WHERE before any sorting or set operation: a member
    // with a ROWNUM limit that is sorted or combined is limited inside a view first.
    static QString limited(const Member& member, bool alone) {
        if (member.limit.isEmpty()) {
            return member.text;
        }
        const QString text = member.text + QStringLiteral(" LIMIT ") + member.limit;
        return alone ? text : QStringLiteral("SELECT * FROM (") + text + QLatin1Char(')');
    }

    Member compoundMember() {
        if (peek().isSymbol("(")) {
            take();
            const QString inner = query();
            expectSymbol(")");
            return {QStringLiteral("SELECT * FROM (") + inner + QLatin1Char(')'), {}};
        }
        return select();
    }

    QString orderBy(bool compound) {
        expectWord("ORDER");
        expectWord("BY");
        QStringList items;
        do {
            Fragment item = expression();
            forbidOuter(item);
            QString text = TypeRules::orderKey(item, compound ? nullptr : resultColumns_.get());
            bool descending = false;
            if (acceptWord("ASC")) {
                text += QStringLiteral(" ASC");
            } else if (acceptWord("DESC")) {
                text += QStringLiteral(" DESC");
                descending = true;
            }
            // Oracle sorts NULL above every value, SQLite below: say where NULLs go every time
            // (but for a NOT NULL column, whose index order SQLite may then use).
            bool nullsFirst = descending;
            const bool written = acceptWord("NULLS");
            if (written) {
                nullsFirst = acceptWord("FIRST");
                if (!nullsFirst) {
                    expectWord("LAST");
                }
            }
            if (written || !item.notNull) {
                text += nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
            }
            items << text;
        } while (acceptSymbol(","));
        return QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
    }

    void forbidOuter(const Fragment& fragment) {
        if (!fragment.outerTables.isEmpty()) {
            fail(30563, outerNotHere);
        }
    }

    // Moves to this query's FROM (past the select list, which names its tables); false when
    // there is none at this level.
    bool skipToFrom() {
        int depth = 0;
        for (size_t i = pos_; i < tokens_.size(); ++i) {
            const Token& token = tokens_[i];
            if (token.kind == Token::Kind::End || (depth == 0 && token.isSymbol(")"))) {
                return false;
            }
            if (token.isSymbol("(")) {
                ++depth;
            } else if (token.isSymbol(")")) {
                --depth;
            } else if (depth == 0 && token.isWord("FROM")) {
                pos_ = i;
                return true;
            }
        }
        return false;
    }

    static std::vector<Source> sourcesOf(const std::vector<FromItem>& from) {
        std::vector<Source> sources;
        for (const FromItem& item : from) {
            sources.insert(sources.end(), item.sources.begin(), item.sources.end());
        }
        return sources;
    }

    // The FROM list is read before the select list, so that every column has its type.
    Member select() {
        expectWord("SELECT");
        QString text = QStringLiteral("SELECT ");
        const bool distinct = acceptWord("DISTINCT") || acceptWord("UNIQUE");
        if (distinct) {
            text += QStringLiteral("DISTINCT ");
        } else {
            acceptWord("ALL");
        }
        const bool outerAggregate = aggregateSeen_;
        aggregateSeen_ = false;
        const size_t listStart = pos_;
        if (!skipToFrom()) {
            selectList({}, false); // for the error where the list ends
            expectWord("FROM");
        }
        const size_t fromStart = pos_;
        expectWord("FROM");
        const std::vector<FromItem> from = fromList();
        scopes_.push_back(sourcesOf(from));
        std::vector<Condition> conditions;
        QString limit;
        if (acceptWord("WHERE")) {
            conditions = whereConditions(limit);
        }
        QString tail;
        const bool grouped = acceptWord("GROUP");
        if (grouped) {
            expectWord("BY");
            QStringList items;
            do {
                Fragment item = expression();
                forbidOuter(item);
                items << item.text;
            } while (acceptSymbol(","));
            tail += QStringLiteral(" GROUP BY ") + items.join(QStringLiteral(", "));
        }
        if (acceptWord("HAVING")) {
            Fragment having = expression();
            forbidOuter(having);
            tail += QStringLiteral(" HAVING ") + having.text;
        }
        if (peek().isWord("CONNECT") || peek().isWord("START") || peek().isWord("FOR")) {
            unexpected(933, QStringLiteral("clause not supported by the embedded engine"));
        }
        const size_t end = pos_;
        pos_ = listStart;
        const bool outerJoined = std::any_of(conditions.begin(), conditions.end(),
                                             [](const Condition& c) { return !c.outerTables.isEmpty(); });
        const SelectList list = selectList(scopes_.back(), outerJoined);
        // The list read again must end where FROM was found: a token it left over would
        // otherwise vanish from the statement.
        if (pos_ != fromStart) {
            unexpected(923, QStringLiteral("FROM keyword not found where expected"));
        }
        pos_ = end;
        scopes_.pop_back();
        if (!limit.isEmpty() && (distinct || grouped || aggregateSeen_)) {
            unimplemented(QStringLiteral("ROWNUM in WHERE with DISTINCT, GROUP BY or aggregates"));
        }
        aggregateSeen_ = outerAggregate;
        resultColumns_ = list.columns;
        text += list.text + QStringLiteral(" FROM ") + OuterJoinPlanner::plan(from, conditions) + tail;
        return {text, limit};
    }

    struct SelectList {
        QString text;
        std::shared_ptr<const ColumnList> columns;
    };

    // "*" keeps the FROM list's column order: when outer joins reorder the tables, it names
    // each table's columns in the written order.
    SelectList selectList(const std::vector<Source>& sources, bool keepStarOrder) {
        QStringList items;
        auto columns = std::make_shared<ColumnList>();
        bool known = true;
        const auto addColumns = [&](const Source& source) {
            if (source.columns) {
                columns->insert(columns->end(), source.columns->begin(), source.columns->end());
            } else {
                known = false;
            }
        };
        const bool outerInSelectList = inSelectList_;
        inSelectList_ = true;
        do {
            if (acceptSymbol("*")) {
                if (std::any_of(sources.begin(), sources.end(),
                                [](const Source& s) { return s.usingJoin; })) {
                    // Oracle lists the USING columns first; SQLite keeps them in place.
                    unimplemented(QStringLiteral("SELECT * over a JOIN ... USING"));
                }
                QStringList parts;
                for (const Source& source : sources) {
                    parts << source.qualifier + QStringLiteral(".*");
                    addColumns(source);
                }
                items << (keepStarOrder && sources.size() > 1 ? parts.join(QStringLiteral(", "))
                                                              : QStringLiteral("*"));
                continue;
            }
            if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
                const QString key = nameKey(peek());
                const QString table = nameText(take());
                take();
                take();
                items << table + QStringLiteral(".*");
                const auto source = std::find_if(sources.begin(), sources.end(),
                                                 [&](const Source& s) { return s.key == key; });
                if (source != sources.end()) {
                    addColumns(*source);
                } else {
                    known = false;
                }
                continue;
            }
            Fragment item = expression();
            forbidOuter(item);
            QString text = item.text;
            QString name = item.shape == Fragment::Shape::Column ? item.columnName : QString();
            const bool explicitAlias = acceptWord("AS");
            if (explicitAlias || isName(peek())) {
                if (!isName(peek())) {
                    unexpected(923, QStringLiteral("FROM keyword not found where expected"));
                }
                if (!explicitAlias && !endsSelectItem(peek(1))) {
                    unexpected(923, QStringLiteral("FROM keyword not found where expected"));
                }
                name = nameKey(peek());
                text += QStringLiteral(" AS ") + nameText(take());
            }
            items << text;
            columns->push_back(
                {name, item.type == SqlType::Null ? SqlType::Unknown : item.type, false, item.decimal});
        } while (acceptSymbol(","));
        inSelectList_ = outerInSelectList;
        return {items.join(QStringLiteral(", ")), known ? columns : nullptr};
    }

    std::vector<FromItem> fromList() {
        std::vector<FromItem> items;
        do {
            items.push_back(fromItem());
        } while (acceptSymbol(","));
        return items;
    }

    FromItem tableReference() {
        FromItem item;
        Source source;
        bool view = false;
        if (acceptSymbol("(")) {
            item.text = QLatin1Char('(') + query() + QLatin1Char(')');
            expectSymbol(")");
            source.columns = resultColumns_;
            view = true;
        } else {
            if (!isName(peek())) {
                unexpected(903, QStringLiteral("invalid table name"));
            }
            QStringList parts;
            QStringList keys;
            do {
                parts << nameText(peek());
                keys << nameKey(take());
            } while (peek().isSymbol(".") && isName(peek(1)) && take().isSymbol("."));
            item.key = keys.last();
            item.text = parts.join(QLatin1Char('.'));
            if (context_.columns) {
                source.columns = context_.columns->find(
                    keys.size() > 1 ? keys.at(keys.size() - 2) : QString(), keys.last());
            }
        }
        acceptWord("AS");
        if (isName(peek()) && !unsupportedFeature(peek()).isEmpty() &&
            (peek(1).isSymbol("(") || isName(peek(1)))) {
            unexpected();
        }
        if (isName(peek())) {
            item.key = nameKey(peek());
            item.text += QLatin1Char(' ') + nameText(take());
        } else if (view) {
            // An unnamed view gets a name of its own, so that "*" can name its columns.
            item.text += QStringLiteral(" AS \"r208_view_%1\"").arg(++viewCount_);
            source.qualifier = QStringLiteral("\"r208_view_%1\"").arg(viewCount_);
        }
        item.keys.insert(item.key);
        source.key = item.key;
        if (source.qualifier.isEmpty()) {
            source.qualifier = quoteIdentifier(item.key);
        }
        item.sources.push_back(source);
        return item;
    }

    FromItem fromItem() {
        FromItem item = tableReference();
        for (;;) {
            QString join;
            if (acceptWord("JOIN")) {
                join = QStringLiteral(" JOIN ");
            } else if (acceptWord("INNER")) {
                expectWord("JOIN");
                join = QStringLiteral(" JOIN ");
            } else if (acceptWord("CROSS")) {
                expectWord("JOIN");
                join = QStringLiteral(" CROSS JOIN ");
            } else if (peek().isWord("LEFT") || peek().isWord("RIGHT") || peek().isWord("FULL")) {
                join = QLatin1Char(' ') + take().text.toUpper() + QStringLiteral(" JOIN ");
                acceptWord("OUTER");
                expectWord("JOIN");
            } else {
                break;
            }
            FromItem joined = tableReference();
            item.text += join + joined.text;
            item.keys.unite(joined.keys);
            item.sources.insert(item.sources.end(), joined.sources.begin(), joined.sources.end());
            item.hasJoinSyntax = true;
            if (acceptWord("ON")) {
                scopes_.push_back(item.sources);
                Fragment on = expression();
                scopes_.pop_back();
                forbidOuter(on);
                item.text += QStringLiteral(" ON ") + on.text;
            } else if (acceptWord("USING")) {
                expectSymbol("(");
                QStringList columns;
                do {
                    if (!isName(peek())) {
                        unexpected(904, QStringLiteral("invalid identifier"));
                    }
                    columns << nameText(take());
                } while (acceptSymbol(","));
                expectSymbol(")");
                item.text +=
                    QStringLiteral(" USING (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
                // USING shows each shared column once: "*" no longer lines up with the tables'
                // columns, so their types are left to the run.
                for (Source& source : item.sources) {
                    source.columns = nullptr;
                    source.usingJoin = true;
                }
            }
        }
        return item;
    }

    Condition conditionOf(Fragment fragment) {
        fragment.close();
        Condition condition;
        condition.text = fragment.text;
        condition.tables = fragment.tables;
        condition.outerTables = fragment.outerTables;
        if (!fragment.outerTables.isEmpty()) {
            if (fragment.outerProblemCode != 0) {
                fail(fragment.outerProblemCode, fragment.outerProblem);
            }
            if (!fragment.outerComparison) {
                fail(30563, outerNotHere);
            }
        }
        return condition;
    }

    std::vector<Condition> whereConditions(QString& limit) {
        std::vector<Fragment> conjuncts;
        do {
            if (atRownumCondition()) {
                limit = rownumLimit(limit);
                continue;
            }
            conjuncts.push_back(notLevel());
        } while (acceptWord("AND"));
        if (peek().isWord("OR")) {
            if (!limit.isEmpty() || conjuncts.empty()) {
                unimplemented(QStringLiteral("ROWNUM under OR"));
            }
            Fragment whole = joinConjuncts(conjuncts);
            whole = orTail(std::move(whole));
            conjuncts.clear();
            conjuncts.push_back(std::move(whole));
        }
        std::vector<Condition> conditions;
        for (Fragment& conjunct : conjuncts) {
            conditions.push_back(conditionOf(std::move(conjunct)));
        }
        return conditions;
    }

    // ---- ROWNUM
    static bool endsCondition(const Token& token) {
        static const char* const words[] = {"AND",   "OR",     "GROUP",     "ORDER",   "HAVING", "UNION",
                                            "MINUS", "EXCEPT", "INTERSECT", "CONNECT", "START",  "FOR"};
        if (token.kind == Token::Kind::End || token.isSymbol(")") || token.isSymbol(";")) {
            return true;
        }
        return std::any_of(std::begin(words), std::end(words),
                           [&](const char* w) { return token.isWord(w); });
    }

    static bool isRownumOperand(const Token& token) {
        return token.kind == Token::Kind::Number || token.kind == Token::Kind::Bind;
    }

    // "ROWNUM op n" or "n op ROWNUM" standing alone as one AND-ed condition of WHERE.
    bool atRownumCondition() const {
        if (!isComparisonOperator(peek(1)) || !endsCondition(peek(3))) {
            return false;
        }
        return (peek().isWord("ROWNUM") && isRownumOperand(peek(2))) ||
               (isRownumOperand(peek()) && peek(2).isWord("ROWNUM"));
    }

    QString rownumLimit(const QString& earlier) {
        if (!earlier.isEmpty()) {
            unimplemented(QStringLiteral("more than one ROWNUM condition"));
        }
        const bool reversed = !peek().isWord("ROWNUM");
        const Token first = take();
        QString op = take().text;
        const Token second = take();
        const Token& value = reversed ? first : second;
        if (op == QLatin1String("!=")) {
            op = QStringLiteral("<>");
        }
        if (reversed) {
            static const QHash<QString, QString> mirrored = {
                {QStringLiteral("<"), QStringLiteral(">")},
                {QStringLiteral(">"), QStringLiteral("<")},
                {QStringLiteral("<="), QStringLiteral(">=")},
                {QStringLiteral(">="), QStringLiteral("<=")},
            };
            op = mirrored.value(op, op);
        }
        const QString operand = value.kind == Token::Kind::Number
                                    ? value.text
                                    : slotText(slotFor(Translation::Slot::Kind::Bind, value.text.toUpper()));
        return QStringLiteral("r208_rownum_limit('%1', %2, %3)").arg(op, operand, numericCharacters());
    }

    Fragment joinConjuncts(std::vector<Fragment>& conjuncts) {
        Fragment joined = std::move(conjuncts.front());
        joined.close();
        for (size_t i = 1; i < conjuncts.size(); ++i) {
            conjuncts[i].close();
            joined.text += QStringLiteral(" AND ") + conjuncts[i].text;
            joined.absorb(conjuncts[i]);
        }
        if (conjuncts.size() > 1) {
            joined.forbidOuter(30563, outerNotHere);
            joined.shape = Fragment::Shape::Other;
        }
        return joined;
    }

    // ---- expressions
    Fragment expression() {
        enterNesting();
        Fragment result = orTail(andLevel());
        result.close();
        --depth_;
        return result;
    }

    static Fragment asCondition(Fragment fragment) {
        fragment.shape = Fragment::Shape::Other;
        fragment.type = SqlType::Unknown;
        fragment.notNull = false;
        fragment.outerComparison = false;
        return fragment;
    }

    Fragment orTail(Fragment left) {
        while (acceptWord("OR")) {
            Fragment right = andLevel();
            left.close();
            right.close();
            left.text += QStringLiteral(" OR ") + right.text;
            left.absorb(right);
            left.forbidOuter(1719, outerUnderOrIn);
            left = asCondition(std::move(left));
        }
        return left;
    }

    Fragment andLevel() {
        Fragment left = notLevel();
        while (acceptWord("AND")) {
            Fragment right = notLevel();
            left.close();
            right.close();
            left.text += QStringLiteral(" AND ") + right.text;
            left.absorb(right);
            left.forbidOuter(30563, outerNotHere);
            left = asCondition(std::move(left));
        }
        return left;
    }

    Fragment notLevel() {
        if (acceptWord("NOT")) {
            enterNesting();
            Fragment inner = notLevel();
            --depth_;
            inner.close();
            inner.text = QStringLiteral("NOT ") + inner.text;
            inner.forbidOuter(30563, outerNotHere);
            return asCondition(std::move(inner));
        }
        return comparison();
    }

    static bool isComparisonOperator(const Token& token) {
        static const char* const operators[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        for (const char* op : operators) {
            if (token.isSymbol(op)) {
                return true;
            }
        }
        return false;
    }

    static Value literalValue(const Fragment& fragment) {
        switch (fragment.shape) {
        case Fragment::Shape::Number: {
            bool whole = false;
            const qint64 integer = fragment.text.toLongLong(&whole);
            return whole ? Value::integer(integer) : Value::real(fragment.text.toDouble());
        }
        case Fragment::Shape::String:
            return Value::text(fragment.literal);
        default:
            return Value();
        }
    }

    // "column = DECODE(:b, literal, column, :b)" as a switch; returns false when it is not one.
    bool decodeSwitch(const Fragment& left, const Fragment& right, Fragment& result) {
        if (!switchesAllowed_ || left.shape != Fragment::Shape::Column ||
            right.shape != Fragment::Shape::Decode || right.arguments->size() != 4) {
            return false;
        }
        const std::vector<Fragment>& args = *right.arguments;
        const bool literal = args[1].shape == Fragment::Shape::Number ||
                             args[1].shape == Fragment::Shape::String ||
                             args[1].shape == Fragment::Shape::Null;
        const bool sameType = args[0].type == SqlType::Unknown || args[0].type == left.type;
        if (args[0].shape != Fragment::Shape::Bind || args[3].shape != Fragment::Shape::Bind ||
            args[0].slot != args[3].slot || !literal || !sameType || args[2].text != left.text) {
            return false;
        }
        Translation::Switch choice;
        choice.slot = args[0].slot;
        choice.literal = literalValue(args[1]);
        choice.whenMatching = left.text + QStringLiteral(" IS NOT NULL");
        choice.otherwise = left.text + QStringLiteral(" = ") + slotText(args[0].slot);
        out_.switches.push_back(choice);
        result.text = Translation::switchMarker(static_cast<int>(out_.switches.size()) - 1);
        return true;
    }

    // A predicate on an outer-joined column: Oracle joins on it, as long as it names one
    // optional table and no subquery.
    static Fragment outerPredicate(Fragment predicate, bool withSubquery) {
        if (predicate.outerTables.size() > 1) {
            predicate.forbidOuter(1468, outerTwoTables);
        }
        if (withSubquery) {
            predicate.forbidOuter(1799, outerSubquery);
        }
        predicate = asCondition(std::move(predicate));
        predicate.outerComparison = !predicate.outerTables.isEmpty();
        return predicate;
    }

    Fragment comparison() {
        Fragment left = additive();
        for (;;) {
            if (isComparisonOperator(peek())) {
                left = comparedWith(std::move(left));
                continue;
            }
            if (acceptWord("IS")) {
                left = nullTest(std::move(left));
                continue;
            }
            bool negated = false;
            if (peek().isWord("NOT") &&
                (peek(1).isWord("BETWEEN") || peek(1).isWord("IN") || peek(1).isWord("LIKE"))) {
                take();
                negated = true;
            }
            if (acceptWord("BETWEEN")) {
                left = between(std::move(left), negated);
            } else if (acceptWord("IN")) {
                left = inList(std::move(left), negated);
            } else if (acceptWord("LIKE")) {
                left = like(std::move(left), negated);
            } else if (negated) {
                unexpected();
            } else {
                return left;
            }
        }
    }

    Fragment comparedWith(Fragment left) {
        QString op = take().text;
        if (op == QLatin1String("!=")) {
            op = QStringLiteral("<>");
        }
        Fragment right = additive();
        left.close();
        right.close();
        Fragment result;
        result.absorb(left);
        result.absorb(right);
        if (!(op == QLatin1String("=") && decodeSwitch(left, right, result))) {
            result.text = rules_.comparison(left, op, right);
        }
        if (!left.outerTables.isEmpty() && !right.outerTables.isEmpty()) {
            result.forbidOuter(1468, outerTwoTables);
        }
        return outerPredicate(std::move(result), left.subquery || right.subquery);
    }

    Fragment nullTest(Fragment left) {
        const bool isNot = acceptWord("NOT");
        expectWord("NULL");
        left.close();
        left.text += isNot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL");
        return outerPredicate(std::move(left), false);
    }

    Fragment between(Fragment left, bool negated) {
        Fragment low = additive();
        expectWord("AND");
        Fragment high = additive();
        left.close();
        low.close();
        high.close();
        Fragment result;
        result.absorb(left);
        result.absorb(low);
        result.absorb(high);
        const SqlType lowType = TypeRules::comparisonType(left, low);
        const SqlType highType = TypeRules::comparisonType(left, high);
        if (lowType == highType && !TypeRules::comparesAsDecimal(left, low) &&
            !TypeRules::comparesAsDecimal(left, high)) {
            result.text = rules_.converted(left, lowType).text +
                          (negated ? QStringLiteral(" NOT") : QString()) + QStringLiteral(" BETWEEN ") +
                          rules_.converted(low, lowType).text + QStringLiteral(" AND ") +
                          rules_.converted(high, highType).text;
        } else {
            result.text = QStringLiteral("%1(%2 AND %3)")
                              .arg(negated ? QStringLiteral("NOT ") : QString(),
                                   rules_.comparison(left, QStringLiteral(">="), low),
                                   rules_.comparison(left, QStringLiteral("<="), high));
        }
        return outerPredicate(std::move(result), left.subquery || low.subquery || high.subquery);
    }

    Fragment inList(Fragment left, bool negated) {
        expectSymbol("(");
        left.close();
        const QString notText = negated ? QStringLiteral(" NOT") : QString();
        Fragment result;
        result.absorb(left);
        if (peek().isWord("SELECT") || (peek().isSymbol("(") && startsQuery(1))) {
            const QString inner = query();
            expectSymbol(")");
            const ColumnInfo first =
                resultColumns_ && !resultColumns_->empty() ? resultColumns_->front() : ColumnInfo{};
            const SqlType type = TypeRules::comparisonType(left, Fragment::of(QString(), first.type));
            QString list = inner;
            if (type != SqlType::Unknown && type != first.type) {
                if (first.name.isEmpty()) {
                    unimplemented(QStringLiteral("IN with a subquery of another type and an unnamed column"));
                }
                Fragment column = Fragment::of(quoteIdentifier(first.name), first.type);
                list = QStringLiteral("SELECT %1 FROM (%2)").arg(rules_.converted(column, type).text, inner);
            }
            result.text = rules_.converted(left, type).text + notText + QStringLiteral(" IN (") + list +
                          QLatin1Char(')');
            return outerPredicate(std::move(result), true);
        }
        std::vector<Fragment> items;
        do {
            items.push_back(expression());
            items.back().close();
            result.absorb(items.back());
        } while (acceptSymbol(","));
        expectSymbol(")");
        const SqlType type = TypeRules::comparisonType(left, items.front());
        const bool oneType = std::all_of(items.begin(), items.end(), [&](const Fragment& item) {
            return TypeRules::comparisonType(left, item) == type;
        });
        bool withSubquery = left.subquery;
        if (oneType) {
            QStringList texts;
            for (const Fragment& item : items) {
                texts << rules_.converted(item, type).text;
                withSubquery = withSubquery || item.subquery;
            }
            result.text = rules_.converted(left, type).text + notText + QStringLiteral(" IN (") +
                          texts.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            // Each member compared in its own type, as Oracle reads IN as a chain of ORs.
            QStringList tests;
            for (const Fragment& item : items) {
                tests << rules_.comparison(left, QStringLiteral("="), item);
                withSubquery = withSubquery || item.subquery;
            }
            result.text = QStringLiteral("%1(%2)").arg(negated ? QStringLiteral("NOT ") : QString(),
                                                       tests.join(QStringLiteral(" OR ")));
        }
        return outerPredicate(std::move(result), withSubquery);
    }

    Fragment like(Fragment left, bool negated) {
        Fragment pattern = additive();
        left.close();
        pattern.close();
        Fragment result;
        result.absorb(left);
        result.absorb(pattern);
        const QString subject = rules_.asText(left).text;
        const QString notText = negated ? QStringLiteral(" NOT") : QString();
        if (acceptWord("ESCAPE")) {
            Fragment escape = additive();
            escape.close();
            result.absorb(escape);
            result.text = QStringLiteral("%1r208_like(%2, %3, %4)")
                              .arg(negated ? QStringLiteral("NOT ") : QString(), rules_.asText(pattern).text,
                                   subject, rules_.asText(escape).text);
        } else if (pattern.shape == Fragment::Shape::String) {
            result.text = subject + notText + QStringLiteral(" GLOB ") +
                          quoteString(likePatternAsGlob(pattern.literal));
        } else {
            result.text = subject + notText + QStringLiteral(" LIKE ") + rules_.asText(pattern).text;
        }
        return outerPredicate(std::move(result), left.subquery || pattern.subquery);
    }

    Fragment additive() {
        Fragment left = multiplicative();
        for (;;) {
            if (acceptSymbol("||")) {
                Fragment right = multiplicative();
                right.close();
                if (left.concatParts.isEmpty()) {
                    left.concatParts << rules_.concatenated(left);
                }
                left.concatParts << rules_.concatenated(right);
                left.absorb(right);
                left.shape = Fragment::Shape::Other;
                left.type = SqlType::Text;
                left.notNull = false;
                continue;
            }
            if (peek().isSymbol("+") || peek().isSymbol("-")) {
                const QString op = take().text;
                Fragment right = multiplicative();
                left = rules_.additive(left, op, right);
                continue;
            }
            return left;
        }
    }

    Fragment multiplicative() {
        Fragment left = unary();
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            const QString op = take().text;
            Fragment right = unary();
            left = rules_.multiplicative(left, op, right);
        }
        return left;
    }

    Fragment unary() {
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const bool minus = take().text == QLatin1String("-");
            enterNesting();
            Fragment operand = unary();
            --depth_;
            operand.close();
            if (minus) {
                operand = rules_.negated(operand);
            } else if (operand.type == SqlType::Text) {
                operand = rules_.asNumber(operand);
            }
            return operand;
        }
        return primary();
    }

    Fragment primary() {
        const Token& token = peek();
        Fragment fragment;
        switch (token.kind) {
        case Token::Kind::Number:
            return TypeRules::numberLiteral(take().text);
        case Token::Kind::String:
            fragment.literal = take().text;
            if (fragment.literal.isEmpty()) {
                return Fragment::of(QStringLiteral("NULL"), SqlType::Null,
                                    Fragment::Shape::Null); // no empty text
            }
            fragment.text = quoteString(fragment.literal);
            fragment.shape = Fragment::Shape::String;
            fragment.type = SqlType::Text;
            return fragment;
        case Token::Kind::Bind: {
            const QString name = take().text.toUpper();
            fragment.slot = slotFor(Translation::Slot::Kind::Bind, name);
            fragment.text = slotText(fragment.slot);
            fragment.shape = Fragment::Shape::Bind;
            fragment.type = context_.bindTypes.value(name, SqlType::Unknown);
            return fragment;
        }
        case Token::Kind::Symbol:
            if (token.isSymbol("(")) {
                return parenthesised();
            }
            break;
        case Token::Kind::Word:
            if (token.isWord("NULL")) {
                take();
                return Fragment::of(QStringLiteral("NULL"), SqlType::Null, Fragment::Shape::Null);
            }
            if (token.isWord("CASE")) {
                return caseExpression();
            }
            if (token.isWord("EXISTS")) {
                take();
                expectSymbol("(");
                fragment.text = QStringLiteral("EXISTS (") + query() + QLatin1Char(')');
                expectSymbol(")");
                return fragment;
            }
            if (!peek(1).isSymbol(".") && !peek(1).isSymbol("(")) {
                if (token.isWord("SYSDATE")) {
                    take();
                    fragment.slot = slotFor(Translation::Slot::Kind::SysDate, QStringLiteral("SYSDATE"));
                    return Fragment::of(slotText(fragment.slot), SqlType::Date);
                }
                if (token.isWord("ROWNUM")) {
                    return rownum();
                }
                if ((token.isWord("DATE") || token.isWord("TIMESTAMP") || token.isWord("INTERVAL")) &&
                    peek(1).kind == Token::Kind::String) {
                    return typedLiteral();
                }
            }
            if (peek(1).isSymbol("(") && token.isWord("TRIM")) {
                return trimCall();
            }
            if (peek(1).isSymbol("(") && token.isWord("EXTRACT")) {
                return extractCall();
            }
            if (!isReserved(token)) {
                return nameOrCall();
            }
            break;
        case Token::Kind::QuotedIdentifier:
            return nameOrCall();
        case Token::Kind::End:
            break;
        }
        unexpected(936, QStringLiteral("missing expression"));
    }

    Fragment rownum() {
        take();
        if (!inSelectList_) {
            unimplemented(QStringLiteral("ROWNUM outside the select list and \"ROWNUM <= n\" conditions"));
        }
        return Fragment::of(QStringLiteral("ROW_NUMBER() OVER ()"), SqlType::Number);
    }

    // DATE 'YYYY-MM-DD'
    Fragment typedLiteral() {
        const QString kind = take().upper;
        const QString text = take().text;
        if (kind != QLatin1String("DATE")) {
            unimplemented(kind + QStringLiteral(" literals"));
        }
        OracleDate date;
        if (text.size() != 10 || !OracleDate::fromStorage(text, date)) {
            fail(1861, QStringLiteral("literal does not match format string"));
        }
        return Fragment::of(quoteString(date.storageText()), SqlType::Date);
    }

    // TRIM([LEADING | TRAILING | BOTH] [set] FROM text) or TRIM(text)
    Fragment trimCall() {
        take();
        expectSymbol("(");
        int where = 0;
        const bool side = peek().isWord("LEADING") || peek().isWord("TRAILING") || peek().isWord("BOTH");
        if (side) {
            where = peek().isWord("LEADING") ? 1 : (peek().isWord("TRAILING") ? 2 : 0);
            take();
        }
        Fragment result;
        if (side && acceptWord("FROM")) {
            result = functions_.trim(expression(), nullptr, where);
        } else {
            const Fragment first = expression();
            if (acceptWord("FROM")) {
                result = functions_.trim(expression(), &first, where);
            } else if (side) {
                unexpected(30001, QStringLiteral("trim set should have only one character"));
            } else {
                result = functions_.trim(first, nullptr, 0);
            }
        }
        expectSymbol(")");
        return result;
    }

    // EXTRACT(YEAR | MONTH | DAY FROM date)
    Fragment extractCall() {
        take();
        expectSymbol("(");
        if (peek().kind != Token::Kind::Word) {
            unexpected(936, QStringLiteral("missing expression"));
        }
        const QString field = take().upper;
        expectWord("FROM");
        const Fragment date = expression();
        expectSymbol(")");
        return functions_.extract(field, date);
    }

    Fragment parenthesised() {
        expectSymbol("(");
        Fragment fragment;
        if (peek().isWord("SELECT")) {
            fragment.text = QLatin1Char('(') + query() + QLatin1Char(')');
            expectSymbol(")");
            fragment.subquery = true;
            if (resultColumns_ && resultColumns_->size() == 1) {
                fragment.type = resultColumns_->front().type;
            }
            return fragment;
        }
        std::vector<Fragment> items;
        do {
            items.push_back(expression());
            items.back().close();
        } while (acceptSymbol(","));
        expectSymbol(")");
        if (items.size() == 1) {
            fragment = std::move(items.front());
            fragment.text = QLatin1Char('(') + fragment.text + QLatin1Char(')');
            if (fragment.shape == Fragment::Shape::Column || fragment.shape == Fragment::Shape::Decode) {
                fragment.shape = Fragment::Shape::Other;
            }
            return fragment;
        }
        QStringList texts;
        for (const Fragment& item : items) {
            texts << item.text;
            fragment.absorb(item);
        }
        fragment.text = QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
        return fragment;
    }

    Fragment caseExpression() {
        expectWord("CASE");
        Fragment fragment;
        QString text = QStringLiteral("CASE");
        bool typed = false;
        if (!peek().isWord("WHEN")) {
            Fragment subject = expression();
            subject.close();
            fragment.absorb(subject);
            text += QLatin1Char(' ') + subject.text;
        }
        if (!peek().isWord("WHEN")) {
            unexpected(905, QStringLiteral("missing keyword WHEN"));
        }
        const auto result = [&](Fragment value) {
            value.close();
            fragment.absorb(value);
            // The CASE has the type of its first result that is not NULL; Oracle refuses
            // results of another type.
            if (value.type != SqlType::Null && value.type != SqlType::Unknown) {
                if (typed && fragment.type != value.type) {
                    fail(932, QStringLiteral("inconsistent datatypes: the results of a CASE differ in type"));
                }
                fragment.type = value.type;
                typed = true;
            }
            return value.text;
        };
        while (acceptWord("WHEN")) {
            Fragment condition = expression();
            expectWord("THEN");
            condition.close();
            fragment.absorb(condition);
            text +=
                QStringLiteral(" WHEN ") + condition.text + QStringLiteral(" THEN ") + result(expression());
        }
        if (acceptWord("ELSE")) {
            text += QStringLiteral(" ELSE ") + result(expression());
        }
        expectWord("END");
        fragment.text = text + QStringLiteral(" END");
        fragment.forbidOuter(30563, outerNotHere);
        return fragment;
    }

    std::vector<Fragment> callArguments(bool allowStar) {
        std::vector<Fragment> args;
        expectSymbol("(");
        if (acceptSymbol(")")) {
            return args;
        }
        do {
            if (allowStar && peek().isSymbol("*")) {
                take();
                Fragment star;
                star.text = QStringLiteral("*");
                args.push_back(star);
                continue;
            }
            QString prefix;
            if (allowStar && acceptWord("DISTINCT")) {
                prefix = QStringLiteral("DISTINCT ");
            }
            Fragment arg = expression();
            arg.close();
            arg.text = prefix + arg.text;
            args.push_back(std::move(arg));
        } while (acceptSymbol(","));
        expectSymbol(")");
        return args;
    }

    static QStringList texts(const std::vector<Fragment>& args, size_t from = 0) {
        QStringList list;
        for (size_t i = from; i < args.size(); ++i) {
            list << args[i].text;
        }
        return list;
    }

    static Fragment called(const QString& text, const std::vector<Fragment>& args) {
        Fragment fragment;
        fragment.text = text;
        for (const Fragment& arg : args) {
            fragment.absorb(arg);
        }
        return fragment;
    }

    static bool isAggregateName(const QString& name) {
        static const QSet<QString> aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                                 QStringLiteral("AVG"), QStringLiteral("MIN"),
                                                 QStringLiteral("MAX")};
        return aggregates.contains(name);
    }

    Fragment builtinCall(const QString& name, const std::vector<Fragment>& args) {
        if (isAggregateName(name)) {
            aggregateSeen_ = true;
        }
        return functions_.call(name, args);
    }

    Fragment routineCall(const EmbeddedCatalog::Routine& routine, const std::vector<Fragment>& args) {
        if (static_cast<int>(args.size()) != routine.argumentCount) {
            FunctionCalls::wrongArguments(routine.name);
        }
        switch (routine.kind) {
        case EmbeddedCatalog::RoutineKind::Expression:
            return called(QLatin1Char('(') + expandTemplate(routine.sqlTemplate, args) + QLatin1Char(')'),
                          args);
        case EmbeddedCatalog::RoutineKind::Function:
            return called(QStringLiteral("r208_routine_%1(").arg(routine.index) +
                              texts(args).join(QStringLiteral(", ")) + QLatin1Char(')'),
                          args);
        case EmbeddedCatalog::RoutineKind::Procedure:
            break;
        }
        fail(6576,
             QStringLiteral("not a valid function or procedure name: %1 is a procedure").arg(routine.name));
    }

    QString expandTemplate(const QString& sqlTemplate, const std::vector<Fragment>& args) {
        QString result;
        qsizetype i = 0;
        while (i < sqlTemplate.size()) {
            const QChar c = sqlTemplate.at(i);
            const qsizetype close = c == QLatin1Char('{') ? sqlTemplate.indexOf(QLatin1Char('}'), i) : -1;
            if (close < 0) {
                result += c;
                ++i;
                continue;
            }
            const QString placeholder = sqlTemplate.mid(i + 1, close - i - 1);
            bool isNumber = false;
            const int argument = placeholder.toInt(&isNumber);
            if (isNumber && argument >= 1 && argument <= static_cast<int>(args.size())) {
                result += QLatin1Char('(') + args[static_cast<size_t>(argument - 1)].text + QLatin1Char(')');
            } else if (placeholder.startsWith(QLatin1String("session:"))) {
                result +=
                    slotText(slotFor(Translation::Slot::Kind::SessionValue, placeholder.mid(8).toUpper()));
            } else if (placeholder.startsWith(QLatin1String("set:"))) {
                result += QStringLiteral("(SELECT value FROM json_each(%1))")
                              .arg(slotText(slotFor(Translation::Slot::Kind::SessionSet,
                                                    placeholder.mid(4).toUpper())));
            } else {
                result += sqlTemplate.mid(i, close - i + 1);
            }
            i = close + 1;
        }
        return result;
    }

    // A dotted name: a routine of the catalog, a built-in function, or a column.
    Fragment nameOrCall() {
        std::vector<Token> parts;
        parts.push_back(take());
        while (peek().isSymbol(".") && isName(peek(1))) {
            take();
            parts.push_back(take());
        }
        QStringList keys;
        QStringList names;
        for (const Token& part : parts) {
            keys << nameKey(part);
            names << nameText(part);
        }
        const QString dotted = keys.join(QLatin1Char('.'));
        const bool allQuotedFree = std::all_of(parts.begin(), parts.end(),
                                               [](const Token& t) { return t.kind == Token::Kind::Word; });
        const EmbeddedCatalog::Routine* routine = allQuotedFree ? catalog_.routine(dotted) : nullptr;
        if (peek().isSymbol("(") && !atOuterMark()) {
            const bool aggregate = parts.size() == 1 && !routine && isAggregateName(dotted);
            if (aggregate && inAggregate_) {
                unimplemented(
                    QStringLiteral("nested aggregate functions (%1 inside an aggregate)").arg(dotted));
            }
            const bool outerInAggregate = inAggregate_;
            inAggregate_ = inAggregate_ || aggregate;
            const std::vector<Fragment> args = callArguments(parts.size() == 1 && !routine);
            inAggregate_ = outerInAggregate;
            if (routine) {
                return routineCall(*routine, args);
            }
            if (parts.size() > 1) {
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(dotted));
            }
            return builtinCall(dotted, args);
        }
        if (routine) {
            return routineCall(*routine, {});
        }
        Fragment column;
        column.text = names.join(QLatin1Char('.'));
        column.shape = Fragment::Shape::Column;
        column.columnName = keys.last();
        const QString table = parts.size() >= 2 ? keys.at(keys.size() - 2) : QString();
        const QString owner = resolveColumn(table, keys.last(), column);
        if (!owner.isEmpty()) {
            column.tables.insert(owner);
        }
        if (atOuterMark()) {
            take();
            take();
            take();
            if (owner.isEmpty()) {
                fail(30563, QStringLiteral("outer join operator (+) needs a column named with its table, or "
                                           "one that only one table of the FROM list has"));
            }
            column.outerTables.insert(owner);
        }
        return column;
    }

    // Gives a column its type and returns the key of the table it belongs to (empty when
    // that cannot be told). An unqualified name belongs to the one table of the nearest FROM
    // list that has such a column; SQLite refuses a name two tables share.
    QString resolveColumn(const QString& table, const QString& name, Fragment& column) const {
        const auto describe = [&](const Source& source) {
            if (!source.columns) {
                return false;
            }
            for (const ColumnInfo& info : *source.columns) {
                if (info.name == name) {
                    column.type = info.type;
                    column.notNull = info.notNull;
                    column.decimal = info.decimal;
                    return true;
                }
            }
            return false;
        };
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            if (!table.isEmpty()) {
                for (const Source& source : *scope) {
                    if (source.key == table) {
                        describe(source);
                        return table;
                    }
                }
                continue;
            }
            bool unknownSource = false;
            for (const Source& source : *scope) {
                if (describe(source)) {
                    return source.key;
                }
                unknownSource = unknownSource || !source.columns;
            }
            if (unknownSource) {
                return {};
            }
        }
        return table;
    }

    // ---- other statements
    void block() {
        expectWord("BEGIN");
        if (!isName(peek())) {
            unexpected(6550, QStringLiteral("PLS-00103: expected a procedure call"));
        }
        QStringList keys;
        keys << nameKey(take());
        while (acceptSymbol(".")) {
            if (!isName(peek())) {
                unexpected(6550, QStringLiteral("PLS-00103: expected a name"));
            }
            keys << nameKey(take());
        }
        const QString name = keys.join(QLatin1Char('.'));
        std::vector<Fragment> args;
        if (peek().isSymbol("(")) {
            args = callArguments(false);
        }
        expectSymbol(";");
        expectWord("END");
        acceptSymbol(";");
        acceptSymbol("/");
        if (peek().kind != Token::Kind::End) {
            unexpected(6550, QStringLiteral("PLS-00103: a block may hold one procedure call only"));
        }
        const EmbeddedCatalog::Routine* routine = catalog_.routine(name);
        if (!routine) {
            fail(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        }
        if (routine->kind != EmbeddedCatalog::RoutineKind::Procedure) {
            fail(6550, QStringLiteral("PLS-00221: '%1' is not a procedure").arg(name));
        }
        if (static_cast<int>(args.size()) != routine->argumentCount) {
            FunctionCalls::wrongArguments(routine->name);
        }
        for (const Fragment& arg : args) {
            forbidOuter(arg);
        }
        out_.kind = Translation::Kind::Block;
        out_.procedure = routine;
        if (!args.empty()) {
            out_.argumentsQuery = QStringLiteral("SELECT ") + texts(args).join(QStringLiteral(", "));
        }
        out_.text = QStringLiteral("CALL ") + routine->name;
    }

    void setRole() {
        take();
        take();
        out_.kind = Translation::Kind::SetRole;
        out_.text = QStringLiteral("SET ROLE");
        if (acceptWord("NONE")) {
            finish();
            return;
        }
        if (!isName(peek())) {
            fail(1919, QStringLiteral("role does not exist"));
        }
        out_.role = nameKey(take());
        if (acceptWord("IDENTIFIED")) {
            expectWord("BY");
            const Token& password = peek();
            if (password.kind != Token::Kind::Word && password.kind != Token::Kind::QuotedIdentifier &&
                password.kind != Token::Kind::Number) {
                fail(988, QStringLiteral("missing or invalid password(s)"));
            }
            out_.password = take().text;
        }
        acceptSymbol(";");
        if (peek().kind != Token::Kind::End) {
            fail(933, QStringLiteral("SQL command not properly ended (only one role can be set)"));
        }
    }

    void passThrough() {
        out_.kind = Translation::Kind::Other;
        QString text;
        while (peek().kind != Token::Kind::End) {
            const Token& token = take();
            QString piece;
            switch (token.kind) {
            case Token::Kind::Word:
                piece = token.text.toUpper();
                break;
            case Token::Kind::QuotedIdentifier:
                piece = quoteIdentifier(token.text);
                break;
            case Token::Kind::String:
                piece = token.text.isEmpty() ? QStringLiteral("NULL") : quoteString(token.text);
                break;
            case Token::Kind::Bind:
                piece = slotText(slotFor(Translation::Slot::Kind::Bind, token.text.toUpper()));
                break;
            case Token::Kind::Number:
            case Token::Kind::Symbol:
                piece = token.text;
                break;
            case Token::Kind::End:
                break;
            }
            if (!text.isEmpty()) {
                text += QLatin1Char(' ');
            }
            text += piece;
        }
        out_.text = text;
    }

    const std::vector<Token>& tokens_;
    const EmbeddedCatalog& catalog_;
    Translation& out_;
    bool switchesAllowed_;
    const OracleTranslator::Context& context_;
    size_t pos_ = 0;
    int depth_ = 0;
    QHash<QString, int> slotIndex_;
    TypeRules rules_{*this};
    FunctionCalls functions_{rules_, *this};
    // The FROM lists in scope, innermost last, for the types of columns and correlation.
    std::vector<std::vector<Source>> scopes_;
    // The columns of the query parsed last (nullptr when not known).
    std::shared_ptr<const ColumnList> resultColumns_;
    bool inSelectList_ = false;
    bool aggregateSeen_ = false;
    bool inAggregate_ = false;
    int viewCount_ = 0;
};

} // namespace

Translation OracleTranslator::translate(const QString& statement, const EmbeddedCatalog& catalog) {
    return translate(statement, catalog, Context());
}

Translation OracleTranslator::translate(const QString& statement, const EmbeddedCatalog& catalog,
                                        const Context& context) {
    const std::vector<Token> tokens = Tokenizer::tokenize(statement);
    if (tokens.size() <= 1) {
        fail(900, QStringLiteral("invalid SQL statement (the statement is empty)"));
    }
    Translation translation;
    const bool switchesAllowed = !statement.contains(QChar(0x0001)) && !statement.contains(QChar(0x0002));
    Parser(tokens, catalog, translation, switchesAllowed, context).statement();
    return translation;
}

bool OracleTranslator::carriesSecret(const QString& statement) {
    return statement.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive);
}

} // namespace r208::db::oracle
