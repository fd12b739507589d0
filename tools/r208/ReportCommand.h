#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

class QCommandLineParser;

namespace r208::supplierchecks {
class RestrictionMatcher;
}

namespace r208::sustentabilidade {
class SustentabilidadeData;
}

namespace r208::cli {

class TerminalProgress;

// The sustainability report without a screen: connects as the module does, fetches the report
// rows for a company, production line and date range, and writes them out.
class ReportCommand {
public:
    // Exit statuses.
    static constexpr int succeeded = 0;
    static constexpr int failed = 1;       // connection, database or file errors
    static constexpr int wrongRequest = 2; // command line errors and dates out of order
    static constexpr int findingsMade = 3; // every output written; the supplier checks found something

    ReportCommand(QTextStream& out, QTextStream& err);

    // Shows a progress line on standard error while it works; only for a terminal.
    void setProgressLine(bool shown) { progressLine_ = shown; }

    // Runs with the arguments that follow the program name; every failure prints a message.
    int run(const QStringList& arguments);

    static QString helpText();

private:
    struct Request {
        QString connectionFile;
        std::optional<double> company; // none: the session's current company
        double line = 0;
        double from = 0;
        double to = 0;
        QString csvTarget;
        QString pdfTarget;
        QString archiveTarget;
        QString workbookTarget;
        QString checkTarget;
        bool brazilianCsv = false; // --csv and --check for a spreadsheet set to Brazilian Portuguese
        QStringList listFiles;     // restriction lists the suppliers are looked up in
        bool help = false;
    };

    static Request parse(const QStringList& arguments);
    static QString parseErrorText(const QCommandLineParser& parser);
    static bool hasOutput(const Request& request);
    // Raises IoError, naming the option, for a file that could not be written.
    static void checkTargets(const Request& request);
    // Returns the exit status of a run that wrote every output.
    int produce(const Request& request);
    static void writeOutputs(const Request& request, const sustentabilidade::SustentabilidadeData& data,
                             TerminalProgress& progress);
    // Reads the restriction lists before anything is fetched, and tells their unreadable lines.
    std::unique_ptr<supplierchecks::RestrictionMatcher> readLists(const QStringList& files);
    // Writes the findings as CSV; returns whether there was any.
    static bool writeFindings(const Request& request, const sustentabilidade::SustentabilidadeData& data,
                              const supplierchecks::RestrictionMatcher* lists);

    QTextStream& out_;
    QTextStream& err_;
    bool progressLine_ = false;
};

} // namespace r208::cli
