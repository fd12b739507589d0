#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include <QObject>
#include <QStringList>

namespace r208::db {
class Connection;
}

namespace r208::sustentabilidade {

// The three data sets of the sustainability report: the company list, the production-line
// list and the report rows, each a statement object on the session's primary connection and a
// client data set that holds its rows. The client data set is the provider too (it runs its
// statement object when it opens), and controls and the report pipeline read it directly, so
// the provider and data source names refer to it.
class SustentabilidadeData : public QObject {
    Q_OBJECT
public:
    // On Global_Library's DBXConnection; raises DatabaseError when the module is not loaded.
    explicit SustentabilidadeData(QObject* parent = nullptr);
    // On another connection (the statements run there instead).
    SustentabilidadeData(db::Connection& connection, QObject* parent);

    // Company list.
    db::Query Q_Empresa;
    db::ClientDataSet cds_Empresa;
    db::ClientDataSet* const dsp_Empresa = &cds_Empresa;
    db::ClientDataSet* const ds_Empresa = &cds_Empresa;

    // Production-line list.
    db::Query Q_LinhaProducao;
    db::ClientDataSet cds_LinhaProducao;
    db::ClientDataSet* const dsp_LinhaProducao = &cds_LinhaProducao;
    db::ClientDataSet* const ds_LinhaProducao = &cds_LinhaProducao;

    // Report rows.
    db::Query Q_Relatorio;
    db::ClientDataSet cds_Relatorio;
    db::ClientDataSet* const dsp_Relatorio = &cds_Relatorio;
    db::ClientDataSet* const DS_Relatorio = &cds_Relatorio;

    // Opens the company list (once, when the screen is shown).
    void openCompanyList();
    // Reloads the production lines of a company (0: of every company the user may see); the
    // current row is then the "<Todas>" row.
    void refreshProductionLines(double codigo_empresa);
    // Fetches the report rows; dates are date-time values (days since 30/12/1899), company and
    // line 0 stand for all. The final date covers its whole day: DATA_FINAL is bound as its
    // 23:59:59. A fetch stopped by the user (Abort) leaves the earlier rows and parameters.
    void fetchReportRows(double codigo_empresa, double linha, double dataInicial, double dataFinal);

    // The three statements, line by line as Q_Empresa, Q_LinhaProducao and Q_Relatorio hold them.
    static const QStringList& companyStatement();
    static const QStringList& productionLineStatement();
    static const QStringList& reportStatement();
    // The report's columns, in the order the statement delivers them.
    static const QStringList& reportColumns();
    // The index of one of them in rows; raises DatabaseError when the rows lack it.
    static int requiredColumn(const db::ResultSet& rows, const char* name);

    // The date check that precedes every run, and the warning that a failed check shows.
    static bool datesInOrder(double dataInicial, double dataFinal);
    static QString dateOrderWarning();

private:
    void bindChains(db::Connection& connection);
};

} // namespace r208::sustentabilidade
