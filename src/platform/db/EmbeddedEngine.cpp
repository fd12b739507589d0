#include "platform/db/EmbeddedEngine.h"

#include "platform/core/DatabaseError.h"

namespace r208::db {

struct EmbeddedEngine::Impl {
    OpenMode mode = OpenMode::Module;
    EmbeddedSession session;
    EmbeddedCatalog catalog;
};

EmbeddedEngine::EmbeddedEngine(OpenMode mode)
    : impl_(std::make_unique<Impl>()) {
    impl_->mode = mode;
}

EmbeddedEngine::~EmbeddedEngine() = default;

void EmbeddedEngine::open(const ParameterList&) {
    throw DatabaseError(QStringLiteral("The embedded engine is not available in this build"));
}

void EmbeddedEngine::close() {}

bool EmbeddedEngine::isOpen() const noexcept {
    return false;
}

EmbeddedEngine::OpenMode EmbeddedEngine::mode() const noexcept {
    return impl_->mode;
}

EmbeddedSession& EmbeddedEngine::session() {
    return impl_->session;
}

const EmbeddedCatalog& EmbeddedEngine::catalog() const {
    return impl_->catalog;
}

ResultSet EmbeddedEngine::select(const QString&, const BoundValues&) {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

void EmbeddedEngine::execute(const QString&, const BoundValues&) {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

void EmbeddedEngine::createSchema(const QString&) {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

ResultSet EmbeddedEngine::selectNative(const QString&, const BoundValues&) {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

void EmbeddedEngine::executeNative(const QString&, const BoundValues&) {
    throw DatabaseError(QStringLiteral("The connection is not open"));
}

QString EmbeddedEngine::translate(const QString& oracleText, const EmbeddedCatalog&) {
    return oracleText;
}

void EmbeddedEngine::setCatalogFactory(EmbeddedCatalogFactory) {}

} // namespace r208::db
