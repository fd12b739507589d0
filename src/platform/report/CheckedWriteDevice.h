#pragma once

#include <QIODevice>

class QFileDevice;

namespace r208::report {

// A write-only device in front of an open file that checks every write. The first write the
// file does not take whole is remembered with errno of that moment (a disk that fills up gives
// a short write, which Qt reports as fewer bytes and no error), and it and every later write
// fail, so a writer that does not look at write()'s result still leaves the failure known to
// whoever finishes the file. The device's errorString() is the failure in Portuguese.
class CheckedWriteDevice : public QIODevice {
public:
    explicit CheckedWriteDevice(QFileDevice& file);

    bool failed() const noexcept { return failed_; }
    // errno at the failure (0 when no system call told why).
    int errorNumber() const noexcept { return errorNumber_; }
    // Records a failure found outside a write (the final flush, the close), errorNumber
    // being errno taken right after the failing call. The first failure is the one kept.
    void recordFailure(int errorNumber);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QFileDevice& file_;
    bool failed_ = false;
    int errorNumber_ = 0;
};

} // namespace r208::report
