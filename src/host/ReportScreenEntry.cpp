#include "host/ReportScreenEntry.h"

#include "platform/core/DateTimeValue.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModuleApplication.h"
#include "reports/sustentabilidade/TF_RSustentabilidade.h"
#include "session/SharedDatabaseRoutines.h"

#include <cmath>

namespace r208::host {

namespace {

ReportScreenEntry::Clock localClock = nullptr;

double readLocalClock() {
    return localClock ? localClock() : DateTimeValue::now();
}

// 0.125 day; compared in whole milliseconds so that a difference of exactly three hours
// is not lost to the binary fraction of a day.
constexpr qint64 toleranceMs = DateTimeValue::msPerDay / 8;

void freeScreen(sustentabilidade::TF_RSustentabilidade* screen) {
    if (sustentabilidade::F_RSustentabilidade == screen) {
        sustentabilidade::F_RSustentabilidade = nullptr;
    }
    ui::ModuleApplication::instance().destroy(screen);
}

} // namespace

void ReportScreenEntry::setLocalClock(Clock clock) {
    localClock = clock;
}

bool ReportScreenEntry::clocksAgree(double server, double local) {
    const qint64 differenceMs = std::llround((server - local) * static_cast<double>(DateTimeValue::msPerDay));
    return std::llabs(differenceMs) <= toleranceMs;
}

void ReportScreenEntry::open(bool modal) {
    auto* screen = new sustentabilidade::TF_RSustentabilidade();
    ui::ModuleApplication::instance().adopt(screen);
    sustentabilidade::F_RSustentabilidade = screen;
    double server = 0;
    double local = 0;
    try {
        server = session::SharedDatabaseRoutines::serverTime();
        local = readLocalClock();
    } catch (...) {
        // Nothing is shown when the server's clock cannot be read; the screen goes too.
        freeScreen(screen);
        throw;
    }
    if (!modal) {
        screen->show();
        return;
    }
    if (clocksAgree(server, local)) {
        try {
            screen->exec();
        } catch (...) {
            freeScreen(screen);
            throw;
        }
    } else {
        ui::MessageBoxes::warning(
            nullptr, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    }
    freeScreen(screen);
}

} // namespace r208::host
