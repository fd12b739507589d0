#include "r208/OutputTarget.h"

#include "platform/core/IoError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw IoError(QStringLiteral("Could not write %1: %2")
                          .arg(QDir::toNativeSeparators(path_), file.errorString()));
    }
}

} // namespace r208::cli
