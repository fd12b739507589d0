#pragma once

#include "platform/db/oracle/Fragment.h"
#include "platform/db/oracle/NlsSlots.h"

namespace r208::db::oracle {

// Oracle's implicit conversions, applied to translated fragments by their types: a text
// compared with or added to a number becomes a number (ORA-01722 when it is none), a text
// compared with a date becomes a date under NLS_DATE_FORMAT, numbers and dates joined to
// text are written under the session's NLS settings, and date arithmetic counts days.
// Operands of unknown type are left to functions that decide when they see the value.
class TypeRules {
public:
    explicit TypeRules(NlsSlots& nls)
        : nls_(nls) {}

    Fragment asNumber(Fragment fragment);
    Fragment asText(Fragment fragment);
    Fragment asDate(Fragment fragment);
    Fragment converted(Fragment fragment, SqlType type);

    // The type two operands are compared in; raises ORA-00932 for a date against a number.
    static SqlType comparisonType(const Fragment& left, const Fragment& right);
    // "left op right" with both sides converted to the comparison type.
    QString comparison(const Fragment& left, const QString& op, const Fragment& right);

    Fragment additive(const Fragment& left, const QString& op, const Fragment& right);
    Fragment multiplicative(const Fragment& left, const QString& op, const Fragment& right);
    Fragment negated(const Fragment& operand);
    // One operand of ||, as text.
    QString concatenated(const Fragment& part);

private:
    NlsSlots& nls_;
};

} // namespace r208::db::oracle
