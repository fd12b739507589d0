#include "platform/db/oracle/OracleTranslator.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/oracle/OuterJoinPlanner.h"
#include "platform/db/oracle/Tokenizer.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>

namespace r208::db::oracle {

namespace {

[[noreturn]] void fail(int code, const QString& message) {
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message), code);
}

const QString outerNotHere = QStringLiteral("outer join operator (+) is not allowed here");
const QString outerUnderOrIn = QStringLiteral("outer join operator (+) not allowed in operand of OR or IN");
const QString outerTwoTables = QStringLiteral("a predicate may reference only one outer-joined table");

// A translated piece of an expression, with what the outer-join rewrite and the DECODE
// predicate need to know about it.
struct Fragment {
    enum class Shape { Other, Column, Number, String, Null, Bind, Decode };
    QString text;
    Shape shape = Shape::Other;
    int slot = -1;       // Bind
    QString literal;     // String: the unquoted text
    NameSet tables;      // table aliases its columns name
    NameSet outerTables; // aliases marked with (+)
    int outerProblemCode = 0;
    QString outerProblem;
    bool outerComparison = false;
    QStringList concatParts;                          // an open || chain
    std::shared_ptr<std::vector<Fragment>> arguments; // Decode

    void close() {
        if (!concatParts.isEmpty()) {
            text = QStringLiteral("r208_concat(") + concatParts.join(QStringLiteral(", ")) + QLatin1Char(')');
            concatParts.clear();
            shape = Shape::Other;
        }
    }

    void absorb(const Fragment& other) {
        tables.unite(other.tables);
        outerTables.unite(other.outerTables);
        if (outerProblemCode == 0 && other.outerProblemCode != 0) {
            outerProblemCode = other.outerProblemCode;
            outerProblem = other.outerProblem;
        }
    }

    void forbidOuter(int code, const QString& reason) {
        if (!outerTables.isEmpty() && outerProblemCode == 0) {
            outerProblemCode = code;
            outerProblem = reason;
        }
    }
};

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

class Parser {
public:
    Parser(const std::vector<Token>& tokens, const EmbeddedCatalog& catalog, Translation& out,
           bool switchesAllowed)
        : tokens_(tokens)
        , catalog_(catalog)
        , out_(out)
        , switchesAllowed_(switchesAllowed) {}

