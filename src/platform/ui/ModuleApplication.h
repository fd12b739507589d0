#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace r208::ui {

// The module's own application object, distinct from the host's: it owns the session data
// module, the search dialogs and every report screen, and lives until the library is
// unloaded. It makes sure a QApplication exists, creating one when the host has none.
class ModuleApplication : public QObject {
    Q_OBJECT
public:
    static ModuleApplication& instance();
    // Deletes the application object and everything it still owns (the library is being
    // unloaded while the host's QApplication still exists); instance() makes a new one.
    static void shutDown();

    // Creates a QApplication when the process has none yet (a host that is no Qt program).
    static void ensureApplication();
    // Installs Qt's own Brazilian Portuguese texts (buttons, file and print dialogs, edit
    // menus) beside whatever translators the host installed, once per process. False when
    // the translation file is missing: Qt then draws its texts in English.
    static bool installQtTranslations();
    // Where the translation file was looked for and found; empty when it was not.
    static QString qtTranslationsFile();
    // The hidden application window, created on first request.
    QWidget* applicationWindow();
    bool hasApplicationWindow() const { return !applicationWindow_.isNull(); }

    // Takes ownership of an object (widgets included); it is deleted with the application
    // object unless released first.
    void adopt(QObject* object);
    // Gives up ownership and deletes the object once pending events have been handled.
    void release(QObject* object);
    // Gives up ownership and deletes the object at once (for LibExit: the library may be
    // unloaded before another event is handled).
    void destroy(QObject* object);
    // Deletes everything still owned, newest first (the library is being unloaded).
    void destroyAll();
    bool owns(const QObject* object) const;
    int ownedCount() const;

private:
    ModuleApplication();
    ~ModuleApplication() override;

    QList<QPointer<QObject>> owned_;
    QPointer<QWidget> applicationWindow_;
};

} // namespace r208::ui
