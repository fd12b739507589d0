#include "host/ExportStatus.h"

#include "platform/core/Abort.h"
#include "platform/core/DatabaseError.h"
#include "platform/core/IoError.h"

namespace r208::host {

namespace {

QByteArray& lastError() {
    static QByteArray text;
    return text;
}

} // namespace

void ExportStatus::remember(const QByteArray& text) noexcept {
    try {
        lastError() = text;
    } catch (...) {
        lastError().clear();
    }
}

int ExportStatus::run(const std::function<void()>& body) noexcept {
    try {
        body();
        remember({});
        return Success;
    } catch (const Abort&) {
        remember({});
        return Aborted;
    } catch (const DatabaseError& error) {
        remember(error.message().toUtf8());
        return DatabaseFailure;
    } catch (const IoError& error) {
        remember(error.message().toUtf8());
        return IoFailure;
    } catch (const Error& error) {
        remember(error.message().toUtf8());
        return Failure;
    } catch (const std::exception& error) {
        remember(QByteArray(error.what()));
        return Failure;
    } catch (...) {
        remember(QByteArrayLiteral("Erro desconhecido dentro do módulo"));
        return Failure;
    }
}

const char* ExportStatus::lastErrorText() noexcept {
    return lastError().constData();
}

} // namespace r208::host
