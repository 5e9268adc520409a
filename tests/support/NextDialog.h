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

// Like answerNextDialog, for the first modal dialog that `wanted` picks; other dialogs (a
// login window open meanwhile) are left alone. The poll runs until then: delete it to stop.
inline QTimer *answerDialogWhen(std::function<bool(QDialog *)> wanted,
                                std::function<void(QDialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, wanted = std::move(wanted), answer = std::move(answer)] {
                         auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                         if (!dialog || !wanted(dialog))
                             return;
                         poll->stop();
                         poll->deleteLater();
                         answer(dialog);
                     });
    poll->start();
    return poll;
}

} // namespace velmora::test
