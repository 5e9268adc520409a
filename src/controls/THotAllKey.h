#pragma once

#include <QFrame>

class QPlainTextEdit;

namespace velmora {

// The hot-key capture control: a framed box whose inner memo ("edt__hotallkey") shows the name
// of the last key pressed in it. Only keys of VirtualKeyTable are taken; Ctrl+D clears the
// key. The value is a plain key code (no modifier bits).
class THotAllKey : public QFrame
{
    Q_OBJECT

public:
    explicit THotAllKey(QWidget *parent = nullptr);

    int hotkey() const { return m_hotkey; }
    // 0 clears the control; a code of the key table shows that key; anything else (a value
    // with modifier bits, an unknown code) leaves the control as it was.
    void setHotkey(int value);
    bool ignoreKeypad() const { return m_ignoreKeypad; }
    void setIgnoreKeypad(bool on) { m_ignoreKeypad = on; }
    void setAlignment(Qt::Alignment alignment);
    QString text() const;
    QPlainTextEdit *memo() const { return m_memo; }

    QSize sizeHint() const override { return {120, 21}; }

signals:
    // A key was captured (not after Ctrl+D, not after setHotkey).
    void changed();
    // The control got the focus.
    void entered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void capture(int code, bool ctrl);
    void showKey(int code);

    QPlainTextEdit *m_memo;
    int m_hotkey = 0;
    bool m_ignoreKeypad = false;
};

} // namespace velmora
