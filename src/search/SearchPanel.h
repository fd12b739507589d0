#pragma once

#include "search/CaseOption.h"
#include "search/SearchControls.h"

#include <QWidget>

class QFrame;

namespace r208::search {

class PopupMenuKeys;
class SearchHandlers;

// The top of both search dialogs: the white tool bar (OK, Cancela, Localizar), the search
// panel (field list, operator list, word and the three case options) and the two context
// menus whose keys the dialog's key preview matches: the form's (Localizar, OK, Cancela) and
// the word box's (Localizar). The dialog embeds it above its grid and binds it to its
// handlers.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement {
        // Field, operator and word in one row, the case options in a row under them.
        Rows,
        // Field, operator and word in a left panel (Panel5) with room under them, the case
        // options stacked in a right panel (Panel3).
        CasesBeside,
    };

    // Builds the controls into the dialog's members.
    SearchPanel(QWidget* dialog, SearchControls& controls, Arrangement arrangement);

    // Puts the widget under the word row (the CasesBeside arrangement only).
    void addUnderWords(QWidget* widget);
    // Gives the dialog, its grid and the word box their context menus and connects every
    // control to the handlers, each through the event guard of the dialog.
    void bind(SearchHandlers& handlers, PopupMenuKeys& keys, QWidget* grid);
    // Shows or hides the word search: the panel, the Localizar button and its divider.
    void showWordSearch(bool shown);

    CaseOption::Kind caseOption() const;
    // The chosen field's and operator's texts; empty when none is chosen.
    QString chosenField() const;
    QString chosenOperator() const;

    QFrame* Panel5 = nullptr;
    QFrame* Panel3 = nullptr;

private:
    void buildToolBar();
    void buildControls(QWidget* wordsParent, QWidget* casesParent);
    void arrangeInRows();
    void arrangeCasesBeside();
    void buildMenus(QWidget* dialog);

    SearchControls& controls_;
    QFrame* divider_ = nullptr;
};

} // namespace r208::search
