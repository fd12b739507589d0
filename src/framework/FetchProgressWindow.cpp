/*
 * Keeps the user interface alive during a long fetch from inside the connection's progress
 * callback. The constructor registers follow, which runs the event loop at intervals, shows the
 * window after a delay and updates the row count. Cancelling only sets a flag; follow passes it
 * back to the connection as false, and the destructor removes the callback.
 */
#include "framework/FetchProgressWindow.h"

#include "platform/core/NumberFormat.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScreenFont.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace r208::framework {

namespace {

// Shared by all these windows and read on each pass, so a change also affects one already open.
int showDelayMs = FetchProgressWindow::defaultShowDelayMs;

QString groupedDigits(qint64 number) {
    QString digits = QString::number(number);
    // Works from the right so that earlier insertions do not shift later ones: 1234567 gets
    // separators at 4 and then 1, giving 1.234.567 where the separator is a point.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, NumberFormat::thousandSeparator());
    }
    return digits;
}

} // namespace

FetchProgressWindow::FetchProgressWindow(db::Connection* connection, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , connection_(connection) {
    setObjectName(QStringLiteral("FetchProgressWindow"));
    setWindowTitle(parent ? parent->windowTitle() : QString());
    setWindowModality(Qt::ApplicationModal);
    setFont(ui::ScreenFont::standard());

    L_Progresso = new QLabel(readingText(), this);
    L_Progresso->setObjectName(QStringLiteral("L_Progresso"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 0); // how much is left, no engine can tell
    ProgressBar->setTextVisible(false);
    B_Cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    B_Cancelar->setDefault(true);
    connect(B_Cancelar, &QPushButton::clicked, this, &FetchProgressWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(L_Progresso);
    layout->addWidget(ProgressBar);
    layout->addWidget(B_Cancelar, 0, Qt::AlignRight);
    // Wide enough for the text with a large count, so the window does not grow as it counts.
    L_Progresso->setMinimumWidth(L_Progresso->fontMetrics().horizontalAdvance(progressText(99999999)));

    sinceStart_.start();
    sincePump_.start();
    if (connection_) {
        // The callback captures this, so it must not outlast the window; the destructor clears it.
        connection_->setFetchProgress([this](qint64 rowsRead) { return follow(rowsRead); });
    }
}

FetchProgressWindow::~FetchProgressWindow() {
    // The QPointer turns null if the connection was destroyed first.
    if (connection_) {
        connection_->setFetchProgress({});
    }
}

void FetchProgressWindow::setShowDelay(int milliseconds) {
    showDelayMs = milliseconds;
}

QString FetchProgressWindow::readingText() {
    return QStringLiteral("Lendo os dados do relatório…");
}

QString FetchProgressWindow::progressText(qint64 rowsRead) {
    if (rowsRead <= 0) {
        return readingText();
    }
    return QStringLiteral("%1 %2 %3")
        .arg(readingText(), groupedDigits(rowsRead),
             rowsRead == 1 ? QStringLiteral("linha lida") : QStringLiteral("linhas lidas"));
}

// Does not call QDialog::reject, so the window stays up until its owner destroys it, and the
// disabled button shows that the request was taken.
void FetchProgressWindow::reject() {
    cancelled_ = true;
    B_Cancelar->setEnabled(false);
}

bool FetchProgressWindow::follow(qint64 rowsRead) {
    // Most calls can end here cheaply: with one every 10 ms, about every third reaches the event
    // loop.
    if (cancelled_ || sincePump_.elapsed() < pumpIntervalMs) {
        return !cancelled_;
    }
    if (!isVisible() && sinceStart_.elapsed() >= showDelayMs) {
        show();
    }
    // rowsShown_ starts at -1, so the first visible pass sets the text even for 0 rows.
    if (isVisible() && rowsRead != rowsShown_) {
        rowsShown_ = rowsRead;
        L_Progresso->setText(progressText(rowsRead));
    }
    // Before the window shows, input waits (a click then reaches no other window, which the
    // window blocks once shown); painting and timers go on.
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events are handled, so the time they took does not count towards the
    // next interval.
    sincePump_.restart();
    // Read again because the events just handled may have run reject.
    return !cancelled_;
}

} // namespace r208::framework
