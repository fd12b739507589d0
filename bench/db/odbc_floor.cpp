// The floor of an ODBC fetch: what a bare C loop pays the driver manager and the driver for the
// benchmark's rows. It binds the four columns (ID, QTY, NAME, D) with SQLBindCol, calls SQLFetch
// row after row and keeps every row in a growing malloc'ed array, names copied out with strdup.
// No row arrays, no conversion beyond what the driver does into the bound C types. Written in
// the C subset (the project builds C++ with its warnings), no Qt, no C++ library.
#include "odbc_floor.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int nameCapacity = 256;

struct FloorRow {
    SQLBIGINT id;
    double qty;
    char* name;
    SQL_TIMESTAMP_STRUCT d = {};
};

void report(SQLSMALLINT type, SQLHANDLE handle, const char* what) {
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    std::fprintf(stderr, "odbc floor: %s failed: [%s] %s\n", what, reinterpret_cast<const char*>(state),
                 reinterpret_cast<const char*>(message));
}

double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void freeRows(FloorRow* rows, long count) {
    for (long i = 0; i < count; ++i) {
        std::free(rows[i].name);
    }
    std::free(rows);
}

/* Fetches every row of the statement on an open connection; returns the seconds from
 * SQLExecDirect to the last row kept, or a negative number on failure. */
double fetchAll(SQLHDBC connection, const char* statement, long* rowCount) {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle))) {
        return -1;
    }
    SQLBIGINT id = 0;
    double qty = 0;
    char name[nameCapacity];
    SQL_TIMESTAMP_STRUCT d = {};
    SQLLEN idLength = 0, qtyLength = 0, nameLength = 0, dLength = 0;
    long capacity = 1024;
    long count = 0;
    FloorRow* rows = static_cast<FloorRow*>(std::malloc(sizeof(FloorRow) * static_cast<size_t>(capacity)));
    const double start = now();
    if (!SQL_SUCCEEDED(
            SQLExecDirect(handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement)), SQL_NTS))) {
        report(SQL_HANDLE_STMT, handle, "SQLExecDirect");
        SQLFreeHandle(SQL_HANDLE_STMT, handle);
        std::free(rows);
        return -1;
    }
    SQLBindCol(handle, 1, SQL_C_SBIGINT, &id, 0, &idLength);
    SQLBindCol(handle, 2, SQL_C_DOUBLE, &qty, 0, &qtyLength);
    SQLBindCol(handle, 3, SQL_C_CHAR, name, sizeof name, &nameLength);
    SQLBindCol(handle, 4, SQL_C_TYPE_TIMESTAMP, &d, 0, &dLength);
    SQLRETURN status;
    while (SQL_SUCCEEDED(status = SQLFetch(handle))) {
        if (count == capacity) {
            capacity *= 2;
            rows =
                static_cast<FloorRow*>(std::realloc(rows, sizeof(FloorRow) * static_cast<size_t>(capacity)));
        }
        FloorRow* row = &rows[count++];
        row->id = idLength == SQL_NULL_DATA ? 0 : id;
        row->qty = qtyLength == SQL_NULL_DATA ? 0 : qty;
        row->name = nameLength == SQL_NULL_DATA ? nullptr : strdup(name);
        row->d = d;
    }
    const double elapsed = now() - start;
    if (status != SQL_NO_DATA) {
        report(SQL_HANDLE_STMT, handle, "SQLFetch");
        count = -1;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, handle);
    *rowCount = count;
    freeRows(rows, count < 0 ? 0 : count);
    return count < 0 ? -1 : elapsed;
}

} // namespace

double odbc_floor_fetch(const char* dataSource, const char* statement, long* rowCount) {
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    double seconds = -1;
    *rowCount = 0;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    char text[512];
    std::snprintf(text, sizeof text, "DSN=%s", dataSource);
    if (SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text), SQL_NTS,
                                       nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
        seconds = fetchAll(connection, statement, rowCount);
        SQLDisconnect(connection);
    } else {
        report(SQL_HANDLE_DBC, connection, "SQLDriverConnect");
    }
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return seconds;
}
