#include "platform/report/Viewer.h"

#include "platform/core/Abort.h"
#include "platform/core/Error.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace r208::report {

namespace {

constexpr int sliceBudgetMs = 30;
constexpr int scrollLineStep = 20;
// One notch of a mouse wheel.
constexpr int wheelNotch = QWheelEvent::DefaultDeltasPerStep;

} // namespace

Viewer::Viewer(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(scrollLineStep);
    horizontalScrollBar()->setSingleStep(scrollLineStep);
    slice_.setSingleShot(true);
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &Viewer::continueInBackground);
}

Viewer::~Viewer() = default;

void Viewer::setReport(Report* report) {
    if (report_ == report) {
        return;
    }
    if (report_) {
        disconnect(report_, nullptr, this, nullptr);
    }
    forgetPages();
    report_ = report;
    if (report_) {
        connect(report_, &Report::screenOutputRequested, this, &Viewer::startShowing);
        connect(report_, &Report::pagesReset, this, &Viewer::forgetPages);
        connect(report_, &QObject::destroyed, this, &Viewer::forgetPages);
    }
}

void Viewer::forgetPages() {
    slice_.stop();
    target_ = 0;
    background_ = false;
    if (page_ != 0) {
        page_ = 0;
        Q_EMIT pageChanged(0);
    }
    updateScrollBars();
    viewport()->update();
}

void Viewer::startShowing() {
    forgetPages();
    background_ = true;
    request(1);
}

void Viewer::setZoomSetting(ZoomSetting setting) {
    zoomSetting_ = setting;
    updateScrollBars();
    viewport()->update();
}

