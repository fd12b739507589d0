#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "search/SearchControls.h"
#include "search/SearchHandlers.h"
#include "search/SearchPredicate.h"
#include "search/TParametrosPesquisa.h"

#include <QDialog>
#include <QStringList>
#include <exception>
#include <optional>

class QCheckBox;
class QFrame;
class QTableView;
class QToolButton;

namespace r208::search {

class PopupMenuKeys;
class SearchPanel;
class SelectionGridModel;

// The multi-choice search dialog, created hidden when the module loads and reused for every
// look-up. The caller fills parametrosPesquisa (and ResultField when the returned column is
// not the first data column) and calls Open; the user narrows the rows by a word and, where
// the rows carry an active flag, by state, marks one or several rows, and gets back the texts
// of one column of the chosen rows. Marks are edits of the in-memory rows only.
class TF_PesquisaGlobal7Report : public QDialog, public SearchControls, public SearchHandlers {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    // Lists parametrosPesquisa.Sql and shows the dialog modally. Returns the chosen rows'
    // texts; no list when the user cancels or when the dialog fails before it shows. Nothing
    // is thrown: a failure ends the look-up with what had been made so far. The parameters
    // are back at their defaults afterwards.
    std::optional<QStringList> Open();

    // Cancels the look-up in progress; the dialog deletes itself once Open has returned
    // (LibExit while the host's look-up still shows it).
    void releaseAfterLookUp();
    // True from Open's start to its return: a second Open would take the shown rows away.
    bool lookUpInProgress() const noexcept { return lookUpInProgress_; }
    // The failure that ended the last Open quietly (a rejected statement, a null value...),
    // or none; a cancel is no failure. For callers that must tell a failure from a cancel.
    std::exception_ptr lastOpenFailure() const { return lastOpenFailure_; }

    static SearchPredicate::Predicate Predicado(const QString& operador, const QString& valor);

    TParametrosPesquisa parametrosPesquisa;
    // 0-based position of the returned column among the statement's columns after SEL (with
    // multiple selection) or among all of them (without). Never reset by the dialog.
    qint32 ResultField = 0;
    // The word-search flag; always 1 after Open.
    int Tag = 0;

    // Components beside the shared ones.
    QFrame* Panel3;
    QFrame* Panel5;
    QFrame* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QFrame* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    QTableView* cxGrid1;
    SelectionGridModel* cxGrid1DBTableView1;
    db::Query query;
    db::ClientDataSet cdsMain;

    // Handlers.
    virtual void FormShow();
    void B_OKClick() override;
    void B_CancelaClick() override;
    void B_LocalizaClick() override;
    void Localizar1Click() override;
    void Word_SearchChange() override;
    virtual void chkAtivosClick();
    virtual void chkInativosClick();
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();
    virtual void cxGrid1DBTableView1DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Marking { All, None, Invert };

    void buildStatePanel();
    void buildSelectionPanel();
    void buildGrid();
    void bindHandlers();

    void PreparaConsulta();
    void LimpaParametros();
    void openSteps(std::optional<QStringList>& result);
    void bindColumnsAndFillList();
    void sizeColumns();
    void selectDefaults();
    void makeResultList(QStringList& list);
    QString resultText(int row);
    bool statePanelShown() const;
    QString activeFilterLine() const;
    void searchFromCheckBox();
    // The search's statement work; returns the rows the statement yields by itself.
    int runSearch();
    // A statement of one row that the show step's search would accept: answered unshown.
    bool answeredWithoutShowing(std::optional<QStringList>& result);
    void markRows(Marking marking);
    void followCurrentRow(int row);

    bool vAtualizandoCheck = false;
    // Open asked for a showing whose show step has not run yet.
    bool showStepPending_ = false;
    // The search running is the show step's first listing.
    bool firstListing_ = false;
    PopupMenuKeys* keys_;
    SearchPanel* panel_;
    bool releaseAfterOpen_ = false;
    bool lookUpInProgress_ = false;
    std::exception_ptr lastOpenFailure_;
    int activeEntry_ = -1;
    int selEntry_ = -1;
};

// Module-wide reference set by the load-time block and cleared by LibExit.
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;

} // namespace r208::search
