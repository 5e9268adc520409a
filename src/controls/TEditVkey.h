#pragma once

#include <QColor>
#include <QLineEdit>
#include <QList>

class QTimer;

namespace velmora {

class VkeyPad;

// An edit box with a pop-up keypad: a left press on the box shows the keypad under it (above
// it near the screen's bottom) for as long as the pointer stays over the box or the keypad.
// Clicked keys edit the text; the digit keys can be reshuffled at every press, the last two
// keys ("<--" and "清空") keep their places.
class TEditVkey : public QLineEdit
{
    Q_OBJECT

public:
    enum TvkeyMode { modPass, modDefNumber, modNone };
    enum TvkeyAlignment { valLeft, valRight };
    struct TElement
    {
        QString label;
        int number = 0;
        bool operator==(const TElement &) const = default;
    };

    static constexpr int CellWidth = 35;
    static constexpr int CellHeight = 21;
    static constexpr int Gap = 3;
    static constexpr int Columns = 3;

    explicit TEditVkey(QWidget *parent = nullptr);
    ~TEditVkey() override;

    QColor bgColor() const { return m_bgColor; }
    void SetbgColor(const QColor &colour);
    // Comma-separated labels numbered from 1; unless the mode is modNone, the mode becomes
    // modDefNumber and the reshuffle goes off; the password look goes.
    void SetmyButton(const QString &labels);
    bool btnResort() const { return m_resort; }
    void setBtnResort(bool on) { m_resort = on; }
    TvkeyMode virtualkeyMode() const { return m_mode; }
    void setVirtualkeyMode(TvkeyMode mode) { m_mode = mode; }
    bool closeAfterClick() const { return m_closeAfterClick; }
    void setCloseAfterClick(bool on) { m_closeAfterClick = on; }
    void SetEnabled(bool on);
    void SetTextAlignment(TvkeyAlignment alignment);

    QColor buttonBgColor = QColor(255, 0, 0);
    QColor buttonBorderColor = QColor(0, 0, 255);
    QColor buttonBgColorSelected = QColor(0, 0, 255);
    QColor buttonBorderColorSelected = QColor(255, 0, 0);

    const QList<TElement> &keys() const { return m_keys; }
    QWidget *keypad() const;
    QSize keypadSize() const;
    // The key under a keypad point, -1 for none (between keys counts as the cell's key;
    // beyond the last key is none).
    int keyAt(const QPoint &point) const;
    void clickKey(int index);
    void Reshuffle();
    // One tick of the poll with the pointer at `global` (the 10 ms timer passes the cursor).
    void pollAt(const QPoint &global);

signals:
    // The left button was released over the box.
    void entered();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class VkeyPad;

    void placeKeypad();

    QList<TElement> m_keys;
    VkeyPad *m_pad;
    QTimer *m_poll;
    QColor m_bgColor = QColor(0xC0, 0xDC, 0xC0); // 12639424 (BGR) money green
    TvkeyMode m_mode = modPass;
    bool m_resort = true;
    bool m_closeAfterClick = false;
    bool m_overEdit = false;
};

} // namespace velmora
