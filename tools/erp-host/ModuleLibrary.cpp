#include "ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

ModuleLibrary::ModuleLibrary(const QString& path)
    : library_(path) {}

ModuleLibrary::~ModuleLibrary() {
    exit();
}

QString ModuleLibrary::defaultPath() {
    // Beside the program when installed; in the build tree the library lives in lib/.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const QString& folder :
         {programFolder.path(), programFolder.filePath(QStringLiteral("../../lib"))}) {
        for (const QString& name :
             {QStringLiteral("libV82220_UD16358.so"), QStringLiteral("V82220_UD16358.dll")}) {
            const QFileInfo candidate(QDir(folder).filePath(name));
            if (candidate.exists()) {
                return candidate.absoluteFilePath();
            }
        }
    }
    return QStringLiteral("V82220_UD16358");
}

bool ModuleLibrary::load(QString& error) {
    if (!library_.load()) {
        error = library_.errorString();
        return false;
    }
    dbSync_ = reinterpret_cast<decltype(dbSync_)>(library_.resolve("DBSyncXE"));
    setEmpresa_ = reinterpret_cast<decltype(setEmpresa_)>(library_.resolve("SetEmpresa"));
    openReport_ = reinterpret_cast<decltype(openReport_)>(library_.resolve("Ex_F_RSustentabilidade"));
    libExit_ = reinterpret_cast<decltype(libExit_)>(library_.resolve("LibExit"));
    lastError_ = reinterpret_cast<decltype(lastError_)>(library_.resolve("R208_LastError"));
    lookUpProducer_ =
        reinterpret_cast<decltype(lookUpProducer_)>(library_.resolve("R208_PesquisaProdutores"));
    lookUpProductionLines_ =
        reinterpret_cast<decltype(lookUpProductionLines_)>(library_.resolve("R208_PesquisaLinhas"));
    if (!dbSync_ || !setEmpresa_ || !openReport_ || !libExit_ || !lastError_) {
        error = QStringLiteral("%1 não exporta as funções do módulo").arg(library_.fileName());
        return false;
    }
    return true;
}

QString ModuleLibrary::errorOf(int status) const {
    if (status == 0) {
        return {};
    }
    const QString text = QString::fromUtf8(lastError_());
    return text.isEmpty() ? QStringLiteral("O módulo falhou com o código %1").arg(status) : text;
}

QString ModuleLibrary::connect(const QByteArray& connectionBlock) {
    return errorOf(dbSync_(nullptr, nullptr, connectionBlock.constData()));
}

QString ModuleLibrary::setCompany(double company) {
    return errorOf(setEmpresa_(company));
}

QString ModuleLibrary::openReport(bool modal) {
    return errorOf(openReport_(nullptr, modal ? 1 : 0));
}

QString ModuleLibrary::exit() {
    if (!libExit_) {
        return {};
    }
    const QString error = errorOf(libExit_());
    libExit_ = nullptr;
    return error;
}

QString ModuleLibrary::lookUpProducer(std::optional<QString>& chosen) {
    chosen.reset();
    if (!lookUpProducer_) {
        return QStringLiteral("%1 não tem a pesquisa de produtores").arg(library_.fileName());
    }
    const char* value = nullptr;
    const QString error = errorOf(lookUpProducer_(&value));
    if (error.isEmpty() && value) {
        chosen = QString::fromUtf8(value);
    }
    return error;
}

QString ModuleLibrary::lookUpProductionLines(std::optional<QStringList>& chosen) {
    chosen.reset();
    if (!lookUpProductionLines_) {
        return QStringLiteral("%1 não tem a pesquisa de linhas de produção").arg(library_.fileName());
    }
    const char* value = nullptr;
    const QString error = errorOf(lookUpProductionLines_(&value));
    if (error.isEmpty() && value) {
        const QString text = QString::fromUtf8(value);
        chosen = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }
    return error;
}
