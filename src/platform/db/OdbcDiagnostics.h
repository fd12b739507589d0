#pragma once

#include <QString>

namespace r208::db {

// What an ODBC handle says about its last call: the messages of all its diagnostic records,
// each once, joined by a space, followed by the first record's SQLSTATE and native error code
// ("... (SQLSTATE 42S02, native 1)"), and the Oracle error number when a message carries one.
class OdbcDiagnostics {
public:
    // handleType: SQL_HANDLE_ENV, SQL_HANDLE_DBC or SQL_HANDLE_STMT.
    static OdbcDiagnostics of(short handleType, void* handle);

    QString text() const { return text_; }
    QString state() const { return state_; }
    int nativeCode() const noexcept { return nativeCode_; }
    // The nnnnn of the first "ORA-nnnnn" in the messages, 0 when there is none.
    int oracleCode() const noexcept { return oracleCode_; }

private:
    QString text_;
    QString state_;
    int nativeCode_ = 0;
    int oracleCode_ = 0;
};

} // namespace r208::db
