#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Connects to the data source (a DSN of the process's ODBC configuration), runs the statement,
 * fetches and keeps every row of its four columns (integer, double, text, timestamp) with
 * SQLBindCol and SQLFetch, then disconnects. Returns the seconds of the fetch (statement start
 * to last row, connecting excluded) and the row count; negative seconds on failure. */
double odbc_floor_fetch(const char* dataSource, const char* statement, long* rowCount);

#ifdef __cplusplus
}
#endif
