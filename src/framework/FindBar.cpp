/*
 * Turns typing, buttons, keys and the viewer's signals into searches over the report, and shows
 * the result as marks on the page and a count. search_ holds the query, current_ the hit shown,
 * and searchedReport_ the report that both belong to. A changed word starts over through
 * queryChanged(), while the next and previous commands go through step() and keep their place.
 * Either way a hit ends in show(), which turns the page, marks it and refreshes the count.
 */
#include "framework/FindBar.h"

#include "platform/report/Report.h"
#include "platform/report/Viewer.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <memory>

namespace r208::framework {

namespace {

QToolButton* barButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // The focus stays in the word box: Enter and F3 go on from there.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FindBar::FindBar(report::Viewer* viewer, QWidget* parent)
    : QWidget(parent)
    , viewer_(viewer)
    , word_(new QLineEdit(this))
    , previous_(barButton(this, QStringLiteral("findPrevious"), QStringLiteral("Anterior"),
                          QStringLiteral("Ocorrência anterior (Shift+F3)")))
    , next_(barButton(this, QStringLiteral("findNext"), QStringLiteral("Próxima"),
                      QStringLiteral("Próxima ocorrência (F3)")))
    , exact_(new QCheckBox(QStringLiteral("Maiúsculas/minúsculas"), this))
    , count_(new QLabel(this))
    , closeButton_(barButton(this, QStringLiteral("findClose"), QString(), QStringLiteral("Fechar (Esc)"))) {
    setObjectName(QStringLiteral("FindBar"));
    word_->setObjectName(QStringLiteral("findText"));
    word_->setPlaceholderText(QStringLiteral("Localizar no relatório"));
    word_->setClearButtonEnabled(true);
    word_->setMinimumWidth(220);
    // Lets the bar see Esc and Shift+Enter before the word box handles them.
    word_->installEventFilter(this);
    exact_->setObjectName(QStringLiteral("findExact"));
    exact_->setToolTip(QStringLiteral("Diferenciar maiúsculas de minúsculas e letras acentuadas"));
    exact_->setFocusPolicy(Qt::NoFocus);
    count_->setObjectName(QStringLiteral("findCount"));
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->addWidget(word_);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addSpacing(8);
    row->addWidget(exact_);
    row->addSpacing(12);
    row->addWidget(count_, 1);
    row->addWidget(closeButton_);

    connect(word_, &QLineEdit::textChanged, this, ui::EventGuard::guarded(this, [this] { queryChanged(); }));
    connect(exact_, &QCheckBox::toggled, this, ui::EventGuard::guarded(this, [this] { queryChanged(); }));
    connect(word_, &QLineEdit::returnPressed, this, ui::EventGuard::guarded(this, [this] { findNext(); }));
    connect(next_, &QToolButton::clicked, this, ui::EventGuard::guarded(this, [this] { findNext(); }));
    connect(previous_, &QToolButton::clicked, this,
            ui::EventGuard::guarded(this, [this] { findPrevious(); }));
    connect(closeButton_, &QToolButton::clicked, this, [this] { close(); });
    // Without a viewer the bar is still built, but it follows no pages and finds nothing.
    if (viewer_) {
        connect(viewer_, &report::Viewer::pageChanged, this, ui::EventGuard::guarded(this, [this] {
                    if (viewer_->absolutePageNo() == 0) {
                        forgetHits(); // a new generation: its pages are new
                    } else {
                        markPage(viewer_->absolutePageNo());
                    }
                }));
        // Pages generated in the background bring more hits to count.
        connect(viewer_, &report::Viewer::statusChanged, this, [this] {
            // A hidden bar skips the recount.
            if (isVisible() && search_.hasQuery()) {
                ui::EventGuard::run(this, [this] { refreshCount(); });
            }
        });
    }
    // An explicit hide keeps the bar from appearing together with its parent.
    hide();
}

void FindBar::open() {
    // The class name is needed because the private show(hit) hides the inherited show().
    QWidget::show();
    word_->setFocus(Qt::ShortcutFocusReason);
    word_->selectAll();
}

// The word and the current hit are kept, so a later findNext() can show the bar again and go on
// from there.
void FindBar::close() {
    hide();
    if (viewer_) {
        viewer_->setHighlights({}, -1);
    }
    Q_EMIT closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == word_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // In the bar, Esc closes the bar; the window's own Esc (close) waits elsewhere.
            if (event->type() == QEvent::KeyPress) {
                close();
            }
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            ui::EventGuard::run(this, [this] { findPrevious(); });
            // Stopping the key here keeps the word box from emitting returnPressed, which would
            // also search forwards.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FindBar::prepareQuery() {
    report::Report* report = viewer_ ? viewer_->report() : nullptr;
    // The QPointer turns null when its report is destroyed, so a new report at the same address
    // still counts as a different one. With the same report the query and the current hit are left
    // alone.
    if (searchedReport_ != report) {
        searchedReport_ = report;
        search_.setReport(report);
        search_.setQuery(word_->text(), exact_->isChecked());
        current_.reset();
    }
    return report && search_.hasQuery();
}

// Starts over even when the report object is the same, because its word, case choice or pages may
// have changed. prepareQuery() does so only for another report.
void FindBar::forgetHits() {
    searchedReport_ = viewer_ ? viewer_->report() : nullptr;
    search_.setReport(viewer_ ? viewer_->report() : nullptr);
    search_.setQuery(word_->text(), exact_->isChecked());
    current_.reset();
    refreshCount();
}

void FindBar::queryChanged() {
    forgetHits();
    // The count is already cleared at this point; only the marks of the earlier word are left to
    // remove.
    if (!search_.hasQuery() || !viewer_) {
        if (viewer_) {
            viewer_->setHighlights({}, -1);
        }
        return;
    }
    // Typing finds from the top of the page in view onwards.
    const int page = std::max(viewer_->absolutePageNo(), 1);
    // The search may have to generate pages, which can take time, so the wait cursor is shown
    // while the report is incomplete and goes away on return.
    std::unique_ptr<ui::WaitCursor> wait;
    if (viewer_->report() && !viewer_->report()->isGenerationComplete()) {
        wait = std::make_unique<ui::WaitCursor>();
    }
    // Hit indexes on a page start at 0, so -1 stands before the first one and a hit at the top of
    // this page is found too.
    if (const auto hit = search_.next({page, -1})) {
        show(*hit);
    } else {
        // No hit is current now, so this replaces the marks of the earlier word without singling
        // one out.
        markPage(viewer_->absolutePageNo());
        refreshCount();
    }
}

void FindBar::findNext() {
    step(true);
}

void FindBar::findPrevious() {
    step(false);
}

void FindBar::step(bool forward) {
    if (!isVisible()) {
        QWidget::show();
    }
    // With nothing but blanks in the box there is nothing to find, so the command opens the bar
    // for typing instead.
    if (word_->text().trimmed().isEmpty()) {
        open();
        return;
    }
    if (!prepareQuery()) {
        return;
    }
    std::unique_ptr<ui::WaitCursor> wait;
    if (!viewer_->report()->isGenerationComplete()) {
        wait = std::make_unique<ui::WaitCursor>();
    }
    const int page = std::max(viewer_->absolutePageNo(), 1);
    // Backwards, the start lies one past the last hit: with 4 hits on the page, indexes 0 to 3,
    // searching back from 4 can reach 3.
    report::ReportSearch::Position from{page, forward ? -1 : search_.hitsOnPage(page)};
    // Go on from the hit shown when it is on the page in view; else from the page's edge.
    if (current_ && current_->page == page) {
        from = *current_;
    }
    const auto hit = forward ? search_.next(from) : search_.previous(from);
    if (hit) {
        show(*hit);
    } else {
        // The hit shown before stays current; only the count is renewed, as the search may have
        // generated more pages.
        refreshCount();
    }
}

void FindBar::show(const report::ReportSearch::Position& hit) {
    // Set before the page turns, because the pageChanged handler calls markPage(), which reads
    // current_.
    current_ = hit;
    if (viewer_->absolutePageNo() != hit.page) {
        viewer_->gotoPage(hit.page);
    }
    // Needed even without a page turn: another hit on the same page sends no pageChanged, yet the
    // current mark has to move.
    markPage(hit.page);
    const std::vector<report::Box> boxes = search_.boxes(hit);
    if (!boxes.empty()) {
        viewer_->ensureVisible(boxes.front());
    }
    refreshCount();
}

void FindBar::markPage(int page) {
    // Hits of another report must not be painted on this one, and page 0 means that no page is in
    // view.
    if (!viewer_ || !isVisible() || !search_.hasQuery() || page < 1 || searchedReport_ != viewer_->report()) {
        return;
    }
    // With the current hit at page 3, index 2, page 3 gets 2 and any other page gets -1, meaning
    // no current hit there.
    const int current = current_ && current_->page == page ? current_->index : -1;
    viewer_->setHighlights(search_.pageBoxes(page), current);
}

QString FindBar::countText() const {
    return count_->text();
}

void FindBar::refreshCount() {
    if (!search_.hasQuery()) {
        count_->clear();
        word_->setStyleSheet(QString());
        return;
    }
    const int total = search_.countedHits();
    const int shown = current_ ? search_.ordinal(*current_) : 0;
    // While pages are still being generated the count can only grow: say so with a "+".
    const QString totalText =
        QString::number(total) + (search_.countIsFinal() ? QString() : QStringLiteral("+"));
    // The second hit of 7 found so far reads "2 de 7+ ocorrências"; with no current hit the first
    // figure is 0.
    count_->setText(QStringLiteral("%1 de %2 ocorrências").arg(shown).arg(totalText));
    // The box turns red only once the zero is final, since pages still to come may hold the word.
    word_->setStyleSheet(total == 0 && search_.countIsFinal() ? QStringLiteral("background: #ffd0d0;")
                                                              : QString());
}

} // namespace r208::framework
