/*
 * Implements the pop-up keypad box and its borderless keypad window, which reads the box's key
 * list, colours and hover state through friendship. A left press on the box starts a 10 ms poll of
 * the cursor. The first tick with the pointer over the box shows the keypad under it, and the tick
 * that finds the pointer over neither window hides it and stops the poll. The keypad maps points
 * to keys with keyAt, on the same grid it paints, and hands clicks to clickKey, which edits the
 * text by the key's label and the mode. The keypad has no parent; the box owns it and deletes it.
 */
#include "controls/TEditVkey.h"

#include <QCursor>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

namespace velmora {

// The keypad window: borderless, on top, no task bar button.
class VkeyPad : public QWidget
{
public:
    explicit VkeyPad(TEditVkey *edit)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_edit(edit)
    {
        setObjectName(QStringLiteral("pnlVkeyPad"));
        // Showing the keypad leaves the box's window active, so the box keeps the keyboard focus
        // that pollAt gives it.
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Move events then arrive with no button held, the only case mouseMoveEvent acts on.
        setMouseTracking(true);
    }

    // Index of the key under the pointer, -1 for none; pollAt also clears it when the pointer goes
    // back to the box.
    int hovered = -1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), m_edit->m_bgColor);
        const QList<TEditVkey::TElement> &keys = m_edit->m_keys;
        for (int i = 0; i < keys.size(); ++i) {
            const bool hot = i == hovered;
            // Cell i sits at column i % 3, row i / 3, on a 38 by 24 pixel pitch (a 35 by 21 key
            // plus a 3 pixel gap) after a 1 pixel margin, so key 4 starts at (39, 25); keyAt uses
            // the same grid.
            const QRectF cell((i % TEditVkey::Columns) * 38 + 1, (i / TEditVkey::Columns) * 24 + 1,
                              TEditVkey::CellWidth, TEditVkey::CellHeight);
            // a black copy one pixel right and down under the key
            painter.setPen(Qt::black);
            painter.setBrush(Qt::black);
            painter.drawRoundedRect(cell.translated(1, 1), 4, 4);
            painter.setPen(hot ? m_edit->buttonBorderColorSelected : m_edit->buttonBorderColor);
            painter.setBrush(hot ? m_edit->buttonBgColorSelected : m_edit->buttonBgColor);
            painter.drawRoundedRect(cell, 4, 4);
            QFont font = painter.font();
            // The hovered key's label is drawn larger.
            font.setPointSize(hot ? 10 : 8);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(cell, Qt::AlignCenter, keys[i].label);
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // While a button is held the hover stays as it was.
        if (event->buttons() != Qt::NoButton)
            return;
        const QPoint p = event->position().toPoint();
        int key = -1;
        // Inside a 2 pixel inset the key is looked up; on the edge or outside, key stays -1 and
        // the hover clears.
        if (p.x() >= 2 && p.x() <= width() - 1 && p.y() >= 2 && p.y() <= height() - 1) {
            key = m_edit->keyAt(p);
            if (key < 0)
                return; // beyond the last key: nothing changes
        }
        if (key != hovered) {
            hovered = key;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // keyAt gives -1 for a release beyond the last key, and clickKey ignores it.
        if (event->button() == Qt::LeftButton)
            m_edit->clickKey(m_edit->keyAt(event->position().toPoint()));
    }

private:
    TEditVkey *m_edit;
};

TEditVkey::TEditVkey(QWidget *parent)
    : QLineEdit(parent), m_pad(new VkeyPad(this)), m_poll(new QTimer(this))
{
    // The default pad has the ten digits numbered by their value, then backspace (10) and clear
    // (11): twelve keys in four rows. With the default modPass the text is masked.
    for (int digit = 0; digit <= 9; ++digit)
        m_keys.append({QString::number(digit), digit});
    m_keys.append({QStringLiteral("<--"), 10});
    m_keys.append({QStringLiteral("清空"), 11});
    setEchoMode(QLineEdit::Password);
    resize(120, 21);
    m_poll->setInterval(10);
    // The poll reads the global cursor, so it sees the pointer over either window without mouse
    // events from them.
    connect(m_poll, &QTimer::timeout, this, [this] { pollAt(QCursor::pos()); });
}

TEditVkey::~TEditVkey()
{
    // The keypad was made without a parent, so nothing else deletes it; the poll timer is a child
    // of the box and goes with it.
    delete m_pad;
}

QWidget *TEditVkey::keypad() const
{
    return m_pad;
}

void TEditVkey::SetbgColor(const QColor &colour)
{
    m_bgColor = colour;
    m_pad->update();
}

void TEditVkey::SetmyButton(const QString &labels)
{
    // In any mode but modNone the pad becomes a chooser, since in modDefNumber each click replaces
    // the whole text with the key's label.
    if (m_mode != modNone) {
        m_mode = modDefNumber;
        m_resort = false;
    }
    m_keys.clear();
    // "a,,b" gives three keys with an empty middle one; an empty string gives one key with an
    // empty label.
    const QStringList items = labels.split(QLatin1Char(','));
    for (qsizetype i = 0; i < items.size(); ++i)
        m_keys.append({items[i], int(i + 1)});
    setEchoMode(QLineEdit::Normal);
    // The key count sets the row count and so the pad's height, so an open pad is placed again.
    if (m_pad->isVisible())
        placeKeypad();
}

