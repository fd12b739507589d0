#include "host/ModuleEntryPoints.h"

#include "platform/core/DatabaseError.h"

#include "host/ReportScreenEntry.h"
#include "platform/core/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/ModuleApplication.h"
#include "search/TF_PesquisaGlobal7.h"
#include "search/TF_PesquisaGlobal7Report.h"
#include "session/ConnectionTextBlock.h"
#include "session/SessionScope.h"
#include "session/TGlobal_Library.h"

#include <QLocale>

namespace r208::host {

namespace {

ModuleEntryPoints::State currentState = ModuleEntryPoints::State::NotLoaded;

template <typename T> void releaseReference(T*& reference) {
    T* object = reference;
    reference = nullptr;
    if (object) {
        ui::ModuleApplication::instance().destroy(object);
    }
}

// A search dialog is freed at once, unless the host's look-up still shows it (LibExit called
// from a host event meanwhile): deleting it there would pull it from under its own Open. The
// look-up is cancelled instead, and the dialog goes once its Open has returned (or with the
// library, if that comes first); its statements are already cut from the session.
template <typename T> void releaseDialog(T*& reference) {
    T* dialog = reference;
    reference = nullptr;
    if (!dialog) {
        return;
    }
    if (dialog->isVisible()) {
        dialog->releaseAfterLookUp();
        return;
    }
    ui::ModuleApplication::instance().destroy(dialog);
}

} // namespace

ModuleEntryPoints::State ModuleEntryPoints::state() {
    return currentState;
}

void ModuleEntryPoints::ensureLoaded() {
    if (currentState == State::NotLoaded) {
        runLoadTimeBlock();
    }
}

void ModuleEntryPoints::runLoadTimeBlock() {
    ui::ModuleApplication::ensureApplication();
    ui::ModuleApplication::installQtTranslations();
    session::SessionScope::installCatalog();
    auto& application = ui::ModuleApplication::instance();
    session::Global_Library = new session::TGlobal_Library();
    application.adopt(session::Global_Library);
    search::F_PesquisaGlobal7 = new search::TF_PesquisaGlobal7();
    application.adopt(search::F_PesquisaGlobal7);
    search::F_PesquisaGlobal7Report = new search::TF_PesquisaGlobal7Report();
    application.adopt(search::F_PesquisaGlobal7Report);
    // The module's dates read and print as dd/mm/yyyy whatever the host's settings are;
    // its conversions use DateTimeValue, which fixes that format.
    currentState = State::Loaded;
}

void ModuleEntryPoints::requireLoaded(const char* exportName) {
    ensureLoaded();
    if (currentState == State::Released) {
        throw Error(QStringLiteral("%1 foi chamada depois que LibExit liberou o módulo.")
                        .arg(QString::fromLatin1(exportName)));
    }
}

void ModuleEntryPoints::requireConnected(const char* exportName) {
    requireLoaded(exportName);
    if (!session::Global_Library->DBXConnection.connected()) {
        throw Error(QStringLiteral("%1 precisa de uma conexão com o banco de dados: chame DBSyncXE antes.")
                        .arg(QString::fromLatin1(exportName)));
    }
}

void ModuleEntryPoints::DBSyncXE(const char* connectionBlock) {
    requireLoaded("DBSyncXE");
    ui::ModuleApplication::instance().applicationWindow();
    const auto block = session::ConnectionTextBlock::parse(connectionBlock);
    session::SessionScope::connect(*session::Global_Library, block.parameters());
}

void ModuleEntryPoints::SetEmpresa(double empresa) {
    requireConnected("SetEmpresa");
    session::TGlobal_Library::setCompany(session::Global_Library->DBXConnection, empresa);
}

void ModuleEntryPoints::Ex_F_RSustentabilidade(bool modal) {
    requireConnected("Ex_F_RSustentabilidade");
    ReportScreenEntry::open(modal);
}

void ModuleEntryPoints::LibExit() {
    if (currentState != State::Loaded) {
        currentState = currentState == State::NotLoaded ? State::Released : currentState;
        return;
    }
    // Called from an event while a report's rows are read (its progress window lets events
    // through): freeing the connection now would pull it from under the statement.
    if (session::Global_Library && session::Global_Library->DBXConnection.running()) {
        throw DatabaseError(db::Connection::busyMessage());
    }
    releaseDialog(search::F_PesquisaGlobal7);
    releaseDialog(search::F_PesquisaGlobal7Report);
    if (session::Global_Library) {
        session::Global_Library->DBXConnection.close();
        session::Global_Library->SQLconectionThreads.close();
    }
    releaseReference(session::Global_Library);
    currentState = State::Released;
}

} // namespace r208::host
