#include "r208/OutputTarget.h"

#include "platform/core/IoError.h"
#include "platform/report/OutputFile.h"

#include <QFile>

#include <cstdio>

namespace r208::cli {

OutputTarget::OutputTarget(QString path)
    : path_(std::move(path)) {}

bool OutputTarget::isStandardOutput() const {
    return path_ == QLatin1String("-");
}

void OutputTarget::write(const QByteArray& bytes) const {
    if (isStandardOutput()) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            throw IoError(QStringLiteral("Could not write to standard output: %1").arg(out.errorString()));
        }
        return;
    }
    // Through the report devices' output file: a device path such as /dev/null is written
    // in place, never replaced by a plain file; a regular file appears only when complete.
    report::OutputFile file(path_);
    file.open();
    file.device().write(bytes);
    file.commit();
}

} // namespace r208::cli