void TEditVkey::SetEnabled(bool on)
{
    setEnabled(on);
    m_pad->setEnabled(on);
}

void TEditVkey::SetTextAlignment(TvkeyAlignment alignment)
{
    // Vertical centring is kept for either alignment.
    setAlignment((alignment == valRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

QSize TEditVkey::keypadSize() const
{
    // Rows are rounded up: 12 keys give 4 rows and a 116 by 98 pad, and 13 keys give 5 rows, 122
    // high.
    const int rows = int((m_keys.size() + Columns - 1) / Columns);
    return {38 * Columns + 2, rows * 24 + 2};
}

int TEditVkey::keyAt(const QPoint &point) const
{
    // The 1 pixel top and left margins and x from 115 on are no key; there is no lower bound on y,
    // the index check below catches it.
    if (point.x() < 1 || point.y() < 1 || point.x() >= 38 * Columns + 1)
        return -1;
    // For example, (40, 30) gives column 1, row 1 and index 4, while (50, 97) gives row 4 and
    // index 13, which is -1 with twelve keys.
    const int index = (point.x() - 1) / 38 + ((point.y() - 1) / 24) * Columns;
    return index < m_keys.size() ? index : -1;
}

void TEditVkey::Reshuffle()
{
    const qsizetype count = m_keys.size();
    // With fewer than three keys there is nothing to mix besides the fixed last two.
    if (count < 3)
        return;
    QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    // Each position from 0 to count-3 swaps with a random one of that same range, since
    // bounded(count-2) gives 0 to count-3, so the last two keys never move. With twelve keys, the
    // first ten mix.
    for (qsizetype i = 0; i <= count - 3; ++i)
        m_keys.swapItemsAt(i, random.bounded(int(count - 2)));
    m_pad->update();
}

void TEditVkey::clickKey(int index)
{
    if (index < 0 || index >= m_keys.size())
        return;
    const QString label = m_keys[index].label;
    // modDefNumber is tested first, so in that mode even "<--" and the clear key set the text to
    // their label.
    if (m_mode == modDefNumber) {
        setText(label);
        end(false);
    } else if (label == QLatin1String("<--")) {
        // Backspace goes through the box's own key handling, so it removes the selection or the
        // character before the cursor, as a typed one would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        keyPressEvent(&press);
    } else if (label == QLatin1String("clear") || label == QStringLiteral("清空")) {
        clear();
    } else if (label == QLatin1String(".")) {
        // At most one decimal point.
        if (!text().contains(QLatin1Char('.')))
            insert(label);
    } else if (label == QLatin1String("-")) {
        // A leading minus is toggled, so "12" becomes "-12" and back; then the cursor goes to the
        // end.
        setText(text().startsWith(QLatin1Char('-')) ? text().mid(1) : QLatin1Char('-') + text());
        end(false);
    } else if (label.size() == 1) {
        insert(label);
    } else {
        setText(label);
        end(false);
    }
    // Stopping the poll keeps the pad shut until the next press; a running poll would reopen it as
    // soon as the pointer was over the box.
    if (m_closeAfterClick) {
        m_pad->hide();
        m_poll->stop();
    }
}

void TEditVkey::placeKeypad()
{
    const QSize size = keypadSize();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // Below the box, overlapping its bottom 3 pixels.
    QPoint at(topLeft.x(), topLeft.y() + height() - 3);
    if (const QScreen *display = screen()) {
        const QRect area = display->geometry();
        if (at.x() + size.width() > area.right())
            at.setX(area.width() - size.width() - 3);
        // Near the bottom it opens above the box with a 2 pixel overlap: a box at y 1000 with a 98
        // pixel pad on a screen whose bottom is 1079 gives 1018 + 98 > 1079, so y becomes 904.
        if (at.y() + size.height() > area.bottom())
            at.setY(topLeft.y() - size.height() + 2);
    }
    m_pad->setGeometry(QRect(at, size));
}

void TEditVkey::pollAt(const QPoint &global)
{
    // The box's test maps the point into its own coordinates; the pad is a top-level window, so
    // its geometry is already global.
    const bool overEdit = rect().contains(mapFromGlobal(global));
    const bool overPad = m_pad->isVisible() && m_pad->geometry().contains(global);
    if (!overEdit && !overPad) {
        m_pad->hide();
        m_poll->stop();
        return;
    }
    // m_overEdit marks the move from the pad back onto the box, so the pad's hover is cleared once
    // on that move and not on every tick.
    if (overPad) {
        m_overEdit = false;
    } else if (!m_overEdit) {
        m_overEdit = true;
        m_pad->hovered = -1;
        m_pad->update();
    }
    // The pad opens on the first tick after the press. A disabled or read-only box gets no pad,
    // though the poll runs until the pointer leaves.
    if (!m_pad->isVisible() && isEnabled() && !isReadOnly()) {
        placeKeypad();
        m_pad->show();
        setFocus();
    }
}

void TEditVkey::mousePressEvent(QMouseEvent *event)
{
    // The base handling runs first, so the press still places the cursor; modNone never starts the
    // poll.
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || m_mode == modNone)
        return;
    m_poll->start();
    // When reshuffling is on, the keys are remixed on every press, before the pad shows.
    if (m_resort)
        Reshuffle();
}

void TEditVkey::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // Fires for any left release over the box, whatever the mode.
    if (event->button() == Qt::LeftButton)
        emit entered();
}

} // namespace velmora
