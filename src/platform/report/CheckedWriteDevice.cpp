#include "platform/report/CheckedWriteDevice.h"

#include "platform/core/SystemErrorText.h"

#include <QFileDevice>

#include <cerrno>

namespace r208::report {

CheckedWriteDevice::CheckedWriteDevice(QFileDevice& file)
    : file_(file) {
    QIODevice::open(QIODevice::WriteOnly);
}

void CheckedWriteDevice::recordFailure(int errorNumber) {
    if (failed_) {
        return;
    }
    failed_ = true;
    errorNumber_ = errorNumber;
    setErrorString(SystemErrorText::ofFile(file_, errorNumber));
}

qint64 CheckedWriteDevice::readData(char*, qint64) {
    return -1;
}

qint64 CheckedWriteDevice::writeData(const char* data, qint64 size) {
    if (failed_) {
        return -1;
    }
    errno = 0; // what the file's write leaves there is its own cause, not an older one
    const qint64 written = file_.write(data, size);
    if (written != size) {
        recordFailure(errno);
        return -1;
    }
    return size;
}

} // namespace r208::report
