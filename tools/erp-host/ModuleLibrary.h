#pragma once

#include <QLibrary>
#include <QString>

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

    static QString defaultPath();

private:
    QString errorOf(int status) const;

    QLibrary library_;
    int (*dbSync_)(void*, void*, const char*) = nullptr;
    int (*setEmpresa_)(double) = nullptr;
    int (*openReport_)(void*, unsigned char) = nullptr;
    int (*libExit_)() = nullptr;
    const char* (*lastError_)() = nullptr;
};
