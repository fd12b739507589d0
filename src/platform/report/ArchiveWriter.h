#pragma once

#include <QString>

namespace r208::report {

class Report;

// Writes every page of the report to a report archive file (see ArchiveFormat),
// atomically: under a temporary name, renamed when complete.
class ArchiveWriter {
public:
    static void write(Report& report, const QString& fileName, int firstPage = 1, int lastPage = 0);
};

} // namespace r208::report
