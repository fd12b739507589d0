/*
 * Supplies the engine's tests with a catalog of routines and access rules, the logon parameters
 * and a folder of test data, and turns results into short texts that can be compared with a
 * literal. The catalog and the data depend on each other: the logon check reads SEC.USERS, and one
 * routine reads PEC.B, both of which createFixture() fills. Install the catalog before opening an
 * engine on the folder. The rows are chosen to hit edge cases and the tests count them, so a
 * changed value here changes expected results there.
 */
#pragma once

// A small embedded database for the engine's tests: three schemas, a catalog with every kind
// of routine, a logon check, a role and a hidden schema.

#include "platform/core/DatabaseError.h"
#include "platform/core/DateTimeValue.h"
#include "platform/db/EmbeddedEngine.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace r208::db::testing {

// Names are registered in capitals, with the number of arguments. Expressions are SQL templates in
// which {1} stands for the first argument, {session:...} for a session value and {set:...} for a
// list.
inline std::shared_ptr<EmbeddedCatalog> fixtureCatalog() {
    auto catalog = std::make_shared<EmbeddedCatalog>();
    // Yields null until T.PKG.SET_EMPRESA has run in the same session.
    catalog->addExpression(QStringLiteral("T.PKG.GET_EMPRESA"), 0, QStringLiteral("{session:EMPRESA}"));
    catalog->addProcedure(QStringLiteral("T.PKG.SET_EMPRESA"), 1,
                          [](EmbeddedSession& session, const std::vector<Value>& args) {
                              session.setValue(QStringLiteral("EMPRESA"), args.at(0));
                          });
    catalog->addProcedure(QStringLiteral("T.SET_NLS"), 0,
                          [](EmbeddedSession& session, const std::vector<Value>&) {
                              session.setValue(QStringLiteral("NLS"), Value::text(QStringLiteral("set")));
                          });
    catalog->addExpression(QStringLiteral("T.PERMISSAO"), 1,
                           QStringLiteral("CASE WHEN {1} IN {set:EMPRESAS} THEN 1 ELSE 0 END"));
    catalog->addExpression(QStringLiteral("A.B.C"), 3, QStringLiteral("{1} + {2} + {3}"));
    // A template may be a whole SELECT. Where no row of PEC.B matches, the result is null.
    catalog->addExpression(QStringLiteral("PEC.PKG.DESTINO"), 1,
                           QStringLiteral("SELECT Z FROM PEC.B WHERE Y = {1}"));
    catalog->addFunction(QStringLiteral("T.DOUBLE_IT"), 1,
                         [](EmbeddedSession&, const std::vector<Value>& args) {
                             // A null argument gives null back, as SQL functions usually do, and
                             // is tested before the value is read as a number.
                             return args.at(0).isNull() ? Value() : Value::real(args.at(0).asFloat() * 2);
                         });
    catalog->setLogonCheck([](EmbeddedSession& session, const QString& user, const QString& password) {
        // SEC is hidden from ordinary statements, so the check needs the privileged way in. The
        // name is put in capitals first: "ana" finds the stored "ANA".
        const auto rows = session.privilegedSelect(
            QStringLiteral("SELECT PASS FROM SEC.USERS WHERE LOGIN = ?1"), {Value::text(user.toUpper())});
        // The empty case is tested first, because front() on an empty result is undefined.
        if (rows.empty() || rows.front().front().asText() != password) {
            return false;
        }
        // Filled at logon and read by T.PERMISSAO. Company 3 exists in FIS.EMPRESA but is left
        // out, so there is a row to be filtered.
        session.setSet(QStringLiteral("EMPRESAS"), {Value::integer(1), Value::integer(2)});
        return true;
    });
    // Refuses by throwing and accepts by returning. The name is tested before the password, so an
    // unknown role gives the same error whatever the password.
    catalog->setRoleCheck([](EmbeddedSession&, const QString& role, const QString& password) {
        if (role != QLatin1String("R")) {
            throw EmbeddedCatalog::roleNotGrantedError(role);
        }
        if (password != QLatin1String("PW1")) {
            throw EmbeddedCatalog::rolePasswordError(role);
        }
    });
    // PEC and FIS open up with role R, while SEC below stays out of reach even with it.
    catalog->restrictSchema(QStringLiteral("PEC"), QStringLiteral("R"));
    catalog->restrictSchema(QStringLiteral("FIS"), QStringLiteral("R"));
    catalog->hideSchema(QStringLiteral("SEC"));
    return catalog;
}

