#include "r208/OutputTarget.h"

#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"
#include "platform/report/OutputFile.h"

#include <QFile>

#include <cerrno>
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
        errno = 0;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            throw IoError(QStringLiteral("Não foi possível gravar na saída padrão: %1")
                              .arg(SystemErrorText::ofFile(out, errno)));
        }
        return;
    }
    // Through the report devices' output file: a device path such as /dev/null is written
    // in place, never replaced by a plain file; a regular file appears only when complete.
    report::OutputFile file(path_);
    file.open();
    file.write(bytes);
    file.commit();
}

} // namespace r208::cli
