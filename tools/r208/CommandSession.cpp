#include "r208/CommandSession.h"

#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"
#include "session/ConnectionTextBlock.h"
#include "session/SessionScope.h"
#include "session/TGlobal_Library.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace r208::cli {

CommandSession::CommandSession(const QString& connectionFile) {
    const QByteArray block = readConnectionFile(connectionFile);
    if (session::Global_Library) {
        throw Error(QStringLiteral("Já existe um módulo de dados de sessão neste processo."));
    }
    scope_ = std::make_unique<session::SessionScope>(
        session::ConnectionTextBlock::parse(block.constData()).parameters());
}

CommandSession::~CommandSession() = default;

QByteArray CommandSession::readConnectionFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const int cause = errno;
        throw IoError(QStringLiteral("--connection: não foi possível ler o arquivo de conexão %1: %2")
                          .arg(QDir::toNativeSeparators(path), SystemErrorText::ofFile(file, cause)));
    }
    return file.readAll();
}

} // namespace r208::cli
