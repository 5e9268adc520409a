/*
 * Event filter for price fields that lets typed digits overwrite the shown price. BeginOverwrite
 * arms one edit and records its trimmed text length as the width. Each digit or '-' then enters at
 * the right end and pushes the older typed characters left, until width characters have been
 * typed; then normal editing resumes. Backspace, '.', focus loss, or a click that selects text
 * ends overwrite. A click without a selection runs the field's enter handler. The field stays
 * bold, and the underline shows that overwrite is on.
 */
#include "controls/PriceOverwrite.h"

#include "controls/EditBehaviours.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace velmora {

PriceOverwrite::PriceOverwrite(QObject *parent) : QObject(parent) {}

// Ends any overwrite on this edit, registers its handlers, forgets them when the edit is
// destroyed, and sets the text to "0".
void PriceOverwrite::AttachPriceEdit(QLineEdit *edit, std::function<void()> typed,
                                     std::function<void()> enter)
{
    end(edit);
    EditBehaviours::SetRightAligned(edit);
    m_edits.insert(edit, {std::move(typed), std::move(enter)});
    connect(edit, &QObject::destroyed, this, [this, edit] { m_edits.remove(edit); });
    edit->installEventFilter(this);
    edit->setText(QStringLiteral("0"));
}

void PriceOverwrite::setLook(QLineEdit *edit, bool underline)
{
    QFont font = edit->font();
    font.setBold(true);
    font.setUnderline(underline);
    edit->setFont(font);
}

void PriceOverwrite::BeginOverwrite(QLineEdit *edit)
{
    if (!edit)
        return;
    m_edit = edit;
    setLook(edit, true);
    m_on = true;
    m_width = int(edit->text().trimmed().size());
    m_count = 0;
}

void PriceOverwrite::end(QLineEdit *edit)
{
    m_on = false;
    if (edit)
        setLook(edit, false);
}

bool PriceOverwrite::keyPress(QLineEdit *edit, const QString &text)
{
    // A read-only field swallows every key that reaches here.
    if (edit->isReadOnly())
        return true; // no key at all
    const Handlers &handlers = m_edits[edit];
    // Backspace and '.' count as typing, but they end overwrite and go on to the edit as usual.
    if (text == QLatin1String("\b") || text == QLatin1String(".")) {
        if (handlers.typed)
            handlers.typed();
        end(edit);
        return false;
    }
    const bool digit =
        text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
    // Other printable characters are swallowed; empty text passes.
    if (!digit && text != QLatin1String("-"))
        return !text.isEmpty() && text[0].isPrint(); // other characters are swallowed
    if (handlers.typed)
        handlers.typed();
    // Outside overwrite, a digit or '-' reaches the edit as usual after typed has run.
    if (!m_on || m_edit != edit)
        return false;
    // With an empty price (width 0), overwrite ends at the first digit, which the edit then types
    // normally.
    if (m_count >= m_width) {
        end(edit);
        return false;
    }
    const QString trimmed = edit->text().trimmed();
    const int start = edit->selectionStart();
    const int length = int(edit->selectedText().size());
    const int caret = edit->cursorPosition();
    // Example: "3520" has width 4. Typing 7 gives "3527", then 1 gives "3571", 8 gives "3718" and
    // 4 gives "7184", and overwrite then ends.
    const qsizetype keep = std::max<qsizetype>(0, trimmed.size() - m_count - 1);
    edit->setText(trimmed.left(keep) + trimmed.right(m_count) + text);
    ++m_count;
    if (m_count < m_width) {
        // While more digits are expected, the selection or caret that setText moved is put back.
        if (start >= 0)
            edit->setSelection(start, length);
        else
            edit->setCursorPosition(caret);
    } else {
        end(edit);
        edit->setCursorPosition(m_width);
    }
    return true;
}

bool PriceOverwrite::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || !m_edits.contains(edit))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Delete also ends overwrite and then goes on like any other key.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            end(edit);
        if (key->key() == Qt::Key_Backspace)
            return keyPress(edit, QStringLiteral("\b"));
        // Ctrl and Alt shortcuts pass untouched; Backspace was handled above whatever its
        // modifiers.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Keys without text pass, except on a read-only field, where every key but Tab is
        // swallowed so that Tab still moves the focus.
        if (key->text().isEmpty())
            return edit->isReadOnly() && key->key() != Qt::Key_Tab;
        return keyPress(edit, key->text());
    }
    case QEvent::FocusOut:
        end(edit);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // After the field's own release, so the selection is settled.
            edit->removeEventFilter(this);
            QCoreApplication::sendEvent(edit, event);
            edit->installEventFilter(this);
            if (edit->hasSelectedText())
                end(edit);
            else if (const Handlers &h = m_edits[edit]; h.enter)
                h.enter();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
