/*
 * Runs a modal look-up that returns the text of one row or of several ticked rows, with an
 * optional active/inactive filter. Open takes its settings from parametrosPesquisa, runs the bare
 * statement, binds its fields to the grid's fixed columns and either answers without showing or
 * enters the modal loop, where a queued show step runs the first search. A search runs the bare
 * statement, then the same statement with the word and state conditions; the two row counts decide
 * whether a single row is accepted at once. Ticks live in the SEL field of cdsMain, so a new
 * search replaces them.
 */
#include "search/TF_PesquisaGlobal7Report.h"

#include "platform/core/Abort.h"
#include "platform/core/DatabaseError.h"
#include "platform/core/Error.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WaitCursor.h"
#include "search/CheckColumnDelegate.h"
#include "search/GridDoubleClick.h"
#include "search/PopupMenuKeys.h"
#include "search/SearchPanel.h"
#include "search/SelectionGridModel.h"
#include "search/WrappedStatement.h"
#include "session/TGlobal_Library.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace r208::search {

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

namespace {

// Written in capitals because it is compared with upper-cased field names. In multiple selection
// the marks are written to and read from this field.
const QString selColumn = QStringLiteral("SEL");
constexpr int checkColumnWidth = 41;
constexpr int firstDataColumnMinimumWidth = 50;
// Grid columns 1 to 9, between the check box in 0 and the active flag in 10.
constexpr int dataColumnCount = 9;

// A position read from the parameter record: a whole number, else the look-up fails.
int positionOf(const QVariant& value, const char* what) {
    bool isNumber = false;
    // The text 2 converts to 2; an unset variant or a word leaves isNumber false and raises the
    // error that names the parameter.
    const int position = value.toInt(&isNumber);
    if (!isNumber) {
        throw Error(QStringLiteral("%1 is not a number: %2").arg(QLatin1String(what), value.toString()));
    }
    return position;
}

void selectPosition(QComboBox* list, int position) {
    // Positions count from 1: position 1 selects entry 0, while 0 or a position past the end
    // clears the selection.
    const int index = position - 1;
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

QToolButton* flatButton(QWidget* parent, const char* name, const QString& hint,
                        QStyle::StandardPixmap picture) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setText(hint);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

QFrame* panel(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

} // namespace

// The order matters: the data set has its query before the grid's model is attached, and
// bindHandlers comes after the three build steps because it connects to the widgets they create.
TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget* parent)
    : QDialog(parent)
    , keys_(new PopupMenuKeys(this))
    , panel_(new SearchPanel(this, *this, SearchPanel::Arrangement::CasesBeside)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    query.setObjectName(QStringLiteral("query"));
    cdsMain.setObjectName(QStringLiteral("cdsMain"));
    cdsMain.setQuery(&query);

    buildStatePanel();
    buildGrid();
    buildSelectionPanel();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);
    resize(526, 380);
    bindHandlers();
    keys_->watchWindow();
    LimpaParametros();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() {
    // The model belongs to cxGrid1, which the QWidget base deletes after the members are gone, so
    // it is detached while cdsMain still exists.
    cxGrid1DBTableView1->setDataSet(nullptr);
}

void TF_PesquisaGlobal7Report::buildStatePanel() {
    Panel5 = panel_->Panel5;
    Panel3 = panel_->Panel3;
    // Whether this panel is hidden is also what tells the searches if the state filter applies;
    // see statePanelShown.
    pnlAtivo = panel(Panel5, "pnlAtivo");
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* states = new QHBoxLayout(pnlAtivo);
    states->setContentsMargins(0, 0, 0, 0);
    states->addWidget(chkAtivos);
    states->addWidget(chkInativos);
    states->addStretch(1);
    panel_->addUnderWords(pnlAtivo);
}

void TF_PesquisaGlobal7Report::buildSelectionPanel() {
    // The three buttons sit in one panel so that openSteps can hide them together in a
    // single-choice look-up.
    pnlMultiplasSelecao = panel(this, "pnlMultiplasSelecao");
    b_SelecionarTodos = flatButton(pnlMultiplasSelecao, "b_SelecionarTodos",
                                   QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_DesmarcarTodos = flatButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"),
                                  QStyle::SP_DialogResetButton);
    b_InverterSelecao = flatButton(pnlMultiplasSelecao, "b_InverterSelecao",
                                   QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    auto* buttons = new QHBoxLayout(pnlMultiplasSelecao);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(b_SelecionarTodos);
    buttons->addWidget(b_DesmarcarTodos);
    buttons->addWidget(b_InverterSelecao);
    buttons->addStretch(1);
}

void TF_PesquisaGlobal7Report::buildGrid() {
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = new SelectionGridModel(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataSet(&cdsMain);
    // The model must be set before the column calls below, which act on header sections, and
    // before bindHandlers, which uses the selection model created here.
    cxGrid1->setModel(cxGrid1DBTableView1);
    // The view does not take ownership of a column delegate; the parent passed to it does.
    cxGrid1->setItemDelegateForColumn(SelectionGridModel::checkColumn, new CheckColumnDelegate(cxGrid1));
    // The model paints the current row itself; the view's own highlight would hide it.
    cxGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->verticalHeader()->setVisible(false);
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
    QHeaderView* titles = cxGrid1->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setHighlightSections(false);
    // This minimum holds for the whole header, so the user cannot drag a data column narrower than
    // the check column either.
    titles->setMinimumSectionSize(checkColumnWidth);
    cxGrid1->setColumnWidth(SelectionGridModel::checkColumn, checkColumnWidth);
    // Stays hidden, since later visibility changes touch columns 0 to 9. It is bound for the row
    // colours, not for display.
    cxGrid1->setColumnHidden(SelectionGridModel::activeColumn, true);
}

void TF_PesquisaGlobal7Report::bindHandlers() {
    using ui::EventGuard;
    panel_->bind(*this, *keys_, cxGrid1);
    // Connected to clicked, which setChecked does not emit, so resetting the boxes in code starts
    // no search.
    connect(chkAtivos, &QCheckBox::clicked, this, EventGuard::guarded(this, [this] { chkAtivosClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this,
            EventGuard::guarded(this, [this] { chkInativosClick(); }));
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
            EventGuard::guarded(this, [this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            EventGuard::guarded(this, [this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            EventGuard::guarded(this, [this] { b_InverterSelecaoClick(); }));
    connect(new GridDoubleClick(cxGrid1), &GridDoubleClick::triggered, this,
            EventGuard::guarded(this, [this] { cxGrid1DBTableView1DblClick(); }));
    // The data set's current row and the grid's follow each other.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Grid rows count from 0 and recNo from 1: row 4 is record 5. The comparison, with
                // its counterpart in followCurrentRow, stops the two sides from answering each
                // other endlessly.
                if (current.isValid() && cdsMain.active() && current.row() != cdsMain.recNo() - 1) {
                    EventGuard::run(this, [this, row = current.row()] { cdsMain.setRecNo(row + 1); });
                }
            });
    connect(&cdsMain, &db::ClientDataSet::currentRowChanged, this,
            &TF_PesquisaGlobal7Report::followCurrentRow);
    connect(&cdsMain, &db::ClientDataSet::opened, this, [this] { followCurrentRow(cdsMain.recNo() - 1); });
}

void TF_PesquisaGlobal7Report::followCurrentRow(int row) {
    // Rows outside the model are ignored, which covers an empty listing, and a row the grid
    // already stands on needs no move.
    if (row < 0 || row >= cxGrid1DBTableView1->rowCount() || cxGrid1->currentIndex().row() == row) {
        return;
    }
    // Keeps the user's column. Without a current cell it takes column 1, because column 0 is
    // hidden in a single-choice look-up.
    const int column = cxGrid1->currentIndex().isValid() ? cxGrid1->currentIndex().column() : 1;
    cxGrid1->setCurrentIndex(cxGrid1DBTableView1->index(row, column));
}

SearchPredicate::Predicate TF_PesquisaGlobal7Report::Predicado(const QString& operador,
                                                               const QString& valor) {
    return SearchPredicate::Predicado(operador, valor);
}

void TF_PesquisaGlobal7Report::LimpaParametros() {
    // A fresh record keeps the settings of one look-up from leaking into the next, as the dialog
    // is reused.
    parametrosPesquisa = TParametrosPesquisa();
}

// Writes the statement again from parametrosPesquisa.Sql, so a search starts from the bare
// statement and not from the conditions of the search before it.
void TF_PesquisaGlobal7Report::PreparaConsulta() {
    query.setConnection(&session::TGlobal_Library::primaryConnection());
    cdsMain.close();
    WrappedStatement::write(query, QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                            QStringLiteral(") T "));
    cdsMain.open();
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open() {
    const QScopedValueRollback<bool> inProgress(lookUpInProgress_, true);
    // Cleared first, so that a failure found afterwards belongs to this look-up.
    lastOpenFailure_ = nullptr;
    std::optional<QStringList> result;
    try {
        // The result goes in by reference so that it survives an exception. It has no value after
        // a cancel, and holds a list, possibly empty, after an acceptance.
        openSteps(result);
    } catch (const Abort&) {
        // A cancel ends the look-up like the Cancel button.
    } catch (...) {
        // Any failure ends the look-up quietly with what had been made so far; it is kept
        // for the caller that asks.
        lastOpenFailure_ = std::current_exception();
    }
    // Has to wait until openSteps is done, because building the result still reads these
    // parameters. Both handlers above swallow their exception, so this clean-up runs after a
    // failure too.
    LimpaParametros();
    cdsMain.close();
    if (releaseAfterOpen_) {
        // The deletion is deferred to the event loop, so the result can still be returned and the
        // progress flag reset.
        deleteLater();
    }
    return result;
}

void TF_PesquisaGlobal7Report::releaseAfterLookUp() {
    // Open reads the flag after the modal loop has ended and does the deletion there; deleting
    // here would destroy the dialog while Open still runs on it.
    releaseAfterOpen_ = true;
    reject();
}

void TF_PesquisaGlobal7Report::openSteps(std::optional<QStringList>& result) {
    TParametrosPesquisa& parameters = parametrosPesquisa;
    const bool multiple = parameters.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multiple);
    cxGrid1->setColumnHidden(SelectionGridModel::checkColumn, !multiple);
    cxGrid1DBTableView1->setCheckable(multiple);
    // Drops the bindings of the last look-up. It must come before the active column is bound
    // below.
    cxGrid1DBTableView1->unbindAll();

    // When the caller names no active column, the letters ATIVO anywhere in the statement, in
    // upper or lower case, turn the state filter on with that column name.
    if (parameters.nomeCampoAtivo.isEmpty() && parameters.Sql.toUpper().contains(QLatin1String("ATIVO"))) {
        parameters.nomeCampoAtivo = QStringLiteral("ATIVO");
    }
    const bool stateFilter = !parameters.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(stateFilter);
    cxGrid1DBTableView1->setStateFilterShown(stateFilter);
    if (stateFilter) {
        cxGrid1DBTableView1->bindColumn(SelectionGridModel::activeColumn, parameters.nomeCampoAtivo);
    }

    // Run before the columns are bound, since the field names come from the open data set. Its row
    // count is also what answeredWithoutShowing looks at first.
    PreparaConsulta();
    Panel1->setVisible(true);
    B_Localiza->setVisible(true);
    Pesquisar1->setEnabled(true);

    bindColumnsAndFillList();
    sizeColumns();
    // The SEL entry leaves the list after sizeColumns, which counts it, and before selectDefaults,
    // whose positions count the list without the SEL and active entries.
    if (selEntry_ >= 0) {
        ComboBox1->removeItem(selEntry_);
    }
    selectDefaults();

    Tag = 1;
    if (answeredWithoutShowing(result)) {
        return;
    }
    // Set just before exec so that showEvent runs the show step for this showing and not for a
    // later one.
    showStepPending_ = true;
    if (exec() == Accepted) {
        // The list is created before it is filled, so an acceptance with no ticked row gives an
        // empty list and not the missing value that means a cancel.
        result.emplace();
        makeResultList(*result);
    }
}

void TF_PesquisaGlobal7Report::bindColumnsAndFillList() {
    const bool multiple = parametrosPesquisa.utilizaMultiplasSelecao;
    const QString& activeName = parametrosPesquisa.nomeCampoAtivo;
    ComboBox1->clear();
    activeEntry_ = -1;
    selEntry_ = -1;
    for (int i = 0; i < cdsMain.fieldCount(); ++i) {
        const QString name = cdsMain.field(i).fieldName();
        ComboBox1->addItem(name);
        if (name.toUpper() == activeName) {
            activeEntry_ = i;
        }
        // With multiple selection, field i goes to column i, so SEL has to be the first field to
        // land under the check boxes: SEL, CODE, NAME take 0, 1, 2. Otherwise the fields move one
        // to the right, CODE and NAME taking 1 and 2, and column 0 stays unbound.
        if (multiple) {
            if (name.toUpper() == selColumn) {
                selEntry_ = i;
            }
            cxGrid1DBTableView1->bindColumn(i, name);
        } else {
            cxGrid1DBTableView1->bindColumn(i + 1, name);
        }
    }
    if (activeEntry_ >= 0) {
        ComboBox1->removeItem(activeEntry_);
        // Removing the active entry moves later entries up by one: with the active field at 0 and
        // SEL at 2, SEL is now entry 1.
        if (selEntry_ > activeEntry_) {
            --selEntry_;
        }
    }
    // The columns are shown from the left by count. SEL, CODE, NAME, ATIVO gives 4 - 1 - 1 = 2, so
    // columns 1 and 2 show and 3 to 9 are hidden, among them column 3 with the active field.
    const int shown = cdsMain.fieldCount() - (selEntry_ >= 0 ? 1 : 0) - (activeEntry_ >= 0 ? 1 : 0);
    for (int position = 1; position <= dataColumnCount; ++position) {
        cxGrid1->setColumnHidden(position, position > shown);
    }
    if (multiple) {
        cxGrid1DBTableView1->setCaption(SelectionGridModel::checkColumn, QString());
    }
}

void TF_PesquisaGlobal7Report::sizeColumns() {
    QHeaderView* titles = cxGrid1->horizontalHeader();
    cxGrid1->setColumnWidth(SelectionGridModel::checkColumn, checkColumnWidth);
    titles->setSectionResizeMode(SelectionGridModel::checkColumn, QHeaderView::Fixed);
    // Counted with the active entry out and a SEL entry still in.
    const bool automaticWidth = ComboBox1->count() <= 3;
    for (int position = 1; position < SelectionGridModel::fixedColumnCount; ++position) {
        titles->setSectionResizeMode(position,
                                     automaticWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    }
    if (!automaticWidth) {
        for (int position = 1; position < SelectionGridModel::fixedColumnCount; ++position) {
            cxGrid1->resizeColumnToContents(position);
        }
        // A first data column of 38 pixels is widened to 50; one of 120 stays as it is.
        cxGrid1->setColumnWidth(1, std::max(cxGrid1->columnWidth(1), firstDataColumnMinimumWidth));
    }
}

void TF_PesquisaGlobal7Report::selectDefaults() {
    // A value that is not a number throws from here, which ends the look-up in Open before the
    // dialog is shown.
    selectPosition(ComboBox1, positionOf(parametrosPesquisa.DefaultField, "DefaultField"));
    selectPosition(ComboBox2, positionOf(parametrosPesquisa.DefaultOperator, "DefaultOperator"));
}

QString TF_PesquisaGlobal7Report::resultText(int row) {
    // ResultField counts from 0 among the fields after SEL: 0 reads field 0 in a single choice and
    // field 1 in a multiple one.
    const int column = parametrosPesquisa.utilizaMultiplasSelecao ? ResultField + 1 : ResultField;
    const db::Field& field = cdsMain.field(column);
    // Reads the given row directly, counted from 0, without moving the current record.
    const db::Value& value = cdsMain.valueAt(row, field.index());
    // A null is an error and not an empty text. Thrown from the loop in makeResultList, it leaves
    // the texts already gathered in the list that Open returns.
    if (value.isNull()) {
        throw Error(QStringLiteral("A linha escolhida não tem valor na coluna %1.").arg(field.fieldName()));
    }
    return value.asText();
}

void TF_PesquisaGlobal7Report::makeResultList(QStringList& list) {
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        if (cdsMain.active() && !cdsMain.isEmpty()) {
            list << resultText(cdsMain.recNo() - 1);
        }
        return;
    }
    cdsMain.first();
    // A lone row is returned without looking at its mark. This is what lets a search that leaves
    // one row be accepted at once, before the user could tick it.
    if (cdsMain.recordCount() == 1) {
        list << resultText(0);
        return;
    }
    const int sel = cdsMain.fieldByName(selColumn).index();
    for (int row = 0; row < cdsMain.recordCount(); ++row) {
        // A row counts as chosen when its mark is exactly 1, the value markRows and the double
        // click write.
        if (cdsMain.valueAt(row, sel).asInteger() == 1) {
            list << resultText(row);
        }
    }
}

bool TF_PesquisaGlobal7Report::statePanelShown() const {
    // Tests the panel's own hidden state and not isVisible, which would be false for as long as
    // the dialog itself is not shown, as during answeredWithoutShowing.
    return !pnlAtivo->isHidden();
}

// With just the first box ticked and the column ATIVO, the line reads AND ATIVO = 1; with just the
// second, it ends in 0. Both boxes ticked give an empty line and so no restriction; runSearch
// refuses the case of neither before it gets here.
QString TF_PesquisaGlobal7Report::activeFilterLine() const {
    const QString& column = parametrosPesquisa.nomeCampoAtivo;
    if (chkAtivos->isChecked() && !chkInativos->isChecked()) {
        return QStringLiteral("AND ") + column + QStringLiteral(" = 1");
    }
    if (chkInativos->isChecked() && !chkAtivos->isChecked()) {
        return QStringLiteral("AND ") + column + QStringLiteral(" = 0");
    }
    return {};
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The show step belongs to the showing Open asks for. A show the window system causes
    // (restored after being minimised) or a later one within the same look-up must not run
    // it again: its search would rebuild the rows and lose the user's ticks.
    if (event->spontaneous() || !showStepPending_) {
        return;
    }
    showStepPending_ = false;
    // The first search may accept at once, which ends the modal loop: it runs from inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, so the dialog may already have been closed by the time it runs.
            if (isVisible()) {
                ui::EventGuard::run(this, [this] { FormShow(); });
            }
        },
        Qt::QueuedConnection);
}

void TF_PesquisaGlobal7Report::FormShow() {
    // Must be false here, or B_LocalizaClick would return straight after the search without
    // accepting or moving to the first row.
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();
    Word_Search->selectAll();
    // The rollback also clears the flag when B_LocalizaClick leaves by Abort, which it does
    // whenever it keeps rows on show.
    const QScopedValueRollback<bool> first(firstListing_, true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::B_OKClick() {
    accept();
}

void TF_PesquisaGlobal7Report::B_CancelaClick() {
    reject();
}

void TF_PesquisaGlobal7Report::B_LocalizaClick() {
    const int statementRows = runSearch();
    // A search started by a state box just refreshes the listing: it does not accept a single row,
    // so the user can go on changing the boxes.
    if (vAtualizandoCheck) {
        return;
    }
    // On the first listing only a statement that by itself yields one row is answered at
    // once. When the word kept from the last look-up (or the state filter) narrows the
    // listing to one row, accepting would return that row at every later opening and the
    // list could never be seen again: the row is shown current, the word selected to change.
    const bool narrowedByTheDialog = firstListing_ && statementRows > 1;
    // If the statement yields 40 rows and the kept word leaves 1, the first listing shows that
    // row, while the same search started by the user accepts it. With no row left, neither branch
    // runs and the dialog stays open.
    if (cdsMain.recordCount() == 1 && !narrowedByTheDialog) {
        B_OKClick();
    } else if (cdsMain.recordCount() >= 1) {
        cdsMain.first();
        if (firstListing_) {
            Word_Search->selectAll();
        }
        // The exception also skips the focus change in a calling Localizar1Click.
        throw Abort();
    }
}

int TF_PesquisaGlobal7Report::runSearch() {
    // Checked before the data set is touched, so a refused search leaves the listed rows and their
    // ticks in place.
    if (statePanelShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::MessageBoxes::information(
            this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        throw Abort();
    }
    PreparaConsulta();
    // Counted before the conditions are added: B_LocalizaClick compares this with the final count
    // to tell a one-row statement from a listing narrowed by the dialog.
    const int statementRows = cdsMain.recordCount();
    ui::WaitCursor wait;
    WrappedStatement::placeWordSearch(query, panel_->chosenField(), panel_->caseOption(),
                                      panel_->chosenOperator(), Word_Search->text());
    if (statePanelShown()) {
        // The line begins with AND, so it has to follow the word condition placed just above.
        query.addLine(activeFilterLine());
    }
    // The data set still holds the rows of the bare statement; closing and opening it runs the
    // extended one.
    cdsMain.close();
    cdsMain.open();
    wait.restore();
    return statementRows;
}

bool TF_PesquisaGlobal7Report::answeredWithoutShowing(std::optional<QStringList>& result) {
    // At this point cdsMain holds the rows of the bare statement opened by openSteps, so a longer
    // listing or an empty one goes to the dialog without a second search.
    if (cdsMain.recordCount() != 1) {
        return false;
    }
    // The show step's search, run before showing: its states, the kept word, one row left.
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    try {
        runSearch();
    } catch (const DatabaseError&) {
        // Rejected: the dialog shows, and its show step runs the search again and reports the
        // error as for a statement of many rows (the grid left empty, the dialog open).
        return false;
    }
    // The kept word or the active state may have removed the only row; the dialog then opens so
    // that the user can change them.
    if (cdsMain.recordCount() != 1) {
        return false;
    }
    result.emplace();
    makeResultList(*result);
    return true;
}

void TF_PesquisaGlobal7Report::Localizar1Click() {
    B_LocalizaClick();
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal7Report::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7Report::searchFromCheckBox() {
    // The rollback restores the flag even when runSearch aborts because neither state is ticked;
    // left set, it would stop later searches from accepting a row.
    const QScopedValueRollback<bool> checking(vAtualizandoCheck, true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::chkAtivosClick() {
    searchFromCheckBox();
}

void TF_PesquisaGlobal7Report::chkInativosClick() {
    searchFromCheckBox();
}

void TF_PesquisaGlobal7Report::markRows(Marking marking) {
    // After a failed search the data set may be closed, and an empty one has no record to edit.
    if (!cdsMain.active() || cdsMain.isEmpty()) {
        return;
    }
    // The loop walks the current record through the whole listing, so the user's place is kept
    // here and restored at the end.
    const int remembered = cdsMain.recNo();
    db::Field& sel = cdsMain.fieldByName(selColumn);
    for (int row = 1; row <= cdsMain.recordCount(); ++row) {
        // The move comes first because sel reads and writes the current record. Records count from
        // 1, unlike the rows passed to valueAt.
        cdsMain.setRecNo(row);
        cdsMain.edit();
        qint64 mark = marking == Marking::All ? 1 : 0;
        if (marking == Marking::Invert) {
            // A mark of 0 becomes 1 and other values become 0, so inverting twice brings marks of
            // 0 and 1 back.
            mark = sel.value().asInteger() == 0 ? 1 : 0;
        }
        sel.setValue(db::Value::integer(mark));
        cdsMain.post();
    }
    cdsMain.setRecNo(remembered);
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick() {
    markRows(Marking::All);
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick() {
    markRows(Marking::None);
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick() {
    markRows(Marking::Invert);
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick() {
    // Without a row there is nothing to choose, so a double click on an empty grid does not close
    // the dialog.
    if (!cdsMain.active() || cdsMain.isEmpty()) {
        return;
    }
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        // Ticks the current row before accepting, so makeResultList returns it together with the
        // rows already ticked. The post must come before B_OKClick so that the mark is stored when
        // the list is built.
        cdsMain.edit();
        cdsMain.fieldByName(selColumn).setValue(db::Value::integer(1));
        cdsMain.post();
    }
    B_OKClick();
}

} // namespace r208::search
