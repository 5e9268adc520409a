#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QTableView;
class QWheelEvent;

namespace velmora {

// The application-wide key and wheel filter: sees every key press of the program before the
// focused control, and the wheel over the quote grid.
//
// Keys go first to the order panel's navigation, then to the fast order window, then to the
// hot keys; a handler that returns true consumes the key. The wheel over the quote grid scrolls it
// by exactly one row.
class AppEventFilter : public QObject
{
    Q_OBJECT

public:
    using KeyHandler = std::function<bool(QKeyEvent *event)>;

    explicit AppEventFilter(QObject *parent = nullptr);

    void setOrderPanelKeyHandler(KeyHandler handler) { m_orderPanelKeys = std::move(handler); }
    void setFastOrderKeyHandler(KeyHandler handler) { m_fastOrderKeys = std::move(handler); }
    // The hot keys: after the order panels had their keys.
    void setHotKeyHandler(KeyHandler handler) { m_hotKeys = std::move(handler); }
    bool hasHotKeyHandler() const { return bool(m_hotKeys); }
    // Called on every key press and mouse press (idle lock bookkeeping).
    void setActivityHandler(std::function<void()> handler) { m_activity = std::move(handler); }
    void setQuoteView(QTableView *view);

    // The quote grid's top row after one wheel step: one row up for a positive delta, one down
    // for a negative one, kept within 0 .. rowCount - visibleRows.
    static int nextTopRow(int topRow, int rowCount, int visibleRows, int wheelDelta);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    bool handleWheel(QWheelEvent *event);

    KeyHandler m_orderPanelKeys;
    KeyHandler m_fastOrderKeys;
    KeyHandler m_hotKeys;
    std::function<void()> m_activity;
    QPointer<QTableView> m_quoteView;
};

} // namespace velmora
