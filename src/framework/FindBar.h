#pragma once

#include "platform/report/ReportSearch.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace r208::report {
class Viewer;
}

namespace r208::framework {

// The preview's find bar: a word box, "Anterior" and "Próxima", the "Maiúsculas/minúsculas"
// choice and the count of hits. It searches the text the pages paint, across all pages,
// generating them as the search needs, and marks the hits on the page in the viewer only.
// Unticked, the search ignores letter case and accents ("joao" finds "João"); ticked, both
// must match. Esc in the bar closes it.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(report::Viewer* viewer, QWidget* parent = nullptr);

    // Shows the bar with its word selected for typing over.
    void open();
    // Hides the bar and clears the marks; closed() follows.
    void close();
    void findNext();
    void findPrevious();

    // The hit shown, if any.
    std::optional<report::ReportSearch::Position> currentHit() const { return current_; }
    QString countText() const;

    QLineEdit* wordBox() const { return word_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QCheckBox* exactChoice() const { return exact_; }
    QLabel* countLabel() const { return count_; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queryChanged();
    void forgetHits();
    bool prepareQuery();
    void step(bool forward);
    void show(const report::ReportSearch::Position& hit);
    void markPage(int page);
    void refreshCount();

    QPointer<report::Viewer> viewer_;
    report::ReportSearch search_;
    std::optional<report::ReportSearch::Position> current_;
    QLineEdit* word_;
    QToolButton* previous_;
    QToolButton* next_;
    QCheckBox* exact_;
    QLabel* count_;
    QToolButton* closeButton_;
    QPointer<QObject> searchedReport_;
};

} // namespace r208::framework
