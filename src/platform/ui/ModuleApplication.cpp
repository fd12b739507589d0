#include "platform/ui/ModuleApplication.h"

#include <QApplication>
#include <QWidget>
#include <utility>

namespace r208::ui {

namespace {

int applicationArgc = 1;
char applicationName[] = "V82220_UD16358";
char* applicationArgv[] = {applicationName, nullptr};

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
        new QApplication(applicationArgc, applicationArgv);
    }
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
