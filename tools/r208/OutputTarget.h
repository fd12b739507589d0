#pragma once

#include <QByteArray>
#include <QString>

namespace r208::cli {

// Where a command writes one output: a file, replaced only once all of it is written (a
// failed run leaves an existing file as it was), or standard output for "-".
class OutputTarget {
public:
    explicit OutputTarget(QString path);

    bool isStandardOutput() const;
    const QString& path() const noexcept { return path_; }
    // Raises IoError naming the file when it cannot be written.
    void write(const QByteArray& bytes) const;

private:
    QString path_;
};

} // namespace r208::cli