// The defaults match the user stored by createFixture(); the logon tests replace them to provoke a
// refusal.
inline ParameterList parametersFor(const QString& folder, const QString& user = QStringLiteral("ana"),
                                   const QString& password = QStringLiteral("secret")) {
    ParameterList parameters;
    parameters.setValue(QStringLiteral("Database"), QStringLiteral("embedded:") + folder);
    parameters.setValue(QStringLiteral("User_Name"), user);
    parameters.setValue(QStringLiteral("Password"), password);
    return parameters;
}

// Fills a folder with the fixture's schemas through an administrative connection.
inline void createFixture(const QString& folder) {
    // Schemas and tables can only be made in administrative mode. SEC.USERS does not exist yet at
    // this point, so this open must work without finding the user there.
    EmbeddedEngine admin(EmbeddedEngine::OpenMode::Administrative);
    admin.open(parametersFor(folder));
    for (const char* schema : {"PEC", "FIS", "SEC"}) {
        admin.createSchema(QString::fromLatin1(schema));
    }
    // Dates are stored as text with year, month and day first, so they sort in time order. The
    // gaps are deliberate: row 4 of PEC.A has no x, and w = 8 in PEC.B has no label in PEC.C.
    admin.executeNative(QStringLiteral(R"(
        CREATE TABLE PEC.A (ID NUMBER(9) PRIMARY KEY, X NUMBER(9), NAME VARCHAR2(40), D DATE);
        CREATE TABLE PEC.B (Y NUMBER(9), Z NUMBER(9), W NUMBER(9));
        CREATE TABLE PEC.C (W NUMBER(9), LABEL VARCHAR2(20));
        CREATE INDEX PEC.A_X ON A (X);
        INSERT INTO PEC.A VALUES (1, 10, 'one', '2024-03-01 00:00:00');
        INSERT INTO PEC.A VALUES (2, 20, 'two', '2024-03-01 00:00:00');
        INSERT INTO PEC.A VALUES (3, 30, 'three', '2024-03-02 08:30:00');
        INSERT INTO PEC.A VALUES (4, NULL, 'four', '2024-03-03 00:00:00');
        INSERT INTO PEC.B VALUES (10, 100, 7);
        INSERT INTO PEC.B VALUES (20, 200, 8);
        INSERT INTO PEC.B VALUES (30, 3, 9);
        INSERT INTO PEC.C VALUES (7, 'seven');
        INSERT INTO PEC.C VALUES (9, 'nine');
        CREATE TABLE FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60), PRECO NUMBER(10,2));
        INSERT INTO FIS.EMPRESA VALUES (1, 'Frigorífico Um', 1.5);
        INSERT INTO FIS.EMPRESA VALUES (2, 'Dois', 2);
        INSERT INTO FIS.EMPRESA VALUES (3, 'Três', NULL);
        CREATE TABLE SEC.USERS (LOGIN VARCHAR2(30), PASS VARCHAR2(30));
        INSERT INTO SEC.USERS VALUES ('ANA', 'secret');
    )"));
    admin.close();
}

// Bound values from a test table's map: doubles as floats, dates as dates, texts as texts.
inline BoundValues boundFrom(const QVariantMap& map) {
    BoundValues values;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        BoundValue bound;
        bound.name = it.key();
        const QVariant& v = it.value();
        // Whole numbers are bound as floats too, so an int and a double in a test table behave
        // alike.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int) {
            bound.type = ParamType::Float;
            bound.value = Value::real(v.toDouble());
        } else if (v.typeId() == QMetaType::QDate) {
            // A plain date becomes midnight of that day, which matters for upper bounds.
            bound.type = ParamType::Date;
            bound.value = Value::dateTime(DateTimeValue::fromDate(v.toDate()));
        } else if (v.typeId() == QMetaType::QDateTime) {
            bound.type = ParamType::Date;
            bound.value = Value::dateTime(DateTimeValue::fromDateTime(v.toDateTime()));
        } else {
            bound.type = ParamType::Text;
            // isNull() asks about the variant, not the string in it: a variant holding an empty
            // string is bound as text, and it is left to the engine to treat it as null.
            bound.value = v.isNull() ? Value() : Value::text(v.toString());
        }
        values.push_back(bound);
    }
    return values;
}

// Rows as one text: cells by "|", rows by ";", null as "~".
inline QString rowsText(const ResultSet& result) {
    QStringList rows;
    for (int r = 0; r < result.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < result.columnCount(); ++c) {
            const Value& value = result.value(r, c);
            // The mark keeps null apart from an empty text, which prints as nothing. A result
            // without rows gives an empty string.
            cells << (value.isNull() ? QStringLiteral("~") : value.asText());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

// Names are joined as the engine reports them, so the case of a quoted alias can be checked.
inline QString columnNames(const ResultSet& result) {
    QStringList names;
    for (const Column& column : result.columns()) {
        names << column.name;
    }
    return names.join(QLatin1Char(','));
}

} // namespace r208::db::testing
