#pragma once

#include <QString>

class QFileDevice;

namespace r208 {

// Brazilian Portuguese texts of the system's error numbers (errno) that creating, writing,
// renaming, reading or removing a file can meet. Qt's own texts are English, and after a
// short write (a disk that fills up in the middle of a write) Qt records no error at all, so
// its text is "Unknown error": take errno right at the failing call and turn it into text here.
class SystemErrorText {
public:
    // The text of errorNumber: Portuguese for the file errors, the system's own text for any
    // other. 0 gives "".
    static QString of(int errorNumber);
    // Why an operation of file (a QFile, a QSaveFile) failed. errorNumber is errno read right
    // after the failing call, before anything else can change it:
    //     if (file.write(bytes) != bytes.size()) { const int cause = errno; ... ofFile(file, cause) }
    // When it is 0 (no system call failed), the file's own error kind gives the text.
    static QString ofFile(const QFileDevice& file, int errorNumber);
    // True for the errors that mean "no room left": a full disk, an exhausted quota, a file
    // size limit.
    static bool isOutOfSpace(int errorNumber);
};

} // namespace r208
