#include "search/SearchPanel.h"

#include "platform/ui/EventGuard.h"
#include "search/PopupMenuKeys.h"
#include "search/SearchHandlers.h"
#include "search/SearchPredicate.h"
#include "search/SearchWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace r208::search {

namespace {

QFrame* namedFrame(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

QString currentText(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

} // namespace

SearchPanel::SearchPanel(QWidget* dialog, SearchControls& controls, Arrangement arrangement)
    : QWidget(dialog)
    , controls_(controls) {
    setObjectName(QStringLiteral("SearchPanel"));
    buildToolBar();
    controls_.Panel1 = namedFrame(this, "Panel1");
    controls_.Panel1->setFrameShape(QFrame::StyledPanel);
    if (arrangement == Arrangement::CasesBeside) {
        Panel5 = namedFrame(controls_.Panel1, "Panel5");
        Panel3 = namedFrame(controls_.Panel1, "Panel3");
    }
    buildControls(Panel5 ? Panel5 : controls_.Panel1, Panel3 ? Panel3 : controls_.Panel1);
    if (arrangement == Arrangement::Rows) {
        arrangeInRows();
    } else {
        arrangeCasesBeside();
    }
    buildMenus(dialog);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls_.Panel_ToolBar);
    layout->addWidget(controls_.Panel1);
}

void SearchPanel::buildToolBar() {
    controls_.Panel_ToolBar = SearchWidgets::toolBar(this);
    controls_.B_OK = SearchWidgets::toolButton(controls_.Panel_ToolBar, "B_OK", QStringLiteral("&OK"));
    controls_.B_Cancela =
        SearchWidgets::toolButton(controls_.Panel_ToolBar, "B_Cancela", QStringLiteral("&Cancela"));
    controls_.B_Localiza =
        SearchWidgets::toolButton(controls_.Panel_ToolBar, "B_Localiza", QStringLiteral("&Localizar"));
    controls_.B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    controls_.B_Localiza->setEnabled(false);
    divider_ = SearchWidgets::divider(controls_.Panel_ToolBar);
    auto* bar = new QHBoxLayout(controls_.Panel_ToolBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(controls_.B_OK);
    bar->addWidget(controls_.B_Cancela);
    bar->addWidget(divider_);
    bar->addWidget(controls_.B_Localiza);
    bar->addStretch(1);
}

void SearchPanel::buildControls(QWidget* wordsParent, QWidget* casesParent) {
    controls_.ComboBox1 = new QComboBox(wordsParent);
    controls_.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    controls_.ComboBox2 = new QComboBox(wordsParent);
    controls_.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    controls_.ComboBox2->addItems(SearchPredicate::operatorItems());
    // Column names come with the caller's statement and may be long: each list is at least as
    // wide as its longest item, so whichever is chosen shows whole.
    for (QComboBox* list : {controls_.ComboBox1, controls_.ComboBox2}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setSizePolicy(QSizePolicy::Minimum, list->sizePolicy().verticalPolicy());
    }
    controls_.Word_Search = new QLineEdit(wordsParent);
    controls_.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    controls_.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), casesParent);
    controls_.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    controls_.RadioMaiuscula->setChecked(true);
    controls_.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), casesParent);
    controls_.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    controls_.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), casesParent);
    controls_.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
}

void SearchPanel::arrangeInRows() {
    auto* grid = new QGridLayout(controls_.Panel1);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(controls_.ComboBox1, 0, 0);
    grid->addWidget(controls_.ComboBox2, 0, 1);
    grid->addWidget(controls_.Word_Search, 0, 2);
    auto* cases = new QHBoxLayout();
    cases->addWidget(controls_.RadioMaiuscula);
    cases->addWidget(controls_.RadioMinuscula);
    cases->addWidget(controls_.RadioIdentico);
    cases->addStretch(1);
    grid->addLayout(cases, 1, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 3);
}

