// Opening the single-choice search dialog over 100,000 rows (statement run through the
// module's engine, rows into the client data set, grid filled, window shown) against the
// bare fetch of the same rows with SQLite's own API into memory. One mode per process, so
// that each has its own peak memory:
//   bench_search_open dialog|bare [ROWS [REPEAT]]      prints "<mode> rows=N milliseconds=M" (median)

#include "search/TF_PesquisaGlobal7.h"
#include "session/RolePasswordSetting.h"
#include "session/SessionScope.h"
#include "support/ErpTestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariant>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace r208;

namespace {

// bareFetch() spells out this select again inside its own statement, so a change of table or
// columns must be made in both places.
const char* const statement = "SELECT ID, NOME, CIDADE FROM TALIX_VEN.BENCH_PESQUISA";

// The recursive query counts from 1 up to the requested number, giving consecutive IDs. City names
// repeat after 500 rows: row 501 is in 'Cidade 1' again.
void createRows(const erp::ErpTestDatabase& database, int rows) {
    database.executeAdministrative(
        QStringLiteral("CREATE TABLE TALIX_VEN.BENCH_PESQUISA (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(60), "
                       "CIDADE VARCHAR2(60));"
                       "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                       "INSERT INTO TALIX_VEN.BENCH_PESQUISA SELECT x, 'Pecuarista ' || x, 'Cidade ' || (x % "
                       "500) FROM n;")
            .arg(rows));
}

// Relies on Open() processing events before it returns. The zero timer queued beforehand then
// fires, reads the clock and rejects the dialog, which lets Open() return without a user. The time
// taken to close the dialog is not counted.
double dialogOpening(int rows) {
    search::TF_PesquisaGlobal7 dialog;
    QElapsedTimer clock;
    double milliseconds = 0;
    QTimer::singleShot(0, &dialog, [&] {
        milliseconds = clock.nsecsElapsed() / 1e6;
        // A wrong row count is only reported on the error stream; the measured time is still
        // returned.
        if (dialog.cdsMain.recordCount() != rows) {
            std::fprintf(stderr, "dialog holds %d rows, expected %d\n", dialog.cdsMain.recordCount(), rows);
        }
        dialog.reject();
    });
    // Started after the dialog has been constructed, so the result covers the opening alone.
    clock.start();
    dialog.Open(QString::fromLatin1(statement), 1, 2, 3, search::pgWordSearch, QStringLiteral("ID"));
    return milliseconds;
}

// The time includes opening the connection, attaching the file and closing again, whereas the
// dialog runs on a session that is already open.
double bareFetch(const QString& folder, int rows) {
    QElapsedTimer clock;
    clock.start();
    const QByteArray attach =
        QStringLiteral("ATTACH DATABASE 'file:%1/TALIX_VEN.sqlite?mode=ro' AS TALIX_VEN")
            .arg(folder)
            .toUtf8();
    sqlite3* db = nullptr;
    // The main database is an empty one in memory. SQLITE_OPEN_URI also applies to ATTACH, which
    // needs it to read the file: name and its mode=ro; attaching under the name TALIX_VEN makes
    // the qualified table name resolve.
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT * FROM (SELECT ID, NOME, CIDADE FROM TALIX_VEN.BENCH_PESQUISA) ORDER BY ID",
                       -1, &select, nullptr);
    struct Row {
        qint64 id;
        QString nome;
        QString cidade;
    };
    std::vector<Row> fetched;
    while (sqlite3_step(select) == SQLITE_ROW) {
        // SQLite's text pointers last only until the next step, so each value has to be copied
        // here. The conversion to QString is part of the measured time.
        fetched.push_back({sqlite3_column_int64(select, 0),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)))});
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    if (static_cast<int>(fetched.size()) != rows) {
        std::fprintf(stderr, "bare fetch got %zu rows, expected %d\n", fetched.size(), rows);
    }
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication is constructed, because Qt chooses its platform plugin there.
    // With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("dialog");
    const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int repeat = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    erp::ErpTestDatabase database(false);
    createRows(database, rows);
    // Stays empty in bare mode, so that a session does not add to that process's peak memory. In
    // dialog mode one session serves all the repeats and is destroyed before the database, which
    // is declared earlier.
    std::unique_ptr<session::SessionScope> session;
    if (mode == QLatin1String("dialog")) {
        qputenv(session::RolePasswordSetting::environmentVariable, database.rolePassword().toLatin1());
        session::ConnectionParameters parameters = database.parameters();
        parameters.defaultCompany.clear();
        session = std::make_unique<session::SessionScope>(parameters);
    }
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        times.push_back(mode == QLatin1String("dialog") ? dialogOpening(rows)
                                                        : bareFetch(database.folder(), rows));
    }
    std::sort(times.begin(), times.end());
    // For an even number of repeats this takes the upper of the two middle times: with four, the
    // one at index 2.
    std::printf("%s rows=%d milliseconds=%.1f\n", qPrintable(mode), rows, times[times.size() / 2]);
    return 0;
}
