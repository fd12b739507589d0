#pragma once

#include "platform/db/Column.h"

#include <QSqlField>
#include <QString>

namespace r208::db {

// The type a Qt SQL driver reports for a result column, as the database layer names it, with
// the data-type map rules applied. Under QODBC the column's ODBC SQL type code decides (Qt's own
// type folds decimals, floating point and text numbers together); other drivers go by Qt's type.
class QtSqlColumnType {
public:
    static Column describe(const QSqlField& field, const QString& driverName);

private:
    static bool describeOdbc(const QSqlField& field, Column& column);
    static void describeByQtType(const QSqlField& field, Column& column);
};

} // namespace r208::db