void SearchPanel::arrangeCasesBeside() {
    auto* words = new QHBoxLayout();
    words->addWidget(controls_.ComboBox1, 2);
    words->addWidget(controls_.ComboBox2, 1);
    words->addWidget(controls_.Word_Search, 3);
    auto* left = new QVBoxLayout(Panel5);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(words);

    auto* right = new QVBoxLayout(Panel3);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    for (QRadioButton* option :
         {controls_.RadioMaiuscula, controls_.RadioMinuscula, controls_.RadioIdentico}) {
        right->addWidget(option);
    }

    auto* row = new QHBoxLayout(controls_.Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(Panel5, 1);
    row->addWidget(Panel3);
}

void SearchPanel::addUnderWords(QWidget* widget) {
    Q_ASSERT(Panel5);
    qobject_cast<QVBoxLayout*>(Panel5->layout())->addWidget(widget);
}

void SearchPanel::buildMenus(QWidget* dialog) {
    controls_.PopupMenu1 = new QMenu(dialog);
    controls_.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    controls_.Pesquisar1 = SearchWidgets::menuItem(controls_.PopupMenu1, "Pesquisar1",
                                                   QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    controls_.PopupMenu1->addSeparator();
    controls_.OK1 = SearchWidgets::menuItem(controls_.PopupMenu1, "OK1", QStringLiteral("OK"),
                                            QKeySequence(Qt::Key_Return));
    controls_.Cancela1 = SearchWidgets::menuItem(controls_.PopupMenu1, "Cancela1", QStringLiteral("Cancela"),
                                                 QKeySequence(Qt::Key_Escape));
    controls_.PopupMenu2 = new QMenu(dialog);
    controls_.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    controls_.Localizar1 = SearchWidgets::menuItem(controls_.PopupMenu2, "Localizar1",
                                                   QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
}

void SearchPanel::bind(SearchHandlers& handlers, PopupMenuKeys& keys, QWidget* grid) {
    using ui::EventGuard;
    QWidget* dialog = window();
    keys.assign(dialog, controls_.PopupMenu1);
    keys.assign(grid, controls_.PopupMenu1);
    keys.assign(controls_.Word_Search, controls_.PopupMenu2);
    const auto ok = EventGuard::guarded(dialog, [&handlers] { handlers.B_OKClick(); });
    const auto cancel = EventGuard::guarded(dialog, [&handlers] { handlers.B_CancelaClick(); });
    const auto search = EventGuard::guarded(dialog, [&handlers] { handlers.B_LocalizaClick(); });
    connect(controls_.B_OK, &QToolButton::clicked, dialog, ok);
    connect(controls_.B_Cancela, &QToolButton::clicked, dialog, cancel);
    connect(controls_.B_Localiza, &QToolButton::clicked, dialog, search);
    connect(controls_.Pesquisar1, &QAction::triggered, dialog, search);
    connect(controls_.OK1, &QAction::triggered, dialog, ok);
    connect(controls_.Cancela1, &QAction::triggered, dialog, cancel);
    connect(controls_.Localizar1, &QAction::triggered, dialog,
            EventGuard::guarded(dialog, [&handlers] { handlers.Localizar1Click(); }));
    connect(controls_.Word_Search, &QLineEdit::textChanged, dialog,
            EventGuard::guarded(dialog, [&handlers] { handlers.Word_SearchChange(); }));
}

void SearchPanel::showWordSearch(bool shown) {
    controls_.Panel1->setVisible(shown);
    controls_.B_Localiza->setVisible(shown);
    divider_->setVisible(shown);
    controls_.Pesquisar1->setEnabled(shown);
}

CaseOption::Kind SearchPanel::caseOption() const {
    if (controls_.RadioMinuscula->isChecked()) {
        return CaseOption::Minusculas;
    }
    return controls_.RadioIdentico->isChecked() ? CaseOption::Identico : CaseOption::Maiusculas;
}

QString SearchPanel::chosenField() const {
    return currentText(controls_.ComboBox1);
}

QString SearchPanel::chosenOperator() const {
    return currentText(controls_.ComboBox2);
}

} // namespace r208::search
