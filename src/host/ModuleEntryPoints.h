#pragma once

#include <QString>

namespace r208::host {

// What the exported functions do, in C++: the load-time block, DBSyncXE, SetEmpresa,
// Ex_F_RSustentabilidade and LibExit, with the module's state (loaded, released). Errors are
// exceptions here; the exports turn them into status codes.
class ModuleEntryPoints {
public:
    enum class State { NotLoaded, Loaded, Released };

    static State state();
    // Runs the load-time block once, unless the module has been released.
    static void ensureLoaded();

    static void DBSyncXE(const char* connectionBlock);
    static void SetEmpresa(double empresa);
    static void Ex_F_RSustentabilidade(bool modal);
    static void LibExit();

    // Loads the module when needed; raises a clear error when LibExit has released it or no
    // DBSyncXE has connected it, naming the export that was called.
    static void requireConnected(const char* exportName);

private:
    static void runLoadTimeBlock();
    static void requireLoaded(const char* exportName);
};

} // namespace r208::host
