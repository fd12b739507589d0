#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "search/CaseOption.h"
#include "search/SearchControls.h"
#include "search/SearchHandlers.h"
#include "search/SearchPredicate.h"
#include "search/pgStyle.h"

#include <QDialog>
#include <QVariant>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace r208::ui {
class DataGrid;
}

namespace r208::search {

class PopupMenuKeys;
class SearchPanel;

// The single-choice search dialog, created hidden when the module loads and reused for
// every look-up: it lists the rows of a caller's statement in a read-only grid, narrows them
// by a typed word, orders them by a clicked title and hands back one column's value of the
// accepted row. Its statements run on the module's primary connection.
class TF_PesquisaGlobal7 : public QDialog, public SearchControls, public SearchHandlers {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Lists SQL and shows the dialog modally. Positions count from 1 among all the result's
    // columns (a ROWID column included). Returns the result column's value of the accepted
    // row with its own type; null on cancel, on an empty result and for a null cell. A
    // statement the database rejects raises its error here, before anything is shown.
    QVariant Open(const QString& SQL, qint32 ResultField, qint32 DefaultField, qint32 DefaultOperator,
                  pgStyle Style, const QString& OrderField);

    // Cancels the look-up in progress; the dialog deletes itself once Open has returned
    // (LibExit while the host's look-up still shows it).
    void releaseAfterLookUp();
    // True from Open's start to its return: a second Open would take the shown rows away.
    bool lookUpInProgress() const noexcept { return lookUpInProgress_; }

    static SearchPredicate::Predicate Predicado(const QString& operador, const QString& valor);

    // The word-search flag: 1 after Open with pgWordSearch, 0 with pgSingle.
    int Tag = 0;

    // Components beside the shared ones.
    ui::DataGrid* DBGrid1;
    // The statement object and the in-memory client data set the grid shows (the data
    // set is its own provider: it reads the whole result when it opens).
    db::Query query;
    db::ClientDataSet cdsMain;

    // Handlers.
    virtual void FormShow();
    void B_OKClick() override;
    void B_CancelaClick() override;
    void B_LocalizaClick() override;
    void Localizar1Click() override;
    void Word_SearchChange() override;
    virtual void DBGrid1TitleClick(int column);
    virtual void DBGrid1DblClick();
    virtual void cdsMainAfterOpen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildGrid();
    void bindHandlers();
    void fillColumnList(qint32 DefaultField, qint32 DefaultOperator);
    void reopen();
    QVariant resultValue(qint32 ResultField);

    PopupMenuKeys* keys_;
    SearchPanel* panel_;
    bool releaseAfterOpen_ = false;
    bool lookUpInProgress_ = false;
};

// Module-wide reference set by the load-time block and cleared by LibExit.
extern TF_PesquisaGlobal7* F_PesquisaGlobal7;

} // namespace r208::search
