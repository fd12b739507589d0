#pragma once

#include <QString>

namespace r208 {

// Folders the module needs from the operating system, in one place so that each
// platform-specific call stays out of the rest of the code.
class PlatformPaths {
public:
    // Folder of the process's main program (the host), not of the module.
    static QString hostExecutableFolder();
    // Full path of the shared library (or program) that contains this code.
    static QString moduleFile();
    static QString moduleFolder();
    // The user's documents folder.
    static QString documentsFolder();
    // The folder proposed for a file the user saves: the documents folder, created when it
    // is missing (a fresh account has none yet); the home folder when it cannot be.
    static QString outputFolder();

    // Where the session gave the process no runtime folder (XDG_RUNTIME_DIR unset: a
    // container, a cron job, a login without a session manager), provides the one Qt would
    // fall back to, private to the user, so that Qt does not warn about it on every run.
    // Call before the application object exists. Does nothing elsewhere than on Linux and
    // the other XDG systems, or when the folder belongs to another user.
    static void provideRuntimeFolder();

    // Tests point the host folder elsewhere; an empty text restores the real one.
    static void overrideHostExecutableFolder(const QString& folder);
};

} // namespace r208
