#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <functional>

namespace r208::report {

// A file the report devices write. A regular file (new or old) is written under a
// temporary name beside it and takes its name only when complete, so that a failure
// leaves neither a truncated file nor a changed old one. A target that exists and is no
// regular file (a device such as /dev/null, a pipe) is written in place: renaming over it
// would replace the device itself with a plain file. Errors are IoErrors naming the file.
class OutputFile {
public:
    explicit OutputFile(const QString& fileName);

    // For writers that insist on naming their file themselves (a library): produce writes a
    // private temporary file (in the system's temporary folder, with fileName's suffix),
    // which is then copied into fileName as an output file. Whatever fails or throws, the
    // temporary file goes, and fileName is untouched.
    using Producer = std::function<void(const QString& temporaryName)>;
    static void writeThrough(const QString& fileName, const Producer& produce);

    void open();
    QIODevice& device();
    // Makes the file final; raises when any write failed.
    void commit();
    // Drops what was written (a temporary file disappears; a device keeps what it got).
    // When the file had refused bytes, that is the cause of the failure being handled, and
    // cancel raises it in place of the caller's error.
    void cancel();

private:
    [[noreturn]] void fail(const QString& errorText) const;
    bool writeFailed() const;

    QString fileName_;
    bool inPlace_ = false;
    QSaveFile saveFile_;
    QFile directFile_;
};

} // namespace r208::report
