#pragma once

#include <QString>
#include <memory>

namespace r208::report {

class Report;

// Opens a report archive file as a report that the viewer shows and the devices print
// again. A file that is not an archive, of another version, or damaged raises an IoError
// that says so; nothing of it is used.
class ArchiveReader {
public:
    static std::unique_ptr<Report> read(const QString& fileName);
};

} // namespace r208::report
