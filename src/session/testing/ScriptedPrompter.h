#pragma once

#include "session/Prompter.h"

#include <QList>
#include <QString>

#include <deque>

namespace velmora {

// A Prompter for tests: questions take their answers from a queue, every box shown is
// recorded, nothing is ever modal. A question asked with an empty queue gets the default
// answer (not OK unless changed) and is recorded as unscripted.
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind { Information, Error, OkCancel, YesNo, OrderList, CancelDialog };

    struct Shown
    {
        Kind kind;
        QString caption;
        QString text;
        bool scripted = true; // false when a question found the queue empty
    };

    void information(const QString &text, const QString &caption = {}) override;
    void error(const QString &text, const QString &caption = {}) override;
    bool okCancel(const QString &text, const QString &caption = {}) override;
    bool yesNo(const QString &text, const QString &caption = {}) override;
    Answer orderList(const QString &text, const QString &caption = {}) override;
    Answer cancelDialog(const QString &text) override;

    // Queues the answer of the next question (any kind of question takes it).
    void answer(bool ok, bool dontAskAgain = false);
    void setDefaultAnswer(Answer answer) { m_defaultAnswer = answer; }
    std::size_t pendingAnswers() const { return m_answers.size(); }

    const QList<Shown> &shown() const { return m_shown; }
    // The boxes of one kind, in order.
    QList<Shown> shown(Kind kind) const;
    // Texts of every box shown, in order.
    QStringList texts() const;
    void clear();

private:
    Answer next(Kind kind, const QString &caption, const QString &text);

    std::deque<Answer> m_answers;
    Answer m_defaultAnswer;
    QList<Shown> m_shown;
};

} // namespace velmora
