#pragma once

#include "platform/report/PrintSettings.h"
#include "platform/report/Units.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace r208::report {

class Report;

// The screen device: shows one page of a report at a time, with dead space around it, the
// page in the window colour on a shadow-coloured backdrop. Pages are generated on demand
// in short slices between window events, so the window stays responsive; after the first
// page the viewer goes on generating in the background to learn the page count, and
// cancelGeneration() stops it. Going to a page below 1 shows the first page, going past
// the last page shows the last one.
class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };
    static constexpr int deadSpace = 30;

    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    Report* report() const { return report_; }
    void setReport(Report* report);

    ZoomSetting zoomSetting() const noexcept { return zoomSetting_; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const noexcept { return zoomPercentage_; }
    // Also switches the zoom setting to a percentage.
    void setZoomPercentage(int percentage);

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int number);
    // The page shown, counting from 1; 0 before the first page is shown.
    int absolutePageNo() const noexcept { return page_; }
    const QString& status() const noexcept { return status_; }
    bool isGenerating() const;
    void cancelGeneration();

    // Sends the report's pages to the printer as the settings say, and the report back to
    // the screen device. While it prints or writes a file the status line counts the pages
    // and the window keeps handling events; cancelPrint() stops it at the next page, leaving
    // no file behind, and print() then raises the silent abort. A print asked for while one
    // runs is refused with printRunningMessage().
    void print(const PrintSettings& settings);
    static QString printRunningMessage();
    // "Relatório gravado no arquivo ...": the status once a file output is written (the report
    // screen says the same in a message).
    static QString fileWrittenText(const QString& fileName);
    bool isPrinting() const noexcept { return printing_; }
    void cancelPrint();

    // The page area's scrolling, in pixels, for keyboard navigation. The largest vertical
    // position is verticalRange() - visibleHeight(); positions are kept within range.
    int verticalPosition() const;
    void setVerticalPosition(int position);
    int horizontalPosition() const;
    void setHorizontalPosition(int position);
    int lineStep() const;
    int verticalRange() const;
    int visibleHeight() const;

    // Device pixels per micrometre at the current zoom.
    double scale() const;
    // The zoom as a percentage of the paper's real size, whatever the zoom setting.
    double effectivePercentage() const;

    // Marks found text on the page shown, on the screen only: each hit is the boxes (in
    // micrometres on the page) of the lines it spans; current is drawn stronger (-1: none).
    // Going to another page clears the marks.
    void setHighlights(std::vector<std::vector<report::Box>> hits, int current);
    const std::vector<std::vector<report::Box>>& highlights() const noexcept { return highlights_; }
    int currentHighlight() const noexcept { return currentHighlight_; }
    // Scrolls the page area so that the box (micrometres on the page) is in view.
    void ensureVisible(const report::Box& box);

Q_SIGNALS:
    void pageChanged(int page);
    void statusChanged(const QString& status);
    void generationFailed(const QString& message);
    // Ctrl+wheel: one step towards a larger (+1) or smaller (-1) zoom.
    void zoomStepRequested(int direction);
    // A double-click on the page area.
    void pageDoubleClicked();
    // A print or export started (true) or ended, done or not (false).
    void printingChanged(bool printing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static constexpr int lastPageWanted = -1;

    void startShowing();
    void forgetPages();
    void request(int target);
    bool generateUntil(int target, int budgetMs);
    void continueInBackground();
    bool targetReached(int target) const;
    void showTarget(int target);
    void display(int number);
    void updateScrollBars();
    void updateIdleStatus();
    void setStatus(const QString& status);
    void showOutputProgress(int stage, int page, int pageCount);
    QRectF pageRect() const;
    bool isLastPage() const;
    void paintHighlights(QPainter& painter, const QRectF& area) const;

    QPointer<Report> report_;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int zoomPercentage_ = 100;
    int page_ = 0;
    int target_ = 0; // the page asked for and not yet generated; 0: none
    bool background_ = false;
    QString status_;
    QTimer slice_;
    bool printing_ = false;
    bool printCancelled_ = false;
    std::vector<std::vector<report::Box>> highlights_;
    int currentHighlight_ = -1;
    int wheelAtEdge_ = 0;  // wheel turns gathered at a page's edge (a touchpad sends little ones)
    int wheelForZoom_ = 0; // and with Ctrl held
};

} // namespace r208::report
