#include "platform/db/oracle/NumberFunctions.h"

#include "platform/db/oracle/DateFormat.h"
#include "platform/db/oracle/OracleNumber.h"
#include "platform/db/oracle/SqliteFunction.h"

#include <algorithm>
#include <cmath>

namespace r208::db::oracle {

namespace {

using F = SqliteFunction;

[[noreturn]] void fail(int code, const QString& message) {
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message), code);
}

OracleNumber::Separators separatorsAt(int argc, sqlite3_value** argv, int index) {
    return OracleNumber::Separators::of(index < argc ? F::text(argv[index]) : QString());
}

// A NUMBER operand: numbers as they are, text read under the session's separators.
double numberArgument(sqlite3_value* value, const OracleNumber::Separators& separators) {
    if (F::isNumber(value)) {
        return sqlite3_value_double(value);
    }
    return OracleNumber::parse(F::text(value), separators);
}

bool isInteger(sqlite3_value* value) {
    return sqlite3_value_type(value) == SQLITE_INTEGER;
}

bool dateOf(sqlite3_value* value, OracleDate& date) {
    return sqlite3_value_type(value) == SQLITE_TEXT &&
           OracleDate::fromStorage(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                   sqlite3_value_bytes(value), date);
}

void resultDate(sqlite3_context* context, const OracleDate& date) {
    if (!OracleDate::inRange(date.year)) {
        fail(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    }
    F::resultText(context, date.storageText());
}

// r208_number(x [, nls_numeric_characters]): the implicit conversion to NUMBER.
void toNumberImplicit(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        return sqlite3_result_value(context, argv[0]);
    }
    F::guarded(context,
               [&] { F::resultNumber(context, numberArgument(argv[0], separatorsAt(argc, argv, 1))); });
}

// TO_NUMBER(text, format, nls_numeric_characters)
void toNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        const OracleNumber::Separators separators = separatorsAt(argc, argv, 2);
        if (F::isNumber(argv[0])) {
            return sqlite3_result_value(context, argv[0]);
        }
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
            return F::resultNumber(context, OracleNumber::parse(F::text(argv[0]), separators));
        }
        F::resultNumber(context, OracleNumber::parse(F::text(argv[0]), F::text(argv[1]), separators));
    });
}

// TO_CHAR(number, format, nls_numeric_characters)
void numberText(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        const OracleNumber::Separators separators = separatorsAt(argc, argv, 2);
        const double number = numberArgument(argv[0], separators);
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
            if (isInteger(argv[0])) {
                return F::resultText(context, QString::number(sqlite3_value_int64(argv[0])));
            }
            return F::resultText(context, OracleNumber::text(number, separators));
        }
        F::resultText(context, OracleNumber::format(number, F::text(argv[1]), separators));
    });
}

void divide(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (F::anyNull(2, argv)) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        const OracleNumber::Separators separators = separatorsAt(argc, argv, 2);
        const double divisor = numberArgument(argv[1], separators);
        if (divisor == 0) {
            fail(1476, QStringLiteral("divisor is equal to zero"));
        }
        F::resultNumber(context, numberArgument(argv[0], separators) / divisor);
    });
}

// MOD(m, n) = m - n * TRUNC(m / n), and m itself when n is 0.
void modulo(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (F::anyNull(2, argv)) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        if (isInteger(argv[0]) && isInteger(argv[1])) {
            const qint64 m = sqlite3_value_int64(argv[0]);
            const qint64 n = sqlite3_value_int64(argv[1]);
            return sqlite3_result_int64(context, n == 0 || n == -1 ? (n == 0 ? m : 0) : m % n);
        }
        const OracleNumber::Separators separators = separatorsAt(argc, argv, 2);
        const double m = numberArgument(argv[0], separators);
        const double n = numberArgument(argv[1], separators);
        F::resultNumber(context, n == 0 ? m : std::fmod(m, n));
    });
}

template <bool rounding> void roundOrTruncate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (F::anyNull(std::min(argc, 2), argv)) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        const OracleNumber::Separators separators = separatorsAt(argc, argv, 2);
        const double number = numberArgument(argv[0], separators);
        const int places =
            argc > 1 ? static_cast<int>(F::whole(numberArgument(argv[1], separators)) % 100000) : 0;
        if (isInteger(argv[0]) && places >= 0) {
            return sqlite3_result_value(context, argv[0]);
        }
        F::resultNumber(context, rounding ? OracleNumber::round(number, places)
                                          : OracleNumber::truncate(number, places));
    });
}

