#include "search/TF_PesquisaGlobal7.h"

#include "platform/core/Abort.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/WaitCursor.h"
#include "search/GridDoubleClick.h"
#include "search/PopupMenuKeys.h"
#include "search/SearchPanel.h"
#include "search/WrappedStatement.h"
#include "session/TGlobal_Library.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace r208::search {

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

namespace {

// The data set closes when Open returns, whatever way it leaves.
class ClosesOnExit {
public:
    explicit ClosesOnExit(db::ClientDataSet& dataSet)
        : dataSet_(dataSet) {}
    ~ClosesOnExit() { dataSet_.close(); }
    ClosesOnExit(const ClosesOnExit&) = delete;
    ClosesOnExit& operator=(const ClosesOnExit&) = delete;

private:
    db::ClientDataSet& dataSet_;
};

// A 1-based position as a 0-based index into a list of count entries; -1 outside it.
int indexOfPosition(qint32 position, int count) {
    const qint64 index = static_cast<qint64>(position) - 1;
    return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget* parent)
    : QDialog(parent)
    , keys_(new PopupMenuKeys(this))
    , panel_(new SearchPanel(this, *this, SearchPanel::Arrangement::Rows)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    query.setObjectName(QStringLiteral("query"));
    cdsMain.setObjectName(QStringLiteral("cdsMain"));
    cdsMain.setQuery(&query);

    buildGrid();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);
    layout->addWidget(DBGrid1, 1);
    resize(506, 360);
    bindHandlers();
    keys_->watchWindow();
    Word_Search->setFocus();
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() {
    // The grid's model follows the data set; let it go before the data set does.
    DBGrid1->setDataSet(nullptr);
}

void TF_PesquisaGlobal7::buildGrid() {
    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->setVisible(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    QHeaderView* titles = DBGrid1->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setMouseTracking(true);
    DBGrid1->setDataSet(&cdsMain);
}

void TF_PesquisaGlobal7::bindHandlers() {
    using ui::EventGuard;
    panel_->bind(*this, *keys_, DBGrid1);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::EventGuard::run(this, [this, column] { DBGrid1TitleClick(column); }); });
    connect(new GridDoubleClick(DBGrid1), &GridDoubleClick::triggered, this,
            EventGuard::guarded(this, [this] { DBGrid1DblClick(); }));
    connect(&cdsMain, &db::ClientDataSet::opened, this,
            EventGuard::guarded(this, [this] { cdsMainAfterOpen(); }));
}

SearchPredicate::Predicate TF_PesquisaGlobal7::Predicado(const QString& operador, const QString& valor) {
    return SearchPredicate::Predicado(operador, valor);
}

void TF_PesquisaGlobal7::releaseAfterLookUp() {
    releaseAfterOpen_ = true;
    reject();
}

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, qint32 ResultField, qint32 DefaultField,
                                  qint32 DefaultOperator, pgStyle Style, const QString& OrderField) {
    const QScopedValueRollback<bool> inProgress(lookUpInProgress_, true);
    const auto release = qScopeGuard([this] {
        if (releaseAfterOpen_) {
            deleteLater();
        }
    });
    query.setConnection(&session::TGlobal_Library::primaryConnection());
    cdsMain.close();
    WrappedStatement::write(query, QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"));
    const QString orderColumn = SearchPredicate::trimmed(OrderField);
    if (!orderColumn.isEmpty()) {
        WrappedStatement::placeOrderBy(query, orderColumn);
    }
    const ClosesOnExit closes(cdsMain);
    cdsMain.open();
    if (Style == pgWordSearch) {
        panel_->showWordSearch(true);
        fillColumnList(DefaultField, DefaultOperator);
        Tag = 1;
    } else {
        panel_->showWordSearch(false);
        Tag = 0;
    }
    if (exec() != Accepted) {
        return {};
    }
    return resultValue(ResultField);
}

void TF_PesquisaGlobal7::fillColumnList(qint32 DefaultField, qint32 DefaultOperator) {
    ComboBox1->clear();
    int rowidEntry = -1;
    for (int column = 0; column < cdsMain.fieldCount(); ++column) {
        const QString name = cdsMain.field(column).fieldName();
        ComboBox1->addItem(name);
        if (name.toUpper() == QLatin1String("ROWID")) {
            rowidEntry = column;
        }
    }
    int selected = indexOfPosition(DefaultField, ComboBox1->count());
    if (rowidEntry >= 0) {
        ComboBox1->removeItem(rowidEntry);
        if (selected == rowidEntry) {
            selected = -1;
        } else if (selected > rowidEntry) {
            --selected;
        }
    }
    ComboBox1->setCurrentIndex(selected);
    ComboBox2->setCurrentIndex(indexOfPosition(DefaultOperator, ComboBox2->count()));
}

QVariant TF_PesquisaGlobal7::resultValue(qint32 ResultField) {
    // After a rejected search the data set stays closed: there is no row to return.
    if (!cdsMain.active()) {
        return {};
    }
    const int index = static_cast<int>(std::clamp<qint64>(static_cast<qint64>(ResultField) - 1, -1, INT_MAX));
    return cdsMain.field(index).value().toVariant();
}

void TF_PesquisaGlobal7::reopen() {
    cdsMain.close();
    cdsMain.open();
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restored after being minimised is no new showing: the focus stays where the user left it.
    if (!event->spontaneous()) {
        ui::EventGuard::run(this, [this] { FormShow(); });
    }
}

void TF_PesquisaGlobal7::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::B_OKClick() {
    accept();
}

void TF_PesquisaGlobal7::B_CancelaClick() {
    reject();
}

void TF_PesquisaGlobal7::B_LocalizaClick() {
    ui::WaitCursor wait;
    WrappedStatement::placeWordSearch(query, panel_->chosenField(), panel_->caseOption(),
                                      panel_->chosenOperator(), Word_Search->text());
    reopen();
    wait.restore();
    if (cdsMain.recordCount() == 1) {
        B_OKClick();
    } else if (cdsMain.recordCount() > 1) {
        cdsMain.first();
        throw Abort();
    }
}

void TF_PesquisaGlobal7::Localizar1Click() {
    B_LocalizaClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column) {
    ui::WaitCursor wait;
    WrappedStatement::placeOrderBy(query, cdsMain.field(column).fieldName());
    reopen();
}

void TF_PesquisaGlobal7::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal7::cdsMainAfterOpen() {
    for (int column = 0; column < cdsMain.fieldCount(); ++column) {
        DBGrid1->setColumnHidden(column,
                                 cdsMain.field(column).fieldName().toUpper() == QLatin1String("ROWID"));
    }
    DBGrid1->resizeColumnsToContents();
}

} // namespace r208::search
