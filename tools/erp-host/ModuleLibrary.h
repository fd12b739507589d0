#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <optional>

// The module library as a host sees it: loaded with QLibrary, reached only through its exports.
class ModuleLibrary {
public:
    explicit ModuleLibrary(const QString& path);
    ~ModuleLibrary();

    bool load(QString& error);
    // Each returns an empty text on success, else the module's error text.
    QString connect(const QByteArray& connectionBlock);
    QString setCompany(double company);
    QString openReport(bool modal);
    QString exit();
    // The module's look-ups over the demo data: chosen is left empty when the user cancels.
    QString lookUpProducer(std::optional<QString>& chosen);
    QString lookUpProductionLines(std::optional<QStringList>& chosen);

    static QString defaultPath();

private:
    QString errorOf(int status) const;

    QLibrary library_;
    int (*dbSync_)(void*, void*, const char*) = nullptr;
    int (*setEmpresa_)(double) = nullptr;
    int (*openReport_)(void*, unsigned char) = nullptr;
    int (*libExit_)() = nullptr;
    const char* (*lastError_)() = nullptr;
    // Optional exports: a module without them still loads.
    int (*lookUpProducer_)(const char**) = nullptr;
    int (*lookUpProductionLines_)(const char**) = nullptr;
};
