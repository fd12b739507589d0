/*
 * Builds the SQL text that lays out the ERP's schemas; nothing here opens a database or runs a
 * statement. Small helpers turn a column name and its sizes into column text, and one function per
 * schema joins these into CREATE TABLE and CREATE INDEX statements. definition() hands out those
 * lists from a map that is filled once. The schema names, the statements and the data tables are
 * separate hand-kept lists joined only by spelling, so a new schema or table has to be entered in
 * each list it concerns.
 */
#include "erp/ErpSchema.h"

#include <QMap>

namespace r208::erp {

namespace {

// Column helpers. Oracle has no empty string, so no text column accepts ''. A DATE holds
// the 19-character text "YYYY-MM-DD HH:MM:SS"; a valid one survives the trip through a Julian
// day number unchanged, an impossible day such as 30 February does not.
QString text(const QString& column, int size) {
    // arg() replaces both %1 markers at once: text("UF", 2) gives "UF VARCHAR2(2) CHECK (UF <>
    // '')". NULL still passes, because a CHECK refuses only a false result and NULL <> '' is NULL.
    // SQLite does not enforce the length; the type name merely gives the column text affinity.
    return QStringLiteral("%1 VARCHAR2(%2) CHECK (%1 <> '')").arg(column).arg(size);
}

QString date(const QString& column) {
    // The outer comparison uses IS because datetime() yields NULL for text it cannot read, and a
    // CHECK would let a NULL result through. '2024-02-30 00:00:00' comes back as '2024-03-01
    // 00:00:00' and is refused. The typeof test keeps out bare numbers, which julianday() would
    // take as day numbers.
    return QStringLiteral("%1 DATE CHECK (%1 IS NULL OR (typeof(%1) = 'text' AND length(%1) = 19"
                          " AND datetime(julianday(%1)) IS %1))")
        .arg(column);
}

// A scale of 0 leaves the second figure out: precision 6 gives NUMBER(6), while 9 and 3 give
// NUMBER(9,3). SQLite reads either as numeric affinity and does not enforce the digits.
QString number(const QString& column, int precision, int scale = 0) {
    if (scale == 0) {
        return QStringLiteral("%1 NUMBER(%2)").arg(column).arg(precision);
    }
    return QStringLiteral("%1 NUMBER(%2,%3)").arg(column).arg(precision).arg(scale);
}

// NOT NULL has to be spelled out, since SQLite accepts NULL in a primary key that is not declared
// INTEGER. For the same reason the key is no alias of the rowid but gets a unique index of its
// own.
QString key(const QString& column, int precision) {
    return number(column, precision) + QStringLiteral(" NOT NULL PRIMARY KEY");
}

// The entries are joined as they stand, so a table constraint may be passed like a column, but it
// must come after the columns.
QString table(const QString& name, const QStringList& columns) {
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(name, columns.join(QStringLiteral(",\n  ")));
}

QString index(const QString& name, const QString& tableName, const QString& columns) {
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(name, tableName, columns);
}

// The two-column key of the grants table lets a login hold many companies but each company only
// once. No foreign key ties its LOGIN to the users table, so the code that writes grants has to
// check that the user exists.
QStringList talix() {
    return {
        table(QString::fromLatin1(ErpSchema::usersTable),
              {text(QStringLiteral("LOGIN"), 128) + QStringLiteral(" NOT NULL PRIMARY KEY"),
               text(QStringLiteral("PASSWORD_HASH"), 200) + QStringLiteral(" NOT NULL")}),
        table(QString::fromLatin1(ErpSchema::rolesTable),
              {text(QStringLiteral("ROLE_NAME"), 128) + QStringLiteral(" NOT NULL PRIMARY KEY"),
               text(QStringLiteral("PASSWORD_HASH"), 200) + QStringLiteral(" NOT NULL")}),
        table(QString::fromLatin1(ErpSchema::grantsTable),
              {text(QStringLiteral("LOGIN"), 128) + QStringLiteral(" NOT NULL"),
               number(QStringLiteral("CODIGO_EMPRESA"), 6) + QStringLiteral(" NOT NULL"),
               QStringLiteral("PRIMARY KEY (LOGIN, CODIGO_EMPRESA)")}),
    };
}

QStringList talixFis() {
    return {table(QStringLiteral("EMPRESA"),
                  {key(QStringLiteral("CODIGO_EMPRESA"), 6), text(QStringLiteral("RAZAO_SOCIAL"), 100),
                   QStringLiteral("LOGOTIPO BLOB")})};
}

QStringList talixPcp() {
    return {
        table(QStringLiteral("LINHA_PRODUCAO"),
              {key(QStringLiteral("ID_LINHA_PRODUCAO"), 6), number(QStringLiteral("CODIGO_EMPRESA"), 6),
               text(QStringLiteral("DESCRICAO"), 60), number(QStringLiteral("ATIVA"), 1),
               text(QStringLiteral("TIPO_PROCESSO"), 1)}),
        index(QStringLiteral("LINHA_PRODUCAO_EMPRESA"), QStringLiteral("LINHA_PRODUCAO"),
              QStringLiteral("CODIGO_EMPRESA")),
    };
}

// CEP is both a table and its key column. The key is text so that leading zeros survive:
// '01001000' in a numeric column would become 1001000 and no longer match.
QStringList talixFin() {
    return {
        table(QStringLiteral("CIDADE"),
              {key(QStringLiteral("ID_CIDADE"), 7), text(QStringLiteral("DESCRICAO"), 60),
               text(QStringLiteral("UF"), 2)}),
        table(QStringLiteral("CEP"),
              {text(QStringLiteral("CEP"), 8) + QStringLiteral(" NOT NULL PRIMARY KEY"),
               number(QStringLiteral("CODIGO_CIDADE"), 7)}),
    };
}

QStringList talixVen() {
    return {table(QStringLiteral("ENTIDADE"),
                  {key(QStringLiteral("ID_ENTIDADE"), 10), text(QStringLiteral("NOME"), 100),
                   text(QStringLiteral("CPF_CNPJ"), 14)})};
}

// The tables refer to one another through ID columns without declared foreign keys, so SQLite
// accepts a row whose parent is missing. A carcass leads to its lot, the lot to its purchase
// order, and the order to company and production line. The indexes stand after the tables because
// CREATE INDEX fails when its table does not exist yet.
QStringList talixPec() {
    return {
        table(QStringLiteral("DESTINO_ABATE"),
              {key(QStringLiteral("ID_DESTINO_ABATE"), 6), text(QStringLiteral("DESCRICAO"), 60)}),
        table(QStringLiteral("ESPECIE_GADO"),
              {key(QStringLiteral("ID_ESPECIE_GADO"), 6), text(QStringLiteral("SEXO"), 1),
               text(QStringLiteral("DESCRICAO"), 60)}),
        table(QStringLiteral("PROPRIEDADE_RURAL"),
              {key(QStringLiteral("ID_PROPRIEDADE_RURAL"), 10), text(QStringLiteral("NUMERO_CAR"), 60),
               text(QStringLiteral("DESCRICAO"), 100), text(QStringLiteral("CEP"), 8)}),
        table(QStringLiteral("ORDEM_COMPRA_GADO"),
              {key(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 10),
               number(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"), 10),
               number(QStringLiteral("ID_PROPRIEDADE_RURAL"), 10),
               number(QStringLiteral("ID_ENTIDADE_ACESSOR"), 10), number(QStringLiteral("CODIGO_EMPRESA"), 6),
               number(QStringLiteral("ID_LINHA_PRODUCAO"), 6)}),
        table(QStringLiteral("LOTE_ABATE"),
              {key(QStringLiteral("ID_LOTE_ABATE"), 10), number(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 10),
               date(QStringLiteral("DATA")), number(QStringLiteral("ID_DESTINO_ABATE"), 6)}),
        table(QStringLiteral("CARCACA_PESAGEM"),
              {key(QStringLiteral("ID_CARCACA_PESAGEM"), 12), number(QStringLiteral("ID_LOTE_ABATE"), 10),
               number(QStringLiteral("ID_ESPECIE_GADO"), 6), number(QStringLiteral("PESO"), 9, 3)}),
        table(QStringLiteral("PARAMETROS"), {key(QStringLiteral("CODIGO_EMPRESA"), 6)}),
        // The report reaches lots by date, their carcasses by lot and the kind of each carcass;
        // these indexes cover those steps so that no table row has to be read for them.
        index(QStringLiteral("LOTE_ABATE_DATA"), QStringLiteral("LOTE_ABATE"),
              QStringLiteral("DATA, ID_ORDEM_COMPRA_GADO, ID_LOTE_ABATE")),
        index(QStringLiteral("LOTE_ABATE_ORDEM"), QStringLiteral("LOTE_ABATE"),
              QStringLiteral("ID_ORDEM_COMPRA_GADO")),
        index(QStringLiteral("CARCACA_PESAGEM_LOTE"), QStringLiteral("CARCACA_PESAGEM"),
              QStringLiteral("ID_LOTE_ABATE, ID_ESPECIE_GADO")),
        index(QStringLiteral("ESPECIE_GADO_CATEGORIA"), QStringLiteral("ESPECIE_GADO"),
              QStringLiteral("ID_ESPECIE_GADO, SEXO, DESCRICAO")),
        index(QStringLiteral("ORDEM_COMPRA_GADO_EMPRESA"), QStringLiteral("ORDEM_COMPRA_GADO"),
              QStringLiteral("CODIGO_EMPRESA, ID_LINHA_PRODUCAO")),
    };
}

} // namespace

// TALIX has to stay first, because roleSchemas() drops the first entry without looking at its
// name.
QStringList ErpSchema::names() {
    return {QStringLiteral("TALIX"),     QStringLiteral("TALIX_FIS"), QStringLiteral("TALIX_PCP"),
            QStringLiteral("TALIX_PEC"), QStringLiteral("TALIX_VEN"), QStringLiteral("TALIX_FIN")};
}

QStringList ErpSchema::roleSchemas() {
    QStringList schemas = names();
    // Takes out TALIX and leaves the five schemas from TALIX_FIS to TALIX_FIN. With another order
    // the schema of the password hashes would end up in the role's list.
    schemas.removeFirst();
    return schemas;
}

QString ErpSchema::fileName(const QString& schema) {
    return schema + QStringLiteral(".sqlite");
}

QStringList ErpSchema::definition(const QString& schema) {
    // Built on the first call and then shared, so the statement lists are put together once per
    // run.
    static const QMap<QString, QStringList> definitions{
        {QStringLiteral("TALIX"), talix()},        {QStringLiteral("TALIX_FIS"), talixFis()},
        {QStringLiteral("TALIX_PCP"), talixPcp()}, {QStringLiteral("TALIX_PEC"), talixPec()},
        {QStringLiteral("TALIX_VEN"), talixVen()}, {QStringLiteral("TALIX_FIN"), talixFin()},
    };
    // An unknown or differently cased name gives an empty list and no error.
    return definitions.value(schema);
}

QStringList ErpSchema::dataTables(const QString& schema) {
    // TALIX has no entry, so asking for it gives an empty list, just as an unknown name does.
    // Table names must match those in the CREATE TABLE statements above.
    static const QMap<QString, QStringList> tables{
        {QStringLiteral("TALIX_FIS"), {QStringLiteral("EMPRESA")}},
        {QStringLiteral("TALIX_PCP"), {QStringLiteral("LINHA_PRODUCAO")}},
        {QStringLiteral("TALIX_PEC"),
         {QStringLiteral("DESTINO_ABATE"), QStringLiteral("ESPECIE_GADO"),
          QStringLiteral("PROPRIEDADE_RURAL"), QStringLiteral("ORDEM_COMPRA_GADO"),
          QStringLiteral("LOTE_ABATE"), QStringLiteral("CARCACA_PESAGEM"), QStringLiteral("PARAMETROS")}},
        {QStringLiteral("TALIX_VEN"), {QStringLiteral("ENTIDADE")}},
        {QStringLiteral("TALIX_FIN"), {QStringLiteral("CIDADE"), QStringLiteral("CEP")}},
    };
    return tables.value(schema);
}

} // namespace r208::erp
