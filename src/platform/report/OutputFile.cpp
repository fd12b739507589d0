#include "platform/report/OutputFile.h"

#include "platform/core/IoError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace r208::report {

namespace {

constexpr qint64 copyChunk = 1 << 20;

bool isSpecialFile(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.exists() && !info.isFile() && !info.isDir();
}

[[noreturn]] void failToWrite(const QString& fileName, const QString& errorText) {
    throw IoError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, errorText));
}

void copyInto(const QString& sourceName, const QString& fileName) {
    QFile source(sourceName);
    if (!source.open(QIODevice::ReadOnly)) {
        failToWrite(fileName, source.errorString());
    }
    OutputFile target(fileName);
    target.open();
    try {
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(copyChunk);
            if (chunk.isEmpty() || target.device().write(chunk) != chunk.size()) {
                break;
            }
        }
        if (!source.atEnd()) {
            failToWrite(fileName, target.device().errorString());
        }
    } catch (...) {
        target.cancel();
        throw;
    }
    target.commit();
}

} // namespace

OutputFile::OutputFile(const QString& fileName)
    : fileName_(fileName)
    , inPlace_(isSpecialFile(fileName))
    , saveFile_(fileName)
    , directFile_(fileName) {}

void OutputFile::writeThrough(const QString& fileName, const Producer& produce) {
    const QString suffix = QFileInfo(fileName).suffix();
    QTemporaryFile temporary(QDir::temp().filePath(
        suffix.isEmpty() ? QStringLiteral("r208-XXXXXX") : QStringLiteral("r208-XXXXXX.") + suffix));
    if (!temporary.open()) {
        failToWrite(fileName, temporary.errorString());
    }
    // Closed but kept: the producer opens it by name, and it goes when this function returns.
    temporary.close();
    produce(temporary.fileName());
    copyInto(temporary.fileName(), fileName);
}

void OutputFile::open() {
    const bool opened = inPlace_ ? directFile_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                                 : saveFile_.open(QIODevice::WriteOnly);
    if (!opened) {
        throw IoError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                          .arg(fileName_, device().errorString()));
    }
}

QIODevice& OutputFile::device() {
    if (inPlace_) {
        return directFile_;
    }
    return saveFile_;
}

void OutputFile::commit() {
    if (inPlace_) {
        const bool written = directFile_.error() == QFileDevice::NoError;
        const QString errorText = directFile_.errorString();
        directFile_.close();
        if (!written) {
            fail(errorText);
        }
        return;
    }
    // The last buffered bytes reach the disk in this flush; the save file's commit would
    // not notice their loss.
    if (!saveFile_.flush() || saveFile_.error() != QFileDevice::NoError) {
        const QString errorText = saveFile_.errorString();
        saveFile_.cancelWriting();
        saveFile_.commit();
        fail(errorText);
    }
    if (!saveFile_.commit()) {
        fail(saveFile_.errorString());
    }
}

bool OutputFile::writeFailed() const {
    return inPlace_ ? directFile_.error() != QFileDevice::NoError : saveFile_.error() != QFileDevice::NoError;
}

void OutputFile::cancel() {
    const bool refused = writeFailed();
    const QString errorText = device().errorString();
    if (inPlace_) {
        directFile_.close();
    } else {
        saveFile_.cancelWriting(); // the temporary file goes when this object does
    }
    if (refused) {
        fail(errorText);
    }
}

void OutputFile::fail(const QString& errorText) const {
    failToWrite(fileName_, errorText);
}

} // namespace r208::report
