/*
 * Test double for Prompter. Plain boxes are only recorded. Questions take the front of a first-in
 * first-out queue of scripted answers, or the default answer when the queue is empty. Every call
 * appends a Shown entry, so a test can read back what was shown and in what order. An empty
 * caption is replaced by a per-kind fallback before it is recorded.
 */
#include "session/testing/ScriptedPrompter.h"

#include <QStringList>

namespace velmora {

namespace {

// Only an empty caption is replaced; any other caption, even one of blanks, is kept as it is. The
// fallback is read as UTF-8.
QString orDefault(const QString &caption, const char *fallback)
{
    return caption.isEmpty() ? QString::fromUtf8(fallback) : caption;
}

} // namespace

void ScriptedPrompter::information(const QString &text, const QString &caption)
{
    m_shown.append({Kind::Information, orDefault(caption, InformationCaption), text});
}

void ScriptedPrompter::error(const QString &text, const QString &caption)
{
    m_shown.append({Kind::Error, orDefault(caption, ErrorCaption), text});
}

bool ScriptedPrompter::okCancel(const QString &text, const QString &caption)
{
    // okCancel and yesNo report only the answer's ok; a queued dontAskAgain is still consumed,
    // then dropped.
    return next(Kind::OkCancel, orDefault(caption, InformationCaption), text).ok;
}

bool ScriptedPrompter::yesNo(const QString &text, const QString &caption)
{
    return next(Kind::YesNo, orDefault(caption, InformationCaption), text).ok;
}

Prompter::Answer ScriptedPrompter::orderList(const QString &text, const QString &caption)
{
    // orderList has its own fallback caption and returns the whole Answer, so a scripted
    // dontAskAgain reaches the caller.
    return next(Kind::OrderList, orDefault(caption, "系统信息"), text);
}

Prompter::Answer ScriptedPrompter::cancelDialog(const QString &text)
{
    // cancelDialog takes no caption, so it always records the same fixed one.
    return next(Kind::CancelDialog, QStringLiteral("系统提示"), text);
}

void ScriptedPrompter::answer(bool ok, bool dontAskAgain)
{
    // Any question kind takes the front answer. For example, answer(true) then answer(false) make
    // the next okCancel true and a following yesNo false.
    m_answers.push_back({ok, dontAskAgain});
}

QList<ScriptedPrompter::Shown> ScriptedPrompter::shown(Kind kind) const
{
    QList<Shown> result;
    for (const Shown &entry : m_shown) {
        if (entry.kind == kind)
            result.append(entry);
    }
    return result;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Shown &entry : m_shown)
        result.append(entry.text);
    return result;
}

void ScriptedPrompter::clear()
{
    // The default answer is kept; only the queue and the record are emptied.
    m_answers.clear();
    m_shown.clear();
}

Prompter::Answer ScriptedPrompter::next(Kind kind, const QString &caption, const QString &text)
{
    const bool scripted = !m_answers.empty();
    Answer answer = m_defaultAnswer;
    if (scripted) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // The entry is recorded after the answer is chosen, so `scripted` tells whether this very
    // question used up a queued answer.
    m_shown.append({kind, caption, text, scripted});
    return answer;
}

} // namespace velmora
