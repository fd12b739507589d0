// Restriction lists against a year's report: reading a list of N entries (default 1,000,000) and
// matching every row of the whole year of 2026 (every company) against it, with the memory the
// list holds. The floor beside it is reading the same file's bytes and counting its lines, which
// any reader must do. Lists of a quarter, half and all of N entries show how memory grows.
//
// Usage: bench_restriction_lists [--database DIR] [--carcasses N] [--repeat R] [--entries N]
// Without --database a temporary database is created and seeded (seed 1, year 2026); with it,
// TALIX_ROLE_PASSWORD holds that database's role password.

#include "CommandBench.h"

#include "erp/DocumentNumber.h"
#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/ClientDataSet.h"
#include "reports/supplierchecks/RestrictionMatcher.h"
#include "reports/sustentabilidade/SupplierVerification.h"
#include "reports/sustentabilidade/SustentabilidadeData.h"
#include "session/SessionScope.h"
#include "session/TGlobal_Library.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace r208;
using bench::BenchDatabase;
using bench::BenchOptions;
using bench::median;

// Dividing nanoseconds by 1e9 keeps fractions of a second. The timer goes on running after a
// reading, so listRun can take two readings from one start.
double seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Resident memory of this process, in bytes.
double residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    // Where the process figures cannot be opened the result is 0, and a difference between two
    // such readings is 0 as well.
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, taken here as 4096 bytes each: 25,000 pages
    // give 102,400,000 bytes.
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

struct Supplier {
    QString document;
    QString name;
    QString car;
};

// Gives one element per report row, in row order and without removing duplicates, so a supplier
// with several rows can be planted in the list several times.
std::vector<Supplier> reportSuppliers(const db::ClientDataSet& rows) {
    const db::ResultSet& set = rows.rows();
    const int document = set.columnIndex(QStringLiteral("CPF_CNPJ"));
    const int name = set.columnIndex(QStringLiteral("NOME_PECUARISTA"));
    const int car = set.columnIndex(QStringLiteral("NUMERO_CAR"));
    std::vector<Supplier> suppliers;
    for (int row = 0; row < set.rowCount(); ++row) {
        suppliers.push_back(
            {set.value(row, document).asText(), set.value(row, name).asText(), set.value(row, car).asText()});
    }
    return suppliers;
}

// A list of the given size, as published lists mix them: full CPFs (45 %), CNPJs (15 %), masked
// CPFs with a name (20 %) and CARs (20 %); one entry in a thousand is a report supplier.
void writeList(const QString& path, qint64 entries, const std::vector<Supplier>& suppliers) {
    // The fixed seed restarts the same sequence at each call, so two runs with the same size and
    // suppliers measure the same list.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> digit(0, 9);
    const auto digits = [&](int count) {
        QString text;
        for (int i = 0; i < count; ++i) {
            text += QChar(u'0' + digit(random));
        }
        return text;
    };
    QByteArray text = "CPF/CNPJ;CAR;Nome;Fonte;Motivo;Data\n";
    // Room is taken once at an estimated 90 bytes per entry, 90 MB for 1,000,000 entries, so that
    // the appends below seldom have to move the whole text.
    text.reserve(static_cast<qsizetype>(entries) * 90);
    for (qint64 i = 0; i < entries; ++i) {
        // The remainder by 20 sets the shares: 0 to 8 are full CPFs (9 of 20), 9 to 11 CNPJs (3),
        // 12 to 15 masked CPFs (4) and 16 to 19 CARs (4).
        const int kind = static_cast<int>(i % 20);
        QString document, car, name = QStringLiteral("Produtor %1 da Silva").arg(i);
        // Entries 999, 1999, 2999 and so on take suppliers 0, 1, 2, starting again after the last
        // one. Since 999 leaves 19 by 20, each planted supplier replaces a CAR entry. The test for
        // an empty vector also prevents a remainder by zero, and a list under 1000 entries gets no
        // supplier.
        if (i % 1000 == 999 && !suppliers.empty()) {
            const Supplier& s = suppliers[static_cast<std::size_t>(i / 1000) % suppliers.size()];
            document = s.document;
            name = s.name;
        } else if (kind < 9) {
            document = erp::DocumentNumber::formatCpf(erp::DocumentNumber::completeCpf(digits(9)));
        } else if (kind < 12) {
            document = erp::DocumentNumber::formatCnpj(erp::DocumentNumber::completeCnpj(digits(12)));
        } else if (kind < 16) {
            // Only the six middle digits stay readable, as in ***.123.456-**, so the name carries
            // the rest of the identification.
            document = QStringLiteral("***.%1.%2-**").arg(digits(3), digits(3));
        } else {
            // The document stays empty here, so the line starts with a semicolon and the CAR falls
            // in the second column.
            car = QStringLiteral("MT-5107925-%1").arg(digits(32));
        }
        // The order of the fields has to follow the header line written above; source, reason and
        // date are the same for each entry.
        text +=
            (document + u';' + car + u';' + name + QStringLiteral(";Lista;Motivo do registro;15/03/2025\n"))
                .toUtf8();
    }
    QFile file(path);
    // A write that stores fewer bytes than asked counts as a failure too, because a shortened list
    // would falsify the bytes per entry.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        throw Error(QStringLiteral("Could not write %1").arg(path));
    }
}

