/*
 * Builds the capture box as a frame around a plain-text memo that never edits its own text. An
 * event filter on the memo takes every key event, turns the key into a table code with
 * VirtualKeyTable::FromQtKey and passes it to capture, which stores the code and writes its name
 * into the memo. setHotkey takes the same path through showKey but emits nothing. The memo is the
 * frame's focus proxy, so focusing the control focuses the memo, and the memo's FocusIn raises
 * entered.
 */
#include "controls/THotAllKey.h"

#include "controls/VirtualKeyTable.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace velmora {

THotAllKey::THotAllKey(QWidget *parent) : QFrame(parent), m_memo(new QPlainTextEdit(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFocusProxy(m_memo);
    m_memo->setObjectName(QStringLiteral("edt__hotallkey"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setTabChangesFocus(false); // Tab is a key like any other here
    m_memo->setContextMenuPolicy(Qt::NoContextMenu);
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setUndoRedoEnabled(false);
    m_memo->setAcceptDrops(false);
    m_memo->document()->setDocumentMargin(1);
    // Key events reach eventFilter before the memo could insert text.
    m_memo->installEventFilter(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_memo);
    // Twenty-one from sizeHint plus the 2 pixel layout margins gives a fixed 23.
    setFixedHeight(sizeHint().height() + 2);
}

void THotAllKey::setHotkey(int value)
{
    // 0 is tested first because the table lists code 0, so Contains alone would accept it.
    if (value == 0) {
        m_hotkey = 0;
        m_memo->clear();
        return;
    }
    if (VirtualKeyTable::Contains(value))
        showKey(value);
}

void THotAllKey::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = m_memo->document()->defaultTextOption();
    option.setAlignment(alignment);
    m_memo->document()->setDefaultTextOption(option);
}

QString THotAllKey::text() const
{
    return m_memo->toPlainText();
}

void THotAllKey::showKey(int code)
{
    m_hotkey = code;
    m_memo->setPlainText(VirtualKeyTable::Name(code));
}

void THotAllKey::capture(int code, bool ctrl)
{
    // With ignoreKeypad, Numpad5 (101) becomes 53 and shows as "5".
    if (m_ignoreKeypad)
        code = VirtualKeyTable::MainDigit(code);
    // 0 is FromQtKey's "no code"; it is refused here although the table lists it.
    if (code == 0 || !VirtualKeyTable::Contains(code))
        return;
    // Ctrl only matters with D; any other Ctrl combination is stored as its plain key.
    if (code == 'D' && ctrl) {
        m_hotkey = 0;
        m_memo->clear();
        return;
    }
    showKey(code);
    emit changed();
}

bool THotAllKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_memo)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every key belongs to the capture, none to a window shortcut.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // Every press is consumed, so the memo never gets the typed character, and a key without a
        // code changes nothing.
        const auto *key = static_cast<QKeyEvent *>(event);
        capture(VirtualKeyTable::FromQtKey(key->key(), key->modifiers() & Qt::KeypadModifier),
                key->modifiers() & Qt::ControlModifier);
        return true;
    }
    // Releases and input-method text are swallowed too, so composed text cannot reach the memo.
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    case QEvent::FocusIn:
        // FocusIn is not consumed; after entered, the memo still gets it.
        emit entered();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace velmora