template <double (*operation)(double)>
void unaryNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (F::anyNull(1, argv)) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        F::resultNumber(context, operation(numberArgument(argv[0], separatorsAt(argc, argv, 1))));
    });
}

double signOf(double x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

double squareRoot(double x) {
    if (x < 0) {
        fail(1428, QStringLiteral("argument '%1' is out of range").arg(x));
    }
    return std::sqrt(x);
}

double ceiling(double x) {
    return std::ceil(x);
}

double floorOf(double x) {
    return std::floor(x);
}

double absolute(double x) {
    return std::fabs(x);
}

void power(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (F::anyNull(2, argv)) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        const OracleNumber::Separators separators = separatorsAt(argc, argv, 2);
        const double base = numberArgument(argv[0], separators);
        const double exponent = numberArgument(argv[1], separators);
        if ((base < 0 && exponent != std::trunc(exponent)) || (base == 0 && exponent < 0)) {
            fail(1428, QStringLiteral("argument '%1' is out of range").arg(base));
        }
        F::resultNumber(context, std::pow(base, exponent));
    });
}

// a + b and a - b when an operand's type is known only now: a date moves by days, two dates
// give the days between them, anything else is a number.
template <bool subtract> void addOrSubtract(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (F::anyNull(2, argv)) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        const OracleNumber::Separators separators = separatorsAt(argc, argv, 2);
        OracleDate left;
        OracleDate right;
        const bool leftDate = dateOf(argv[0], left);
        const bool rightDate = dateOf(argv[1], right);
        if (leftDate && rightDate) {
            if (!subtract) {
                fail(975, QStringLiteral("date + date not allowed"));
            }
            const qint64 seconds =
                (left.dayNumber() - right.dayNumber()) * 86400 + left.secondsOfDay() - right.secondsOfDay();
            return F::resultNumber(context, seconds / 86400.0);
        }
        if (leftDate || (rightDate && !subtract)) {
            const OracleDate& date = leftDate ? left : right;
            const double days = numberArgument(leftDate ? argv[1] : argv[0], separators);
            return resultDate(context, OracleDate::moved(date, subtract ? -days : days));
        }
        if (rightDate) {
            fail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        }
        if (isInteger(argv[0]) && isInteger(argv[1])) {
            const qint64 a = sqlite3_value_int64(argv[0]);
            const qint64 b = sqlite3_value_int64(argv[1]);
            qint64 result = 0;
            if (!(subtract ? __builtin_sub_overflow(a, b, &result) : __builtin_add_overflow(a, b, &result))) {
                return sqlite3_result_int64(context, result);
            }
        }
        const double a = numberArgument(argv[0], separators);
        const double b = numberArgument(argv[1], separators);
        F::resultNumber(context, subtract ? a - b : a + b);
    });
}

// ROUND/TRUNC(x [, unit or places], nls_numeric_characters) when x may be a date or a number.
template <bool rounding> void roundOrTruncateAny(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const bool withUnit = argc == 3;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        (withUnit && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        OracleDate date;
        if (dateOf(argv[0], date)) {
            const QString unit = withUnit ? F::text(argv[1]) : QStringLiteral("DD");
            return resultDate(context,
                              rounding ? DateFormat::round(date, unit) : DateFormat::truncate(date, unit));
        }
        const OracleNumber::Separators separators = separatorsAt(argc, argv, argc - 1);
        const double number = numberArgument(argv[0], separators);
        const int places =
            withUnit ? static_cast<int>(F::whole(numberArgument(argv[1], separators)) % 100000) : 0;
        F::resultNumber(context, rounding ? OracleNumber::round(number, places)
                                          : OracleNumber::truncate(number, places));
    });
}