    void statement() {
        if (peek().isWord("SELECT") || (peek().isSymbol("(") && startsQuery(1))) {
            out_.kind = Translation::Kind::Query;
            out_.text = query();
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
    QString query() {
        enterNesting();
        QString text = compoundMember();
        for (;;) {
            if (acceptWord("UNION")) {
                text += acceptWord("ALL") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            } else if (acceptWord("INTERSECT")) {
                text += QStringLiteral(" INTERSECT ");
            } else if (acceptWord("MINUS") || acceptWord("EXCEPT")) {
                text += QStringLiteral(" EXCEPT ");
            } else {
                break;
            }
            text += compoundMember();
        }
        if (peek().isWord("ORDER")) {
            text += orderBy();
        }
        --depth_;
        return text;
    }

    QString compoundMember() {
        if (peek().isSymbol("(")) {
            take();
            const QString inner = query();
            expectSymbol(")");
            return QStringLiteral("SELECT * FROM (") + inner + QLatin1Char(')');
        }
        return select();
    }

    QString orderBy() {
        expectWord("ORDER");
        expectWord("BY");
        QStringList items;
        do {
            Fragment item = expression();
            forbidOuter(item);
            QString text = item.text;
            if (acceptWord("ASC")) {
                text += QStringLiteral(" ASC");
            } else if (acceptWord("DESC")) {
                text += QStringLiteral(" DESC");
            }
            if (acceptWord("NULLS")) {
                text += acceptWord("FIRST") ? QStringLiteral(" NULLS FIRST")
                                            : (expectWord("LAST"), QStringLiteral(" NULLS LAST"));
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

    QString select() {
        expectWord("SELECT");
        QString text = QStringLiteral("SELECT ");
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
            text += QStringLiteral("DISTINCT ");
        } else {
            acceptWord("ALL");
        }
        text += selectList();
        expectWord("FROM");
        std::vector<FromItem> from = fromList();
        std::vector<Condition> conditions;
        if (acceptWord("WHERE")) {
            conditions = whereConditions();
        }
        text += QStringLiteral(" FROM ") + OuterJoinPlanner::plan(from, conditions);
        if (acceptWord("GROUP")) {
            expectWord("BY");
            QStringList items;
            do {
                Fragment item = expression();
                forbidOuter(item);
                items << item.text;
            } while (acceptSymbol(","));
            text += QStringLiteral(" GROUP BY ") + items.join(QStringLiteral(", "));
        }
        if (acceptWord("HAVING")) {
            Fragment having = expression();
            forbidOuter(having);
            text += QStringLiteral(" HAVING ") + having.text;
        }
        if (peek().isWord("CONNECT") || peek().isWord("START") || peek().isWord("FOR")) {
            unexpected(933, QStringLiteral("clause not supported by the embedded engine"));
        }
        return text;
    }

    QString selectList() {
        QStringList items;
        do {
            if (acceptSymbol("*")) {
                items << QStringLiteral("*");
                continue;
            }
            if (isName(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
                const QString table = nameText(take());
                take();
                take();
                items << table + QStringLiteral(".*");
                continue;
            }
            Fragment item = expression();
            forbidOuter(item);
            QString text = item.text;
            const bool explicitAlias = acceptWord("AS");
            if (explicitAlias || isName(peek())) {
                if (!isName(peek())) {
                    unexpected(923, QStringLiteral("FROM keyword not found where expected"));
                }
                text += QStringLiteral(" AS ") + nameText(take());
            }
            items << text;
        } while (acceptSymbol(","));
        return items.join(QStringLiteral(", "));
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
        if (acceptSymbol("(")) {
            item.text = QLatin1Char('(') + query() + QLatin1Char(')');
            expectSymbol(")");
        } else {
            if (!isName(peek())) {
                unexpected(903, QStringLiteral("invalid table name"));
            }
            QStringList parts;
            parts << nameText(peek());
            item.key = nameKey(take());
            while (peek().isSymbol(".") && isName(peek(1))) {
                take();
                parts << nameText(peek());
                item.key = nameKey(take());
            }
            item.text = parts.join(QLatin1Char('.'));
        }
        acceptWord("AS");
        if (isName(peek())) {
            item.key = nameKey(peek());
            item.text += QLatin1Char(' ') + nameText(take());
        }
        item.keys.insert(item.key);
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
            item.hasJoinSyntax = true;
            if (acceptWord("ON")) {
                Fragment on = expression();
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

    std::vector<Condition> whereConditions() {
        std::vector<Fragment> conjuncts;
        conjuncts.push_back(notLevel());
        while (acceptWord("AND")) {
            conjuncts.push_back(notLevel());
        }
        if (peek().isWord("OR")) {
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

    Fragment orTail(Fragment left) {
        while (acceptWord("OR")) {
            Fragment right = andLevel();
            left.close();
            right.close();
            left.text += QStringLiteral(" OR ") + right.text;
            left.absorb(right);
            left.forbidOuter(1719, outerUnderOrIn);
            left.shape = Fragment::Shape::Other;
            left.outerComparison = false;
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
            left.shape = Fragment::Shape::Other;
            left.outerComparison = false;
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
            inner.shape = Fragment::Shape::Other;
            inner.outerComparison = false;
            return inner;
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
        if (args[0].shape != Fragment::Shape::Bind || args[3].shape != Fragment::Shape::Bind ||
            args[0].slot != args[3].slot || !literal || args[2].text != left.text) {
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

    Fragment comparison() {
        Fragment left = additive();
        for (;;) {
            bool negated = false;
            if (isComparisonOperator(peek())) {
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
                    result.text = left.text + QLatin1Char(' ') + op + QLatin1Char(' ') + right.text;
                }
                if (!left.outerTables.isEmpty() && !right.outerTables.isEmpty()) {
                    result.forbidOuter(1468, outerTwoTables);
                }
                if (result.outerTables.size() > 1) {
                    result.forbidOuter(1468, outerTwoTables);
                }
                result.outerComparison = !result.outerTables.isEmpty();
                left = std::move(result);
                continue;
            }
            if (acceptWord("IS")) {
                const bool isNot = acceptWord("NOT");
                expectWord("NULL");
                left.close();
                left.text += isNot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL");
                left.forbidOuter(30563, outerNotHere);
                left.shape = Fragment::Shape::Other;
                continue;
            }
            if (peek().isWord("NOT") &&
                (peek(1).isWord("BETWEEN") || peek(1).isWord("IN") || peek(1).isWord("LIKE"))) {
                take();
                negated = true;
            }
            const QString notText = negated ? QStringLiteral(" NOT") : QString();
            if (acceptWord("BETWEEN")) {
                Fragment low = additive();
                expectWord("AND");
                Fragment high = additive();
                left.close();
                low.close();
                high.close();
                left.text +=
                    notText + QStringLiteral(" BETWEEN ") + low.text + QStringLiteral(" AND ") + high.text;
                left.absorb(low);
                left.absorb(high);
                left.forbidOuter(30563, outerNotHere);
                left.shape = Fragment::Shape::Other;
                continue;
            }
            if (acceptWord("IN")) {
                expectSymbol("(");
                left.close();
                QString list;
                if (peek().isWord("SELECT")) {
                    list = query();
                } else {
                    QStringList items;
                    do {
                        Fragment item = expression();
                        item.close();
                        left.absorb(item);
                        items << item.text;
                    } while (acceptSymbol(","));
                    list = items.join(QStringLiteral(", "));
                }
                expectSymbol(")");
                left.text += notText + QStringLiteral(" IN (") + list + QLatin1Char(')');
                left.forbidOuter(1719, outerUnderOrIn);
                left.shape = Fragment::Shape::Other;
                continue;
            }
            if (acceptWord("LIKE")) {
                Fragment pattern = additive();
                left.close();
                pattern.close();
                left.absorb(pattern);
                if (acceptWord("ESCAPE")) {
                    Fragment escape = additive();
                    escape.close();
                    left.text = QStringLiteral("%1r208_like(%2, %3, %4)")
                                    .arg(negated ? QStringLiteral("NOT ") : QString(), pattern.text,
                                         left.text, escape.text);
                } else if (pattern.shape == Fragment::Shape::String) {
                    left.text +=
                        notText + QStringLiteral(" GLOB ") + quoteString(likePatternAsGlob(pattern.literal));
                } else {
                    left.text += notText + QStringLiteral(" LIKE ") + pattern.text;
                }
                left.forbidOuter(30563, outerNotHere);
                left.shape = Fragment::Shape::Other;
                continue;
            }
            if (negated) {
                unexpected();
            }
            return left;
        }
    }

    Fragment additive() {
        Fragment left = multiplicative();
        for (;;) {
            if (acceptSymbol("||")) {
                Fragment right = multiplicative();
                right.close();
                if (left.concatParts.isEmpty()) {
                    left.concatParts << left.text;
                }
                left.concatParts << right.text;
                left.absorb(right);
                left.shape = Fragment::Shape::Other;
                continue;
            }
            if (peek().isSymbol("+") || peek().isSymbol("-")) {
                const QString op = take().text;
                Fragment right = multiplicative();
                left.close();
                right.close();
                left.text += QLatin1Char(' ') + op + QLatin1Char(' ') + right.text;
                left.absorb(right);
                left.shape = Fragment::Shape::Other;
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
            left.close();
            right.close();
            // Oracle divides numbers exactly; SQLite would divide two integers as integers.
            left.text = op == QLatin1String("/")
                            ? QStringLiteral("CAST(%1 AS REAL) / %2").arg(left.text, right.text)
                            : left.text + QStringLiteral(" * ") + right.text;
            left.absorb(right);
            left.shape = Fragment::Shape::Other;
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
                const bool number = operand.shape == Fragment::Shape::Number;
                operand.text = QLatin1Char('-') + operand.text;
                operand.shape = number ? Fragment::Shape::Number : Fragment::Shape::Other;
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
            fragment.text = take().text;
            fragment.shape = Fragment::Shape::Number;
            return fragment;
        case Token::Kind::String:
            fragment.literal = take().text;
            if (fragment.literal.isEmpty()) {
                fragment.text = QStringLiteral("NULL"); // Oracle has no empty text
                fragment.shape = Fragment::Shape::Null;
            } else {
                fragment.text = quoteString(fragment.literal);
                fragment.shape = Fragment::Shape::String;
            }
            return fragment;
        case Token::Kind::Bind:
            fragment.slot = slotFor(Translation::Slot::Kind::Bind, take().text.toUpper());
            fragment.text = slotText(fragment.slot);
            fragment.shape = Fragment::Shape::Bind;
            return fragment;
        case Token::Kind::Symbol:
            if (token.isSymbol("(")) {
                return parenthesised();
            }
            break;
        case Token::Kind::Word:
            if (token.isWord("NULL")) {
                take();
                fragment.text = QStringLiteral("NULL");
                fragment.shape = Fragment::Shape::Null;
                return fragment;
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
            if (token.isWord("SYSDATE") && !peek(1).isSymbol(".")) {
                take();
                fragment.slot = slotFor(Translation::Slot::Kind::SysDate, QStringLiteral("SYSDATE"));
                fragment.text = slotText(fragment.slot);
                return fragment;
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

    Fragment parenthesised() {
        expectSymbol("(");
        Fragment fragment;
        if (peek().isWord("SELECT")) {
            fragment.text = QLatin1Char('(') + query() + QLatin1Char(')');
            expectSymbol(")");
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
        if (!peek().isWord("WHEN")) {
            Fragment subject = expression();
            subject.close();
            fragment.absorb(subject);
            text += QLatin1Char(' ') + subject.text;
        }
        if (!peek().isWord("WHEN")) {
            unexpected(905, QStringLiteral("missing keyword WHEN"));
        }
        while (acceptWord("WHEN")) {
            Fragment condition = expression();
            expectWord("THEN");
            Fragment value = expression();
            condition.close();
            value.close();
            fragment.absorb(condition);
            fragment.absorb(value);
            text += QStringLiteral(" WHEN ") + condition.text + QStringLiteral(" THEN ") + value.text;
        }
        if (acceptWord("ELSE")) {
            Fragment value = expression();
            value.close();
            fragment.absorb(value);
            text += QStringLiteral(" ELSE ") + value.text;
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

    Fragment called(const QString& text, const std::vector<Fragment>& args) {
        Fragment fragment;
        fragment.text = text;
        for (const Fragment& arg : args) {
            fragment.absorb(arg);
        }
        fragment.forbidOuter(30563, outerNotHere);
        return fragment;
    }

    [[noreturn]] void wrongArguments(const QString& name) {
        fail(6553, QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'").arg(name));
    }

    Fragment builtinCall(const QString& name, const std::vector<Fragment>& args) {
        const auto call = [&](const QString& sqliteName, size_t minimum, size_t maximum) {
            if (args.size() < minimum || args.size() > maximum) {
                wrongArguments(name);
            }
            return called(sqliteName + QLatin1Char('(') + texts(args).join(QStringLiteral(", ")) +
                              QLatin1Char(')'),
                          args);
        };
        if (name == QLatin1String("DECODE")) {
            return decode(args);
        }
        if (name == QLatin1String("NVL")) {
            return call(QStringLiteral("IFNULL"), 2, 2);
        }
        if (name == QLatin1String("LPAD")) {
            return call(QStringLiteral("r208_lpad"), 2, 3);
        }
        if (name == QLatin1String("RPAD")) {
            return call(QStringLiteral("r208_rpad"), 2, 3);
        }
        if (name == QLatin1String("LENGTH")) {
            return call(QStringLiteral("r208_length"), 1, 1);
        }
        if (name == QLatin1String("SUBSTR")) {
            return call(QStringLiteral("r208_substr"), 2, 3);
        }
        if (name == QLatin1String("TO_CHAR") && args.size() == 1) {
            return call(QStringLiteral("r208_text"), 1, 1);
        }
        return call(name, 0, 127);
    }

    Fragment decode(const std::vector<Fragment>& args) {
        if (args.size() < 3) {
            wrongArguments(QStringLiteral("DECODE"));
        }
        QString subject = args[0].text;
        const Fragment::Shape firstSearch = args[1].shape;
        // Oracle compares in the type of the first search value.
        if (firstSearch == Fragment::Shape::Number && args[0].shape != Fragment::Shape::Number &&
            args[0].shape != Fragment::Shape::Column) {
            subject = QStringLiteral("r208_number(%1)").arg(subject);
        } else if (firstSearch == Fragment::Shape::String && args[0].shape != Fragment::Shape::String &&
                   args[0].shape != Fragment::Shape::Column) {
            subject = QStringLiteral("r208_text(%1)").arg(subject);
        }
        QString text = QStringLiteral("CASE");
        size_t i = 1;
        for (; i + 1 < args.size(); i += 2) {
            text += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(subject, args[i].text, args[i + 1].text);
        }
        if (i < args.size()) {
            text += QStringLiteral(" ELSE ") + args[i].text;
        }
        Fragment fragment = called(text + QStringLiteral(" END"), args);
        fragment.shape = Fragment::Shape::Decode;
        fragment.arguments = std::make_shared<std::vector<Fragment>>(args);
        return fragment;
    }

    Fragment routineCall(const EmbeddedCatalog::Routine& routine, const std::vector<Fragment>& args) {
        if (static_cast<int>(args.size()) != routine.argumentCount) {
            wrongArguments(routine.name);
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
            const std::vector<Fragment> args = callArguments(parts.size() == 1 && !routine);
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
        const QString table = parts.size() >= 2 ? keys.at(keys.size() - 2) : QString();
        if (!table.isEmpty()) {
            column.tables.insert(table);
        }
        if (atOuterMark()) {
            take();
            take();
            take();
            if (table.isEmpty()) {
                fail(30563, QStringLiteral("outer join operator (+) needs a column named with its table"));
            }
            column.outerTables.insert(table);
        }
        return column;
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
            wrongArguments(routine->name);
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
    size_t pos_ = 0;
    int depth_ = 0;
    QHash<QString, int> slotIndex_;
};

} // namespace

Translation OracleTranslator::translate(const QString& statement, const EmbeddedCatalog& catalog) {
    const std::vector<Token> tokens = Tokenizer::tokenize(statement);
    if (tokens.size() <= 1) {
        fail(900, QStringLiteral("invalid SQL statement (the statement is empty)"));
    }
    Translation translation;
    const bool switchesAllowed = !statement.contains(QChar(0x0001)) && !statement.contains(QChar(0x0002));
    Parser(tokens, catalog, translation, switchesAllowed).statement();
    return translation;
}

bool OracleTranslator::carriesSecret(const QString& statement) {
    return statement.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive);
}

} // namespace r208::db::oracle
