#pragma once

#include "platform/report/CheckedWriteDevice.h"

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <functional>

namespace r208::report {

// A file the report devices write. A regular file (new or old) is written under a
// temporary name beside it and takes its name only when complete, so that a failure
// leaves neither a truncated file nor a changed old one. A target that exists and is no
// regular file (a device such as /dev/null, a pipe) is written in place: renaming over it
// would replace the device itself with a plain file. Every write, the final flush, the
// sync to disk and the close are checked (a full disk is a short write, which Qt does not
// report as an error). Errors are IoErrors naming the file, with the cause in Portuguese.
class OutputFile {
public:
    explicit OutputFile(const QString& fileName);

    // For writers that insist on naming their file themselves (a library): produce writes a
    // temporary file beside fileName (same folder, readable by the owner only), which takes
    // fileName once produce has returned. A target that is no regular file gets the temporary
    // file's bytes copied into it. Whatever fails or throws, the temporary file goes, and
    // fileName is untouched.
    using Producer = std::function<void(const QString& temporaryName)>;
    static void writeThrough(const QString& fileName, const Producer& produce);
    // Raises the IoError that writing fileName would meet at its start, before any work is
    // done for it: a folder that does not exist or cannot be written (tried with a temporary
    // file there, as the write itself does), a folder in the file's place, a device that
    // cannot be written.
    static void checkWritable(const QString& fileName);

    void open();
    // Writes go through a checked device: after a refused write every later one fails too, and
    // commit() raises the first failure.
    QIODevice& device();
    // Writes all of bytes or raises at once.
    void write(QByteArrayView bytes);
    // Makes the file final; raises when any write failed.
    void commit();
    // Drops what was written (a temporary file disappears; a device keeps what it got).
    // When the file had refused bytes, that is the cause of the failure being handled, and
    // cancel raises it in place of the caller's error.
    void cancel();

private:
    [[noreturn]] void fail(const QString& errorText) const;
    [[noreturn]] void discardAndFail(int errorNumber);
    QFileDevice& file();
    void finishInPlace();
    void finishSaveFile();

    QString fileName_;
    bool inPlace_ = false;
    QSaveFile saveFile_;
    QFile directFile_;
    CheckedWriteDevice checked_;
};

} // namespace r208::report