void Viewer::setZoomPercentage(int percentage) {
    zoomPercentage_ = std::clamp(percentage, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

void Viewer::firstPage() {
    gotoPage(1);
}
void Viewer::priorPage() {
    gotoPage(page_ - 1);
}
void Viewer::nextPage() {
    gotoPage(page_ + 1);
}
void Viewer::lastPage() {
    request(lastPageWanted);
}

void Viewer::gotoPage(int number) {
    request(std::max(number, 1));
}

bool Viewer::isGenerating() const {
    return slice_.isActive();
}

void Viewer::cancelGeneration() {
    slice_.stop();
    target_ = 0;
    background_ = false;
    updateIdleStatus();
}

void Viewer::request(int target) {
    if (!report_) {
        return;
    }
    target_ = target;
    // The first slice runs at once: a page already generated, or a short report, shows
    // without a trip through the event loop. Errors here reach the caller.
    if (generateUntil(target, sliceBudgetMs)) {
        showTarget(target);
    }
    if (!report_->isGenerationComplete() && (target_ != 0 || background_)) {
        setStatus(QStringLiteral("Gerando página %1…").arg(report_->generatedPageCount() + 1));
        slice_.start();
    } else {
        updateIdleStatus();
    }
}

bool Viewer::targetReached(int target) const {
    if (report_->isGenerationComplete()) {
        return true;
    }
    return target != lastPageWanted && report_->generatedPageCount() >= target;
}

bool Viewer::generateUntil(int target, int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    while (!targetReached(target) && clock.elapsed() < budgetMs) {
        report_->generateNextPage();
    }
    return targetReached(target);
}

void Viewer::showTarget(int target) {
    target_ = 0;
    const int available = report_->generatedPageCount();
    display(target == lastPageWanted ? available : std::min(target, available));
}

void Viewer::continueInBackground() {
    if (!report_) {
        return;
    }
    try {
        const int goal = target_ != 0 ? target_ : lastPageWanted;
        if (generateUntil(goal, sliceBudgetMs) && target_ != 0) {
            showTarget(target_);
        }
        if (!report_->isGenerationComplete() && (target_ != 0 || background_)) {
            setStatus(QStringLiteral("Gerando página %1…").arg(report_->generatedPageCount() + 1));
            slice_.start();
            return;
        }
        updateIdleStatus();
    } catch (const std::exception& error) {
        // Nothing may unwind through the event loop: report the failure instead.
        target_ = 0;
        background_ = false;
        const QString message = dynamic_cast<const r208::Error*>(&error)
                                    ? static_cast<const r208::Error&>(error).message()
                                    : QString::fromUtf8(error.what());
        setStatus(message);
        Q_EMIT generationFailed(message);
    }
}

void Viewer::display(int number) {
    if (number < 1) {
        return;
    }
    const bool changed = number != page_;
    page_ = number;
    updateScrollBars();
    if (changed) {
        highlights_.clear();
        currentHighlight_ = -1;
        verticalScrollBar()->setValue(0);
        viewport()->update();
        Q_EMIT pageChanged(page_);
    }
}

void Viewer::updateIdleStatus() {
    if (!report_ || page_ == 0) {
        setStatus(QString());
        return;
    }
    if (report_->isGenerationComplete()) {
        setStatus(QStringLiteral("Página %1 de %2").arg(page_).arg(report_->generatedPageCount()));
    } else {
        setStatus(QStringLiteral("Página %1").arg(page_));
    }
}

void Viewer::setStatus(const QString& status) {
    if (status == status_) {
        return;
    }
    status_ = status;
    Q_EMIT statusChanged(status_);
}

void Viewer::print(const PrintSettings& settings) {
    if (!report_) {
        return;
    }
    if (printing_) {
        // Events are handled while pages go out, so a second request can come in meanwhile.
        throw Error(printRunningMessage());
    }
    cancelGeneration();
    printing_ = true;
    // Each print starts uncancelled, whatever became of the one before.
    printCancelled_ = false;
    report_->setDevice(Report::Device::Printer);
    struct Restore {
        Viewer& viewer;
        QPointer<Report> report;
        ~Restore() {
            viewer.printing_ = false;
            viewer.printCancelled_ = false;
            if (report) {
                report->setProgressHandler({});
                report->setDevice(Report::Device::Screen);
            }
            Q_EMIT viewer.printingChanged(false);
        }
    } restore{*this, report_};
    Q_EMIT printingChanged(true);
    report_->setProgressHandler([this](Report::Stage stage, int page, int pageCount) {
        showOutputProgress(static_cast<int>(stage), page, pageCount);
        // The window stays responsive: paging, zoom and closing work while pages go out.
        // A page takes milliseconds, so handling events after each costs nothing visible.
        QCoreApplication::processEvents();
        if (printCancelled_) {
            throw Abort();
        }
    });
    try {
        PrinterDevice(*report_).print(settings);
    } catch (const Abort&) {
        if (printCancelled_) {
            setStatus(QStringLiteral("Impressão cancelada"));
        }
        throw;
    } catch (...) {
        // A print that failed leaves no "Imprimindo página ..." behind, as if it had gone out.
        updateIdleStatus();
        throw;
    }
    if (settings.destination == PrintSettings::Destination::Printer) {
        updateIdleStatus();
    } else {
        setStatus(fileWrittenText(settings.fileName));
    }
}

QString Viewer::fileWrittenText(const QString& fileName) {
    return QStringLiteral("Relatório gravado no arquivo %1").arg(QDir::toNativeSeparators(fileName));
}

QString Viewer::printRunningMessage() {
    return QStringLiteral("Já há uma impressão ou exportação do relatório em andamento. "
                          "Aguarde o fim dela ou cancele-a com Esc.");
}

void Viewer::cancelPrint() {
    if (printing_) {
        printCancelled_ = true;
    }
}

void Viewer::showOutputProgress(int stage, int page, int pageCount) {
    switch (static_cast<Report::Stage>(stage)) {
    case Report::Stage::Generating:
        setStatus(QStringLiteral("Gerando página %1…").arg(page + 1));
        break;
    case Report::Stage::Printing:
        setStatus(pageCount > 0 ? QStringLiteral("Imprimindo página %1 de %2").arg(page).arg(pageCount)
                                : QStringLiteral("Imprimindo página %1").arg(page));
        break;
    case Report::Stage::Writing:
        setStatus(pageCount > 0 ? QStringLiteral("Exportando página %1 de %2").arg(page).arg(pageCount)
                                : QStringLiteral("Exportando página %1").arg(page));
        break;
    case Report::Stage::WritingRows:
        setStatus(QStringLiteral("Exportando linha %1 de %2").arg(page).arg(pageCount));
        break;
    }
}

double Viewer::scale() const {
    if (!report_) {
        return PageRenderer::scaleFor(logicalDpiX());
    }
    const double paperWidth = report_->pageSetup().paperWidth();
    const double paperHeight = report_->pageSetup().paperHeight();
    const double width = std::max(viewport()->width() - 2 * deadSpace, 16);
    const double height = std::max(viewport()->height() - 2 * deadSpace, 16);
    switch (zoomSetting_) {
    case ZoomSetting::PageWidth:
        return width / paperWidth;
    case ZoomSetting::WholePage:
        return std::min(width / paperWidth, height / paperHeight);
    case ZoomSetting::Percentage:
        break;
    }
    return PageRenderer::scaleFor(logicalDpiX()) * zoomPercentage_ / 100.0;
}

QRectF Viewer::pageRect() const {
    if (!report_) {
        return {};
    }
    const double s = scale();
    const QSizeF size(report_->pageSetup().paperWidth() * s, report_->pageSetup().paperHeight() * s);
    const double contentWidth = size.width() + 2 * deadSpace;
    const double left = contentWidth <= viewport()->width() ? (viewport()->width() - size.width()) / 2
                                                            : deadSpace - horizontalScrollBar()->value();
    return {QPointF(std::round(left), deadSpace - verticalScrollBar()->value()), size};
}

void Viewer::updateScrollBars() {
    const QRectF page = pageRect();
    const int contentWidth = static_cast<int>(std::ceil(page.width())) + 2 * deadSpace;
    const int contentHeight = static_cast<int>(std::ceil(page.height())) + 2 * deadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

int Viewer::verticalPosition() const {
    return verticalScrollBar()->value();
}
void Viewer::setVerticalPosition(int position) {
    verticalScrollBar()->setValue(position);
}
int Viewer::horizontalPosition() const {
    return horizontalScrollBar()->value();
}
void Viewer::setHorizontalPosition(int position) {
    horizontalScrollBar()->setValue(position);
}
int Viewer::lineStep() const {
    return verticalScrollBar()->singleStep();
}
int Viewer::verticalRange() const {
    return verticalScrollBar()->maximum() + viewport()->height();
}
int Viewer::visibleHeight() const {
    return viewport()->height();
}

void Viewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!report_ || page_ == 0 || page_ > report_->generatedPageCount()) {
        return;
    }
    const QRectF area = pageRect();
    painter.fillRect(area, palette().color(QPalette::Base));
    PageRenderer renderer(report_->document(), scale(), area.topLeft());
    renderer.paint(painter, report_->page(page_));
    paintHighlights(painter, area);
}

void Viewer::paintHighlights(QPainter& painter, const QRectF& area) const {
    if (highlights_.empty()) {
        return;
    }
    // Translucent marker colours over the painted text, so the text stays readable.
    const QColor other(255, 230, 0, 110);
    const QColor current(255, 140, 0, 150);
    const double s = scale();
    for (std::size_t hit = 0; hit < highlights_.size(); ++hit) {
        const QColor& colour = static_cast<int>(hit) == currentHighlight_ ? current : other;
        for (const report::Box& box : highlights_[hit]) {
            painter.fillRect(
                QRectF(area.left() + box.left * s, area.top() + box.top * s, box.width * s, box.height * s),
                colour);
        }
    }
}

void Viewer::setHighlights(std::vector<std::vector<report::Box>> hits, int current) {
    highlights_ = std::move(hits);
    currentHighlight_ = current;
    viewport()->update();
}

void Viewer::ensureVisible(const report::Box& box) {
    const double s = scale();
    // Positions of the box in the scrolled content, the page starting after the dead space.
    const double top = deadSpace + box.top * s;
    const double bottom = deadSpace + box.bottom() * s;
    const double margin = 3.0 * lineStep();
    const int vertical = verticalPosition();
    if (top - margin < vertical || bottom + margin > vertical + visibleHeight()) {
        setVerticalPosition(static_cast<int>(std::lround(top - visibleHeight() / 3.0)));
    }
    if (horizontalScrollBar()->maximum() > 0) {
        const double left = deadSpace + box.left * s;
        const double right = deadSpace + box.right() * s;
        const int horizontal = horizontalPosition();
        if (left < horizontal || right > horizontal + viewport()->width()) {
            setHorizontalPosition(static_cast<int>(std::lround(left - margin)));
        }
    }
}

double Viewer::effectivePercentage() const {
    return 100.0 * scale() / PageRenderer::scaleFor(logicalDpiX());
}

bool Viewer::isLastPage() const {
    return report_ && report_->isGenerationComplete() && page_ >= report_->generatedPageCount();
}

void Viewer::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0 || !report_ || page_ == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        wheelForZoom_ += delta;
        while (std::abs(wheelForZoom_) >= wheelNotch) {
            const int direction = wheelForZoom_ > 0 ? 1 : -1;
            wheelForZoom_ -= direction * wheelNotch;
            Q_EMIT zoomStepRequested(direction);
        }
        event->accept();
        return;
    }
    wheelForZoom_ = 0;
    const int bottom = verticalRange() - visibleHeight();
    const bool down = delta < 0;
    const bool atEdge = down ? verticalPosition() >= bottom : verticalPosition() <= 0;
    const bool pageBeyond = down ? !isLastPage() : page_ > 1;
    if (!atEdge || !pageBeyond) {
        wheelAtEdge_ = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // At the page's edge the wheel turns the page, once a notch's worth has been turned.
    wheelAtEdge_ += delta;
    event->accept();
    if (std::abs(wheelAtEdge_) < wheelNotch) {
        return;
    }
    wheelAtEdge_ = 0;
    const int before = page_;
    if (down) {
        nextPage();
        if (page_ != before) {
            setVerticalPosition(0);
        }
    } else {
        priorPage();
        if (page_ != before) {
            setVerticalPosition(verticalRange() - visibleHeight());
        }
    }
}

void Viewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pageRect().contains(event->position())) {
        event->accept();
        Q_EMIT pageDoubleClicked();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void Viewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void Viewer::scrollContentsBy(int, int) {
    viewport()->update();
}

} // namespace r208::report
