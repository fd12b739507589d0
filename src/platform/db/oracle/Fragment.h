#pragma once

#include "platform/db/oracle/NameSet.h"
#include "platform/db/oracle/SqlType.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace r208::db::oracle {

// A translated piece of an expression, with its Oracle type and what the outer-join rewrite
// and the DECODE predicate need to know about it.
struct Fragment {
    enum class Shape { Other, Column, Number, String, Null, Bind, Decode };
    QString text;
    Shape shape = Shape::Other;
    SqlType type = SqlType::Unknown;
    bool notNull = false;  // a column declared NOT NULL
    bool subquery = false; // a parenthesised query
    // A NUMBER that may come as OracleDecimal's bytes (more digits than a double keeps), which
    // SQLite's own comparisons and sorting would misplace among other numbers.
    bool decimal = false;
    bool blankPadded = false; // a CHAR column, or a CAST to CHAR(n)
    int charLength = 0;       // a CHAR(n) column: n
    QString columnName;       // Column: its name, upper case
    int slot = -1;            // Bind
    QString literal;          // String: the unquoted text
    NameSet tables;           // table aliases its columns name
    NameSet outerTables;      // aliases marked with (+)
    int outerProblemCode = 0;
    QString outerProblem;
    bool outerComparison = false;
    QStringList concatParts;                          // an open || chain
    std::shared_ptr<std::vector<Fragment>> arguments; // Decode

    static Fragment of(const QString& text, SqlType type, Shape shape = Shape::Other) {
        Fragment fragment;
        fragment.text = text;
        fragment.type = type;
        fragment.shape = shape;
        return fragment;
    }

    bool isLiteral() const {
        return shape == Shape::Number || shape == Shape::String || shape == Shape::Null;
    }

    void close() {
        if (!concatParts.isEmpty()) {
            text = QStringLiteral("r208_concat(") + concatParts.join(QStringLiteral(", ")) + QLatin1Char(')');
            concatParts.clear();
            shape = Shape::Other;
        }
    }

    void absorb(const Fragment& other) {
        decimal = decimal || other.decimal;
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

} // namespace r208::db::oracle
