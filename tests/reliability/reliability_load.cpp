// Load run of one module instance, in-process as a host drives it: the load-time block,
// DBSyncXE, the report screen (non-modal), then many report runs (each opening and closing
// the preview window) and many DBSyncXE reconnects. It measures the resident size, open file
// descriptors and top-level windows after the first ten rounds and at the end of each part,
// prints a table, and fails (exit 1) when memory grew by more than the allowed share after
// the first ten rounds or a descriptor or window was left behind.
//
// Usage: reliability_load [REPORT_RUNS [RECONNECTS [ALLOWED_GROWTH_PERCENT]]]
//        (defaults 200, 500, 5)

#include "SustentabilidadeFixture.h"

#include "framework/TCF_Preview7.h"
#include "host/ModuleEntryPoints.h"
#include "platform/core/DateTimeValue.h"
#include "platform/core/SystemCodePage.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/ModuleApplication.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"
#include "session/RolePasswordSetting.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmapCache>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

using namespace r208;

namespace {

double fixedClock() {
    return DateTimeValue::fromDateTime(QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
}

struct Sample {
    qint64 residentKb = 0;
    int descriptors = 0;
    int windows = 0;
};

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

Sample sample() {
    // Windows closed during the round are deleted on the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Sample s;
    s.residentKb = residentKb();
    s.descriptors = static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                         .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                                         .size());
    s.windows = static_cast<int>(QApplication::topLevelWidgets().size());
    return s;
}

// Runs the report once: B_Visualiza, the preview window shown modally and painted, closed again.
bool runReportOnce(sustentabilidade::TF_RSustentabilidade& screen) {
    bool previewed = false;
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&previewed] {
        auto* window = qobject_cast<framework::TCF_Preview7*>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            previewed = true;
            // Paint it as a screen would: the page goes through the viewer's renderer.
            (void)window->grab();
            window->close();
        }
    });
    closer.start();
    screen.B_Visualiza->click();
    return previewed && screen.data().cds_Relatorio.recordCount() == 4;
}

struct Part {
    const char* name;
    int rounds;
    Sample first;
    Sample afterTen;
    Sample last;
    qint64 milliseconds = 0;
    bool allRoundsRight = true;
};

bool judge(const Part& part, double allowedGrowthPercent) {
    const double growth =
        100.0 * double(part.last.residentKb - part.afterTen.residentKb) / double(part.afterTen.residentKb);
    const bool memoryOk = growth <= allowedGrowthPercent;
    const bool descriptorsOk = part.last.descriptors <= part.afterTen.descriptors;
    const bool windowsOk = part.last.windows <= part.afterTen.windows;
    std::printf(
        "| %-20s | %6d | %8lld | %11lld | %8lld | %+7.2f %% | %3d -> %3d | %3d -> %3d | %8.1f | %s |\n",
        part.name, part.rounds, static_cast<long long>(part.first.residentKb),
        static_cast<long long>(part.afterTen.residentKb), static_cast<long long>(part.last.residentKb),
        growth, part.afterTen.descriptors, part.last.descriptors, part.afterTen.windows, part.last.windows,
        double(part.milliseconds) / part.rounds,
        memoryOk && descriptorsOk && windowsOk && part.allRoundsRight ? "ok" : "FAILS");
    return memoryOk && descriptorsOk && windowsOk && part.allRoundsRight;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const int reportRuns = argc > 1 ? std::atoi(argv[1]) : 200;
    const int reconnects = argc > 2 ? std::atoi(argv[2]) : 500;
    const double allowedGrowth = argc > 3 ? std::atof(argv[3]) : 5.0;

    // R208_PIXMAP_CACHE_KB sets Qt's pixmap cache (10 MB by default) to tell its filling
    // apart from growth of our own.
    if (!qEnvironmentVariableIsEmpty("R208_PIXMAP_CACHE_KB")) {
        QPixmapCache::setCacheLimit(qEnvironmentVariableIntValue("R208_PIXMAP_CACHE_KB"));
    }
    DateTimeValue::setClock(&fixedClock);
    SustentabilidadeFixture fixture;
    qputenv(session::RolePasswordSetting::environmentVariable, fixture.rolePassword().toLatin1());
    const QByteArray block = SystemCodePage::encode(fixture.connectionBlock(QStringLiteral("1")));

    host::ModuleEntryPoints::ensureLoaded();
    host::ModuleEntryPoints::DBSyncXE(block.constData());
    host::ModuleEntryPoints::Ex_F_RSustentabilidade(false);
    sustentabilidade::TF_RSustentabilidade* screen = sustentabilidade::F_RSustentabilidade;
    if (!screen) {
        std::fprintf(stderr, "the report screen did not open\n");
        return 2;
    }
    QCoreApplication::processEvents();
    screen->DBLookupComboBoxEmpresa->setKeyValue(db::Value::integer(0));
    screen->cxDateEditDataAbateInicial->setDate(SustentabilidadeFixture::date(5));
    screen->cxDateEditDataAbateFinal->setDate(SustentabilidadeFixture::date(7));

    Part runs{"report run + preview", reportRuns, sample(), {}, {}};
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= reportRuns; ++i) {
        runs.allRoundsRight = runReportOnce(*screen) && runs.allRoundsRight;
        if (i == 10) {
            runs.afterTen = sample();
        }
    }
    runs.milliseconds = clock.elapsed();
    runs.last = sample();

    Part syncs{"DBSyncXE reconnect", reconnects, sample(), {}, {}};
    clock.restart();
    for (int i = 1; i <= reconnects; ++i) {
        try {
            host::ModuleEntryPoints::DBSyncXE(block.constData());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "reconnect %d failed: %s\n", i, error.what());
            syncs.allRoundsRight = false;
        }
        if (i == 10) {
            syncs.afterTen = sample();
        }
    }
    syncs.milliseconds = clock.elapsed();
    syncs.last = sample();
    // The screen still works after all the reconnects.
    syncs.allRoundsRight = runReportOnce(*screen) && syncs.allRoundsRight;

    std::printf("| part                 | rounds | first KB | after 10 KB |  last KB |    growth |"
                " fds        | windows    | ms/round | verdict |\n");
    std::printf("|----------------------|--------|----------|-------------|----------|-----------|"
                "------------|------------|----------|---------|\n");
    const bool runsOk = judge(runs, allowedGrowth);
    const bool syncsOk = judge(syncs, allowedGrowth);
    std::printf("(resident size from /proc/self/status VmRSS; growth measured from round 10 to the last; "
                "allowed %.1f %%)\n",
                allowedGrowth);

    delete screen;
    host::ModuleEntryPoints::LibExit();
    return runsOk && syncsOk ? 0 : 1;
}
