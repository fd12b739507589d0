#pragma once

#include <QMainWindow>

class ModuleLibrary;
class QLineEdit;

// The ERP host's main window: a menu that opens the module's report, a menu with the module's
// look-ups, and a company field.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(ModuleLibrary& module, QWidget* parent = nullptr);

    void openReport(bool modal);
    void lookUpProducer();
    void lookUpProductionLines();

private:
    void applyCompany();
    void showModuleError(const QString& error);

    ModuleLibrary& module_;
    QLineEdit* company_;
};
