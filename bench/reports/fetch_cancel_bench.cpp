// The report screen's fetch of a whole year (every company) followed by its progress window:
// what following costs (the fetch with and without it, alternated), how long the event loop
// can stand still while the statement runs (the longest gap between two askings of the
// progress), and how soon Cancelar ends the fetch when clicked at several moments of it.
//
// Usage: bench_fetch_cancel [--database DIR] [--carcasses N] [--repeat R]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password.

#include "CommandBench.h"

#include "framework/FetchProgressWindow.h"
#include "platform/core/Abort.h"
#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "session/SessionScope.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace r208;
using bench::BenchDatabase;
using bench::BenchOptions;
using bench::median;

// Computed at first use: the epoch they count from is another file's static.
double from() {
    return DateTimeValue::fromDate(QDate(2026, 1, 1));
}
double to() {
    return DateTimeValue::fromDate(QDate(2026, 12, 31));
}

double seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double plainFetch(sustentabilidade::SustentabilidadeData& data) {
    QElapsedTimer timer;
    timer.start();
    data.fetchReportRows(0, 0, from(), to());
    return seconds(timer);
}

// The fetch as the screen runs it, with the window (shown after its delay) and the loop turning.
double followedFetch(sustentabilidade::SustentabilidadeData& data, db::Connection& connection) {
    QElapsedTimer timer;
    timer.start();
    framework::FetchProgressWindow window(&connection, nullptr);
    data.fetchReportRows(0, 0, from(), to());
    return seconds(timer);
}

// The longest stretch without an asking of the progress, over one whole fetch.
double longestGap(sustentabilidade::SustentabilidadeData& data, db::Connection& connection) {
    QElapsedTimer sinceLast;
    sinceLast.start();
    qint64 longest = 0;
    connection.setFetchProgress([&](qint64) {
        longest = std::max(longest, sinceLast.nsecsElapsed());
        sinceLast.restart();
        return true;
    });
    data.fetchReportRows(0, 0, from(), to());
    connection.setFetchProgress({});
    return static_cast<double>(std::max(longest, sinceLast.nsecsElapsed())) / 1e6;
}

// Clicks Cancelar after delayMs; returns milliseconds from the click to the fetch's end, or -1
// when the fetch ended before the click.
double cancelAfter(sustentabilidade::SustentabilidadeData& data, db::Connection& connection, int delayMs) {
    framework::FetchProgressWindow window(&connection, nullptr);
    QElapsedTimer sinceClick;
    QTimer::singleShot(delayMs, &window, [&] {
        sinceClick.start();
        window.B_Cancelar->click();
    });
    try {
        data.fetchReportRows(0, 0, from(), to());
    } catch (const Abort&) {
        return static_cast<double>(sinceClick.nsecsElapsed()) / 1e6;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        const BenchOptions options = BenchOptions::parse(QCoreApplication::arguments());
        const BenchDatabase database(options);
        session::SessionScope scope(database.sessionParameters());
        db::Connection& connection = scope.library().DBXConnection;
        sustentabilidade::SustentabilidadeData data(connection, nullptr);

        std::vector<double> plain;
        std::vector<double> followed;
        std::vector<double> gaps;
        for (int round = 0; round < options.repeat; ++round) {
            plain.push_back(plainFetch(data));
            followed.push_back(followedFetch(data, connection));
            gaps.push_back(longestGap(data, connection));
        }
        std::printf("rows %d\n", data.cds_Relatorio.recordCount());
        std::printf("fetch, not followed       %.3f s (median of %d)\n", median(plain), options.repeat);
        std::printf("fetch, progress window    %.3f s  ratio %.3fx\n", median(followed),
                    median(followed) / median(plain));
        std::printf("longest gap between askings of the progress: %.1f ms (median), %.1f ms (worst)\n",
                    median(gaps), *std::max_element(gaps.begin(), gaps.end()));
        const double whole = median(plain);
        for (double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const int delay = static_cast<int>(whole * share * 1000);
            std::vector<double> latencies;
            for (int round = 0; round < options.repeat; ++round) {
                latencies.push_back(cancelAfter(data, connection, delay));
            }
            std::printf("Cancelar at %5d ms: fetch ended %.1f ms after the click (median), %.1f ms (worst)\n",
                        delay, median(latencies), *std::max_element(latencies.begin(), latencies.end()));
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
