#include "r208/CommandSession.h"

#include "erpdb/ErpDatabase.h"
#include "host/ConnectionTextBlock.h"
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "session/TGlobal_Library.h"

#include <QDir>
#include <QFile>

namespace r208::cli {

CommandSession::CommandSession(const QString& connectionFile) {
    const QByteArray block = readConnectionFile(connectionFile);
    if (session::Global_Library) {
        throw Error(QStringLiteral("A session data module already exists in this process."));
    }
    // Embedded databases get the ERP's routines and checks, as in the module's load-time block.
    erpdb::ErpDatabase::install();
    library_ = std::make_unique<session::TGlobal_Library>();
    session::Global_Library = library_.get();
    try {
        host::ConnectionTextBlock::parse(block.constData()).applyTo(library_->DBXConnection);
        library_->DBXConnection.open();
    } catch (...) {
        session::Global_Library = nullptr;
        throw;
    }
}

CommandSession::~CommandSession() {
    if (session::Global_Library == library_.get()) {
        session::Global_Library = nullptr;
    }
}

QByteArray CommandSession::readConnectionFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw IoError(QStringLiteral("Could not read the connection file %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return file.readAll();
}

} // namespace r208::cli
