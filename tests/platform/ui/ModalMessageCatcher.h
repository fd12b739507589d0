#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace r208::test {

// Answers the module's message boxes while a test runs: every modal QMessageBox that
// appears is recorded (text and icon) and closed with its OK button (a question with the
// answer in answerYes).
class ModalMessageCatcher {
public:
    ModalMessageCatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;
    QList<int> buttonCounts;
    bool answerYes = true;

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        texts << box->text();
        icons << box->icon();
        buttonCounts << static_cast<int>(box->buttons().size());
        // A question (Sim/Não) gets the answer the test chose.
        if (QAbstractButton* answer = box->button(answerYes ? QMessageBox::Yes : QMessageBox::No)) {
            answer->click();
            return;
        }
        box->button(QMessageBox::Ok)->click();
    }

    QTimer timer_;
};

} // namespace r208::test