// Reading the bytes and counting the lines: what any reader of the file does.
double floorRun(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Could not read %1").arg(path));
    }
    const QByteArray bytes = file.readAll();
    // The count is used nowhere, so volatile keeps the compiler from dropping the very work being
    // timed.
    volatile qsizetype lines = bytes.count('\n');
    (void)lines;
    return seconds(timer);
}

// The seconds run from the start to the last finding and so include readSeconds; findings holds
// those of the plain checks as well, which main subtracts.
struct ListRun {
    double seconds = 0;
    double readSeconds = 0;
    double megabytes = 0;
    std::size_t findings = 0;
};

ListRun listRun(const QString& path, const db::ClientDataSet& rows, double dataFinal) {
    // Taken before the list exists, so that the later reading minus this one is the growth caused
    // by reading it.
    const double before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    std::vector<supplierchecks::RestrictionList> lists;
    lists.push_back(supplierchecks::RestrictionList::read(path));
    // Building the matcher belongs to the read time and to the memory figure, since both are taken
    // after this line.
    const supplierchecks::RestrictionMatcher matcher(std::move(lists));
    ListRun run;
    run.readSeconds = seconds(timer);
    // The matcher must still be alive here, or its memory could already be released. Pages the
    // process already held and reuses do not show as growth, so the figure is an estimate, in
    // units of 1,000,000 bytes.
    run.megabytes = (residentBytes() - before) / 1e6;
    run.findings = sustentabilidade::SupplierVerification::findings(rows, &matcher, dataFinal).size();
    run.seconds = seconds(timer);
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    try {
        const BenchOptions options =
            BenchOptions::parse(QCoreApplication::arguments(), {QStringLiteral("--entries")});
        const qint64 entries =
            options.extra.value(0).isEmpty() ? 1000000 : options.extra.value(0).toLongLong();
        const BenchDatabase database(options);
        // The declaration order matters: the data object uses this session's connection and is
        // destroyed before the session, which in turn goes before the database.
        session::SessionScope scope(database.sessionParameters());
        sustentabilidade::SustentabilidadeData data(scope.library().DBXConnection, nullptr);
        const double from = DateTimeValue::fromDate(QDate(2026, 1, 1));
        const double to = DateTimeValue::fromDate(QDate(2026, 12, 31));
        // The rows are fetched once, outside the timings, and serve every list below.
        data.fetchReportRows(0, 0, from, to);
        const std::vector<Supplier> suppliers = reportSuppliers(data.cds_Relatorio);
        // Counted without a list, this is the base taken off later to leave the findings that the
        // list adds.
        const std::size_t checksAlone =
            sustentabilidade::SupplierVerification::findings(data.cds_Relatorio).size();
        std::printf("report rows %d, findings of the checks alone %zu\n", data.cds_Relatorio.recordCount(),
                    checksAlone);

        // The smaller sizes run once each, for the memory trend only: 50 MB held for 250,000
        // entries would print as 200 bytes per entry.
        for (const qint64 size : {entries / 4, entries / 2}) {
            const QString path = database.temporaryPath(QStringLiteral("lista-%1.csv").arg(size));
            writeList(path, size, suppliers);
            const ListRun run = listRun(path, data.cds_Relatorio, to);
            std::printf("list of %lld entries: %.3f s, %.1f MB held (%.0f bytes per entry)\n",
                        static_cast<long long>(size), run.seconds, run.megabytes, run.megabytes * 1e6 / size);
        }
        const QString path = database.temporaryPath(QStringLiteral("lista.csv"));
        writeList(path, entries, suppliers);
        std::printf("list file %.1f MB\n", static_cast<double>(QFile(path).size()) / 1e6);
        std::vector<double> ours;
        std::vector<double> reads;
        std::vector<double> floors;
        std::vector<double> memory;
        std::size_t findings = 0;
        // Floor and list run side by side in each round, so a change in the machine's speed
        // touches both medians.
        for (int round = 0; round < options.repeat; ++round) {
            floors.push_back(floorRun(path));
            const ListRun run = listRun(path, data.cds_Relatorio, to);
            ours.push_back(run.seconds);
            reads.push_back(run.readSeconds);
            memory.push_back(run.megabytes);
            // The subtraction is unsigned and relies on a list only adding findings. Each round
            // overwrites the count, which depends on the data and not on timing.
            findings = run.findings - checksAlone;
        }
        std::printf(
            "list of %lld entries: read %.3f s, read and matched %.3f s (median of %d), goal under 2 s; "
            "list findings %zu\n",
            static_cast<long long>(entries), median(reads), median(ours), options.repeat, findings);
        std::printf("floor (bytes read, lines counted) %.3f s, ratio %.1fx\n", median(floors),
                    median(ours) / median(floors));
        std::printf("memory held by the list %.1f MB (%.0f bytes per entry)\n", median(memory),
                    median(memory) * 1e6 / static_cast<double>(entries));
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
