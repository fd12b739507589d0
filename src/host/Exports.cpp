// The module's C face. No C++ exception crosses it: each export returns a status
// (0 = success) and R208_LastError gives the text of the last failure.
#include "host/ExportStatus.h"
#include "host/ModuleEntryPoints.h"
#include "platform/ui/ModuleApplication.h"
#include "search/HostLookUps.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <optional>

#if defined(_WIN32)
#define R208_EXPORT extern "C" __declspec(dllexport)
#define R208_CALL __stdcall
#else
#define R208_EXPORT extern "C" __attribute__((visibility("default")))
#define R208_CALL
#endif

using r208::host::ExportStatus;
using r208::host::ModuleEntryPoints;

R208_EXPORT int R208_CALL DBSyncXE(void* /*ignored*/, void* /*ignored*/, const char* connectionBlock) {
    return ExportStatus::run([&] { ModuleEntryPoints::DBSyncXE(connectionBlock); });
}

R208_EXPORT int R208_CALL SetEmpresa(double empresa) {
    return ExportStatus::run([&] { ModuleEntryPoints::SetEmpresa(empresa); });
}

R208_EXPORT int R208_CALL Ex_F_RSustentabilidade(void* /*ignored*/, unsigned char modal) {
    return ExportStatus::run([&] { ModuleEntryPoints::Ex_F_RSustentabilidade(modal != 0); });
}

R208_EXPORT int R208_CALL LibExit() {
    return ExportStatus::run([] { ModuleEntryPoints::LibExit(); });
}

R208_EXPORT const char* R208_CALL R208_LastError() {
    return ExportStatus::lastErrorText();
}

namespace {

// The text a look-up export hands back, valid until the next look-up.
QByteArray lookUpText;

void handBack(const std::optional<QString>& text, const char** value) {
    lookUpText = text ? text->toUtf8() : QByteArray();
    if (value) {
        *value = text ? lookUpText.constData() : nullptr;
    }
}

void handBack(const std::optional<QStringList>& texts, const char** value) {
    handBack(texts ? std::optional<QString>(texts->join(QLatin1Char('\n'))) : std::nullopt, value);
}

} // namespace

// Look-ups for trying the search dialogs from a host. *value gets zero-terminated UTF-8 text
// owned by the module, valid until the next look-up, or a null pointer when the user cancelled.
R208_EXPORT int R208_CALL R208_PesquisaProdutores(const char** value) {
    return ExportStatus::run([&] {
        handBack(std::optional<QString>(), value);
        ModuleEntryPoints::requireConnected("R208_PesquisaProdutores");
        handBack(r208::search::HostLookUps::producers(), value);
    });
}

namespace {

// At load the block cannot safely run inside the loader (static objects of other parts of
// the library may not be constructed yet), so it runs as soon as the host's event loop
// turns, or at the first export call, whichever comes first. The queued call belongs to an
// object of the library's own: a library unloaded before the loop turns takes the call with
// it, instead of leaving the host a queued call into unmapped code. At unload, screens left
// open go with the library, as long as the host's application still exists.
class LibraryLifetime {
public:
    LibraryLifetime() {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            loadTask_ = new QObject();
            loadTask_->moveToThread(application->thread());
            QMetaObject::invokeMethod(
                loadTask_, [] { ExportStatus::run([] { ModuleEntryPoints::ensureLoaded(); }); },
                Qt::QueuedConnection);
        }
    }
    ~LibraryLifetime() {
        // Deleting the task's object drops its call if it is still queued.
        delete loadTask_;
        if (QCoreApplication::instance()) {
            r208::ui::ModuleApplication::shutDown();
        }
    }
    LibraryLifetime(const LibraryLifetime&) = delete;
    LibraryLifetime& operator=(const LibraryLifetime&) = delete;

private:
    QObject* loadTask_ = nullptr;
};

const LibraryLifetime libraryLifetime;

} // namespace

// The marked lines' numbers joined by line breaks ("" when none was marked).
R208_EXPORT int R208_CALL R208_PesquisaLinhas(const char** value) {
    return ExportStatus::run([&] {
        handBack(std::optional<QString>(), value);
        ModuleEntryPoints::requireConnected("R208_PesquisaLinhas");
        handBack(r208::search::HostLookUps::productionLines(), value);
    });
}
