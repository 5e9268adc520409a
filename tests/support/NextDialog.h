#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace velmora::test {

// Runs `answer` on the modal dialog the next click opens. Set up before the click: the dialog
// runs its own event loop, which runs the poll.
inline void answerNextDialog(std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer = std::move(answer)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
    });
    poll->start();
}

} // namespace velmora::test
