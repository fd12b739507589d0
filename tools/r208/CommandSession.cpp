#include "r208/CommandSession.h"

#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "session/ConnectionTextBlock.h"
#include "session/SessionScope.h"
#include "session/TGlobal_Library.h"

#include <QDir>
#include <QFile>

namespace r208::cli {

CommandSession::CommandSession(const QString& connectionFile) {
    const QByteArray block = readConnectionFile(connectionFile);
    if (session::Global_Library) {
        throw Error(QStringLiteral("A session data module already exists in this process."));
    }
    scope_ = std::make_unique<session::SessionScope>(
        session::ConnectionTextBlock::parse(block.constData()).parameters());
}

CommandSession::~CommandSession() = default;

QByteArray CommandSession::readConnectionFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw IoError(QStringLiteral("Could not read the connection file %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return file.readAll();
}

} // namespace r208::cli
