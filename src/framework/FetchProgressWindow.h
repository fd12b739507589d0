#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace r208::db {
class Connection;
}

namespace r208::framework {

// Follows the statements a screen runs on a connection while the object lives (a report
// fetch): the event loop keeps turning, so every window paints, and after a moment this
// application-modal window shows "Lendo os dados do relatório…", the rows read so far where
// the engine can tell, and "Cancelar". Cancelar, Esc or the close box stop the statement,
// which ends with the silent Abort. Being modal, the window keeps every other window from
// taking input meanwhile: nothing else starts. No thread: the engine's progress callback
// turns the loop.
class FetchProgressWindow : public QDialog {
    Q_OBJECT
public:
    // A null connection (the module's session is gone) is followed by nobody: its statements
    // fail with their own message.
    FetchProgressWindow(db::Connection* connection, QWidget* parent);
    ~FetchProgressWindow() override;

    // Until then the window stays hidden (a short fetch shows nothing) and the loop turns for
    // everything but user input, which waits for the window.
    static constexpr int defaultShowDelayMs = 300;
    // Tests that follow a fetch of a given length show the window at once (0).
    static void setShowDelay(int milliseconds);
    // How long the loop may stand still while a statement runs.
    static constexpr int pumpIntervalMs = 30;

    bool cancelled() const noexcept { return cancelled_; }
    static QString readingText();
    // "Lendo os dados do relatório… 12.345 linhas lidas" (no count before the first row).
    static QString progressText(qint64 rowsRead);

    QLabel* L_Progresso;
    QProgressBar* ProgressBar;
    QPushButton* B_Cancelar;

public Q_SLOTS:
    // Esc and the close box cancel, as Cancelar does.
    void reject() override;

private:
    bool follow(qint64 rowsRead);

    QPointer<db::Connection> connection_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sincePump_;
    qint64 rowsShown_ = -1;
    bool cancelled_ = false;
};

} // namespace r208::framework
