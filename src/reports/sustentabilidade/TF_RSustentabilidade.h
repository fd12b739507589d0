#pragma once

#include "framework/TCF_Print_Form7.h"

#include <memory>

namespace r208::ui {
class DateEditor;
class LookupComboBox;
} // namespace r208::ui

namespace r208::sustentabilidade {

class SustentabilidadeData;
class SustentabilidadeReport;

// The sustainability report screen: company, production line and slaughter-date filters,
// previewing or printing the report over the session's primary connection.
class TF_RSustentabilidade : public framework::TCF_Print_Form7 {
    Q_OBJECT
public:
    explicit TF_RSustentabilidade(QWidget* parent = nullptr);
    ~TF_RSustentabilidade() override;

    // Handlers.
    virtual void FormShow(QObject* Sender);
    virtual void DBLookupComboBoxEmpresaCloseUp(QObject* Sender);
    void B_VisualizaClick(QObject* Sender) override;
    // Both buttons run the same handler; the sender tells preview from print.
    void B_ImprimeClick(QObject* Sender) override;
    virtual void ppRelatorioBeforePrint(QObject* Sender);

    // Filter controls, in tab order.
    ui::LookupComboBox* DBLookupComboBoxEmpresa;
    ui::LookupComboBox* DBLookupComboBoxLinha;
    ui::DateEditor* cxDateEditDataAbateInicial;
    ui::DateEditor* cxDateEditDataAbateFinal;

    // The data chains and the report, owned by the screen.
    SustentabilidadeData& data();
    SustentabilidadeReport& report();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFilters();
    // The preview's and the print dialog's "Planilha (XLSX)" output for the rows fetched.
    void offerWorkbook(double dataInicial, double dataFinal);
    void preview();
    void print();

    std::unique_ptr<SustentabilidadeData> data_;
    std::unique_ptr<SustentabilidadeReport> report_;
    bool shown_ = false;
};

// Module-wide reference to the screen the latest entry call created.
extern TF_RSustentabilidade* F_RSustentabilidade;

} // namespace r208::sustentabilidade