// TO_CHAR(x, format, nls_date_format, nls_date_language, nls_numeric_characters) when x may be
// a date, a number or a text.
void toCharAny(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        return sqlite3_result_null(context);
    }
    F::guarded(context, [&] {
        OracleDate date;
        const QString model = F::text(argv[1]);
        if (dateOf(argv[0], date)) {
            const QString dateModel = !model.isNull() ? model
                                      : !F::text(argv[2]).isNull()
                                          ? F::text(argv[2])
                                          : QString::fromLatin1(DateFormat::defaultFormat);
            return F::resultText(context,
                                 DateFormat::format(date, dateModel, DateLanguage::named(F::text(argv[3]))));
        }
        const OracleNumber::Separators separators = OracleNumber::Separators::of(F::text(argv[4]));
        if (!F::isNumber(argv[0])) {
            if (model.isNull()) {
                return sqlite3_result_value(context, argv[0]);
            }
            return F::resultText(
                context,
                OracleNumber::format(OracleNumber::parse(F::text(argv[0]), separators), model, separators));
        }
        if (model.isNull()) {
            return F::resultText(
                context, isInteger(argv[0]) ? QString::number(sqlite3_value_int64(argv[0]))
                                            : OracleNumber::text(sqlite3_value_double(argv[0]), separators));
        }
        F::resultText(context, OracleNumber::format(sqlite3_value_double(argv[0]), model, separators));
    });
}

// r208_rownum_limit(operator, n, nls): the LIMIT that "ROWNUM operator n" amounts to (-1 for
// none). ROWNUM counts only the rows that passed, so "ROWNUM > 1" and "ROWNUM = 2" pass none.
void rownumLimit(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        return sqlite3_result_int(context, 0);
    }
    F::guarded(context, [&] {
        const QString op = F::text(argv[0]);
        const double n = std::clamp(numberArgument(argv[1], separatorsAt(argc, argv, 2)), -1.0, 9e18);
        qint64 limit = -1;
        if (op == QLatin1String("<=")) {
            limit = std::max<qint64>(0, static_cast<qint64>(std::floor(std::min(n, 9e18))));
        } else if (op == QLatin1String("<")) {
            limit = std::max<qint64>(0, static_cast<qint64>(std::ceil(std::min(n, 9e18))) - 1);
        } else if (op == QLatin1String("=")) {
            limit = n == 1 ? 1 : 0;
        } else if (op == QLatin1String(">")) {
            limit = n < 1 ? -1 : 0;
        } else if (op == QLatin1String(">=")) {
            limit = n <= 1 ? -1 : 0;
        } else if (n >= 1 && n == std::trunc(n) && n < 9e18) { // <>
            limit = static_cast<qint64>(n) - 1;
        }
        sqlite3_result_int64(context, limit);
    });
}

} // namespace

void NumberFunctions::install(sqlite3* db) {
    F::install(db, "r208_number", 1, &toNumberImplicit);
    F::install(db, "r208_number", 2, &toNumberImplicit);
    F::install(db, "r208_to_number", 3, &toNumber);
    F::install(db, "r208_number_text", 3, &numberText);
    F::install(db, "r208_div", 2, &divide);
    F::install(db, "r208_div", 3, &divide);
    F::install(db, "r208_mod", 2, &modulo);
    F::install(db, "r208_mod", 3, &modulo);
    F::install(db, "r208_round", 3, &roundOrTruncate<true>);
    F::install(db, "r208_trunc", 3, &roundOrTruncate<false>);
    F::install(db, "r208_ceil", 2, &unaryNumber<&ceiling>);
    F::install(db, "r208_floor", 2, &unaryNumber<&floorOf>);
    F::install(db, "r208_abs", 2, &unaryNumber<&absolute>);
    F::install(db, "r208_sign", 2, &unaryNumber<&signOf>);
    F::install(db, "r208_sqrt", 2, &unaryNumber<&squareRoot>);
    F::install(db, "r208_power", 3, &power);
    F::install(db, "r208_add", 3, &addOrSubtract<false>);
    F::install(db, "r208_sub", 3, &addOrSubtract<true>);
    F::install(db, "r208_round_any", 2, &roundOrTruncateAny<true>);
    F::install(db, "r208_round_any", 3, &roundOrTruncateAny<true>);
    F::install(db, "r208_trunc_any", 2, &roundOrTruncateAny<false>);
    F::install(db, "r208_trunc_any", 3, &roundOrTruncateAny<false>);
    F::install(db, "r208_to_char_any", 5, &toCharAny);
    F::install(db, "r208_rownum_limit", 3, &rownumLimit);
}

} // namespace r208::db::oracle
