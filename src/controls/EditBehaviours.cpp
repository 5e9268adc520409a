/*
 * Attaches behaviours to line edits and date-time boxes through event filters: a numeric key
 * filter, a handler that runs again on click, and section selection with separator handling. Each
 * filter is a child QObject of the edit with a fixed object name. A later call finds the old
 * filter among the edit's direct children, uninstalls it, deletes it and installs a new one. The
 * click filters replay the mouse release to the widget with themselves removed, then act on the
 * settled selection.
 */
#include "controls/EditBehaviours.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace velmora {

namespace {

// These object names mark each filter kind among the edit's direct children.
const char *const kNumericName = "velmoraNumericFilter";
const char *const kEnterName = "velmoraEnterOnClick";
const char *const kSectionName = "velmoraSelectSectionOnClick";

class NumericFilter : public QObject
{
public:
    NumericFilter(int kind, QObject *parent) : QObject(parent), m_kind(kind)
    {
        setObjectName(QLatin1String(kNumericName));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only a single printable character without Ctrl or Alt is checked; text of several
        // characters passes unchecked.
        if (text.size() != 1 || !text.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false; // types nothing: navigation, Enter, Backspace, shortcuts
        const QChar c = text.at(0);
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             c == QLatin1Char('-') || (m_kind == 2 && c == QLatin1Char('.'));
        // Returning true swallows the key. Example: kind 1 passes '7' and '-' but drops '.', while
        // kind 2 passes '.'.
        return !allowed;
    }

private:
    int m_kind;
};

class EnterOnClick : public QObject
{
public:
    EnterOnClick(std::function<void()> enter, QLineEdit *edit)
        : QObject(edit), m_edit(edit), m_enter(std::move(enter))
    {
        setObjectName(QLatin1String(kEnterName));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // After the edit's own release, so the caret and selection are settled.
            m_edit->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            m_edit->installEventFilter(this);
            // When text is selected, as after a drag, enter is not run. The original event is
            // consumed either way, since it was already delivered.
            if (!m_edit->hasSelectedText() && m_enter)
                m_enter();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_edit;
    std::function<void()> m_enter;
};

// Installed on the box (keys) and on its edit (clicks).
class SectionTyping : public QObject
{
public:
    // Parented to the edit, so deleting the edit deletes this filter too.
    SectionTyping(QDateTimeEdit *box, QLineEdit *edit) : QObject(edit), m_box(box), m_edit(edit)
    {
        setObjectName(QLatin1String(kSectionName));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // After the box's own release, so the caret is where the pointer left it.
            m_edit->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            m_edit->installEventFilter(this);
            // Selecting the current section makes the next digit replace it instead of being
            // refused.
            if (!m_edit->hasSelectedText())
                m_box->setSelectedSection(m_box->currentSection());
            // A click starts afresh, so a separator typed next is not swallowed.
            m_advanced = false;
            return true;
        }
        if (watched == m_box && event->type() == QEvent::KeyPress)
            return key(static_cast<QKeyEvent *>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    // A full section moves on by itself; the separator the operator types after it must not
    // move on a second time ("14:35:20" typed whole).
    bool key(QKeyEvent *event)
    {
        const QString text = event->text();
        const bool digit = text.size() == 1 && text.at(0).isDigit();
        // A separator is swallowed only right after a digit moved the box on. Any other non-digit
        // key passes and clears the flag, so a second separator passes.
        if (!digit) {
            const bool separator = text.size() == 1 && text.at(0).isPrint() &&
                                   !text.at(0).isLetterOrNumber() && !text.at(0).isSpace();
            const bool swallow = separator && m_advanced;
            m_advanced = false;
            return swallow;
        }
        // The digit is delivered with this filter removed, and then the section index is compared.
        // Example: typing "14" fills the hours and moves to the minutes, so the ':' that follows
        // is dropped.
        const int before = m_box->currentSectionIndex();
        m_box->removeEventFilter(this);
        QCoreApplication::sendEvent(m_box, event);
        m_box->installEventFilter(this);
        m_advanced = m_box->currentSectionIndex() != before;
        return true;
    }

    QDateTimeEdit *m_box;
    QLineEdit *m_edit;
    bool m_advanced = false;
};

// Looks only at direct children with that name, so filters of the other kinds stay installed.
void removeChild(QLineEdit *edit, const char *name)
{
    if (QObject *old =
            edit->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
        edit->removeEventFilter(old);
        delete old;
    }
}

} // namespace

void EditBehaviours::SetNumericFilter(QLineEdit *edit, int kind)
{
    if (!edit)
        return;
    removeChild(edit, kNumericName);
    // Any other kind leaves the edit with no numeric filter, since the old one was removed above.
    if (kind == 1 || kind == 2)
        edit->installEventFilter(new NumericFilter(kind, edit));
}

void EditBehaviours::SetRightAligned(QLineEdit *edit)
{
    if (edit)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void EditBehaviours::SetEnterOnClick(QLineEdit *edit, std::function<void()> enter)
{
    if (!edit)
        return;
    removeChild(edit, kEnterName);
    edit->installEventFilter(new EnterOnClick(std::move(enter), edit));
}

void EditBehaviours::SetSelectSectionOnClick(QDateTimeEdit *box)
{
    // The box's inner line edit receives the clicks; a box without one gets nothing installed.
    QLineEdit *edit = box ? box->findChild<QLineEdit *>() : nullptr;
    if (!edit)
        return;
    // The old filter was installed on both the box and the edit, so it is removed from both before
    // it is deleted.
    if (QObject *old =
            edit->findChild<QObject *>(QLatin1String(kSectionName), Qt::FindDirectChildrenOnly)) {
        box->removeEventFilter(old);
        edit->removeEventFilter(old);
        delete old;
    }
    auto *typing = new SectionTyping(box, edit);
    box->installEventFilter(typing);
    edit->installEventFilter(typing);
}

} // namespace velmora
