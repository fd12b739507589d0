#include "platform/ui/ModuleApplication.h"

#include "platform/core/PlatformPaths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <utility>

namespace r208::ui {

namespace {

int applicationArgc = 1;
char applicationName[] = "V82220_UD16358";
char* applicationArgv[] = {applicationName, nullptr};

const QString qtTranslationsName = QStringLiteral("qtbase_pt_BR");

// The folders that may hold Qt's translations: Qt's own, then a "translations" folder
// beside the program (how a Windows installation carries them).
QStringList translationFolders() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    if (QCoreApplication::instance()) {
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    }
    return folders;
}

QPointer<QTranslator>& installedTranslator() {
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

namespace {

// Not a static object: at process exit the host's QApplication may already be gone, and
// deleting widgets then would crash the host. shutDown() frees it while that is safe.
ModuleApplication* currentApplication = nullptr;

} // namespace

ModuleApplication& ModuleApplication::instance() {
    if (!currentApplication) {
        currentApplication = new ModuleApplication();
    }
    return *currentApplication;
}

void ModuleApplication::shutDown() {
    delete std::exchange(currentApplication, nullptr);
}

ModuleApplication::ModuleApplication() {
    setObjectName(QStringLiteral("ModuleApplication"));
}

ModuleApplication::~ModuleApplication() {
    destroyAll();
}

void ModuleApplication::ensureApplication() {
    if (!QCoreApplication::instance()) {
        PlatformPaths::provideRuntimeFolder();
        new QApplication(applicationArgc, applicationArgv);
    }
}

QString ModuleApplication::qtTranslationsFile() {
    for (const QString& folder : translationFolders()) {
        const QString file = QDir(folder).filePath(qtTranslationsName + QStringLiteral(".qm"));
        if (QFileInfo::exists(file)) {
            return file;
        }
    }
    return {};
}

bool ModuleApplication::installQtTranslations() {
    ensureApplication();
    if (!installedTranslator().isNull()) {
        return true;
    }
    const QString file = qtTranslationsFile();
    if (file.isEmpty()) {
        return false;
    }
    // Owned by the application object: its code is Qt's, so it may outlive the module's
    // library, and the host's own translators stay installed beneath it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(QStringLiteral("ModuleQtTranslator"));
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installedTranslator() = translator;
    return true;
}

QWidget* ModuleApplication::applicationWindow() {
    if (applicationWindow_.isNull()) {
        ensureApplication();
        auto* window = new QWidget();
        window->setObjectName(QStringLiteral("ModuleApplicationWindow"));
        window->setAttribute(Qt::WA_DontShowOnScreen);
        applicationWindow_ = window;
        adopt(window);
    }
    return applicationWindow_;
}

void ModuleApplication::adopt(QObject* object) {
    if (object && !owns(object)) {
        owned_.append(object);
    }
}

void ModuleApplication::release(QObject* object) {
    owned_.removeAll(object);
    if (object) {
        object->deleteLater();
    }
}

void ModuleApplication::destroy(QObject* object) {
    owned_.removeAll(object);
    delete object;
}

void ModuleApplication::destroyAll() {
    while (!owned_.isEmpty()) {
        delete owned_.takeLast().data();
    }
}

bool ModuleApplication::owns(const QObject* object) const {
    for (const QPointer<QObject>& owned : owned_) {
        if (owned.data() == object) {
            return true;
        }
    }
    return false;
}

int ModuleApplication::ownedCount() const {
    int count = 0;
    for (const QPointer<QObject>& owned : owned_) {
        count += owned.isNull() ? 0 : 1;
    }
    return count;
}

} // namespace r208::ui
