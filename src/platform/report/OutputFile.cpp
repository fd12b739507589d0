#include "platform/report/OutputFile.h"

#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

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

[[noreturn]] void failToCreate(const QString& fileName, const QString& errorText) {
    throw IoError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(fileName, errorText));
}

[[noreturn]] void failFolder(const QString& fileName, const QString& folder, const QString& errorText) {
    throw IoError(QStringLiteral("Não é possível gravar o arquivo \"%1\" na pasta \"%2\": %3")
                      .arg(QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(folder), errorText));
}

void copyInto(const QString& sourceName, const QString& fileName) {
    QFile source(sourceName);
    if (!source.open(QIODevice::ReadOnly)) {
        failToWrite(fileName, SystemErrorText::ofFile(source, errno));
    }
    OutputFile target(fileName);
    target.open();
    try {
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(copyChunk);
            if (chunk.isEmpty()) {
                failToWrite(fileName, SystemErrorText::ofFile(source, errno));
            }
            target.write(chunk);
        }
    } catch (...) {
        target.cancel();
        throw;
    }
    target.commit();
}

// Makes sure the bytes are on the disk: some file systems (network ones, those that allocate
// late) report a full disk only here. File systems that cannot sync say EINVAL.
int syncToDisk(QFileDevice& file) {
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) ? 0 : EIO;
#else
    if (::fsync(file.handle()) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS) {
        return 0;
    }
    return errno;
#endif
}

// A complete file built under a temporary name takes the permissions a new file gets, or
// those of the file it replaces.
void givePermissionsOfNewFile(const QString& temporaryName, const QString& fileName) {
    const QFileInfo old(fileName);
    if (old.exists()) {
        QFile::setPermissions(temporaryName, old.permissions());
        return;
    }
#ifndef Q_OS_WIN
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporaryName).constData(), 0666 & ~mask);
#endif
}

// Gives temporaryName the name fileName in one step, replacing an old file.
int replaceFile(const QString& temporaryName, const QString& fileName) {
#ifdef Q_OS_WIN
    const std::wstring from = QDir::toNativeSeparators(temporaryName).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(fileName).toStdWString();
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : EACCES;
#else
    if (std::rename(QFile::encodeName(temporaryName).constData(), QFile::encodeName(fileName).constData()) ==
        0) {
        return 0;
    }
    return errno;
#endif
}

void produceBeside(const QString& fileName, const OutputFile::Producer& produce) {
    QTemporaryFile temporary(QFileInfo(fileName).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        failToCreate(fileName, SystemErrorText::ofFile(temporary, errno));
    }
    // Closed but kept, readable by the owner only: the producer opens it by name, and it goes
    // when this function leaves without having renamed it.
    temporary.close();
    produce(temporary.fileName());
    givePermissionsOfNewFile(temporary.fileName(), fileName);
    if (const int cause = replaceFile(temporary.fileName(), fileName); cause != 0) {
        failToWrite(fileName, SystemErrorText::of(cause));
    }
    temporary.setAutoRemove(false);
}

void produceIntoDevice(const QString& fileName, const OutputFile::Producer& produce) {
    // A device or a pipe cannot have a file beside it renamed over it: its bytes come from a
    // private temporary file.
    QTemporaryFile temporary(QDir::temp().filePath(QStringLiteral("r208-XXXXXX")));
    if (!temporary.open()) {
        failToWrite(fileName, SystemErrorText::ofFile(temporary, errno));
    }
    temporary.close();
    produce(temporary.fileName());
    copyInto(temporary.fileName(), fileName);
}

} // namespace

void OutputFile::checkWritable(const QString& fileName) {
    const QFileInfo target(fileName);
    if (target.isDir()) {
        failToCreate(fileName, QStringLiteral("há uma pasta com esse nome"));
    }
    if (isSpecialFile(fileName)) {
        QFile device(fileName);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Append)) {
            failToWrite(fileName, SystemErrorText::ofFile(device, errno));
        }
        return;
    }
    const QString folder = target.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) {
        failFolder(fileName, folder, QStringLiteral("a pasta não existe"));
    }
    if (!folderInfo.isDir()) {
        failFolder(fileName, folder, SystemErrorText::of(ENOTDIR));
    }
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".r208-XXXXXX")));
    if (!probe.open()) {
        failFolder(fileName, folder, SystemErrorText::ofFile(probe, errno));
    }
}

OutputFile::OutputFile(const QString& fileName)
    : fileName_(fileName)
    , inPlace_(isSpecialFile(fileName))
    , saveFile_(fileName)
    , directFile_(fileName)
    , checked_(inPlace_ ? static_cast<QFileDevice&>(directFile_) : static_cast<QFileDevice&>(saveFile_)) {}

void OutputFile::writeThrough(const QString& fileName, const Producer& produce) {
    if (isSpecialFile(fileName)) {
        produceIntoDevice(fileName, produce);
    } else {
        produceBeside(fileName, produce);
    }
}

QFileDevice& OutputFile::file() {
    if (inPlace_) {
        return directFile_;
    }
    return saveFile_;
}

void OutputFile::open() {
    errno = 0;
    const bool opened = inPlace_ ? directFile_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
                                 : saveFile_.open(QIODevice::WriteOnly);
    if (!opened) {
        failToCreate(fileName_, SystemErrorText::ofFile(file(), errno));
    }
}

QIODevice& OutputFile::device() {
    return checked_;
}

void OutputFile::write(QByteArrayView bytes) {
    if (checked_.write(bytes.data(), bytes.size()) != bytes.size()) {
        discardAndFail(checked_.errorNumber());
    }
}

void OutputFile::commit() {
    if (checked_.failed()) {
        discardAndFail(checked_.errorNumber());
    }
    if (inPlace_) {
        finishInPlace();
    } else {
        finishSaveFile();
    }
}

void OutputFile::finishInPlace() {
    errno = 0;
    directFile_.close();
    if (directFile_.error() != QFileDevice::NoError) {
        checked_.recordFailure(errno);
        fail(checked_.errorString());
    }
}

void OutputFile::finishSaveFile() {
    // The last buffered bytes reach the disk in this flush; the save file's commit would
    // report their loss without its cause.
    errno = 0;
    if (!saveFile_.flush() || saveFile_.error() != QFileDevice::NoError) {
        discardAndFail(errno);
    }
    if (const int cause = syncToDisk(saveFile_); cause != 0) {
        discardAndFail(cause);
    }
    errno = 0;
    if (!saveFile_.commit()) {
        checked_.recordFailure(errno);
        fail(checked_.errorString());
    }
}

void OutputFile::discardAndFail(int errorNumber) {
    checked_.recordFailure(errorNumber);
    if (inPlace_) {
        directFile_.close();
    } else {
        saveFile_.cancelWriting();
        saveFile_.commit(); // cancelled: removes the temporary file, keeps the old one
    }
    fail(checked_.errorString());
}

void OutputFile::cancel() {
    const bool refused = checked_.failed() || file().error() != QFileDevice::NoError;
    if (refused) {
        discardAndFail(checked_.errorNumber());
    }
    if (inPlace_) {
        directFile_.close();
    } else {
        saveFile_.cancelWriting(); // the temporary file goes when this object does
    }
}

void OutputFile::fail(const QString& errorText) const {
    failToWrite(fileName_, errorText);
}

} // namespace r208::report
