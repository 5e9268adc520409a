#pragma once

#include "chart/ChartViewport.h"

#include <QImage>
#include <QPen>
#include <QRegion>
#include <QStaticText>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace velmora {

class ChartLogic;

// The chart painted with QPainter: candles with the volume below, the day's limits and the
// previous settlement, the target's own orders as lines with their lots, fills as marks, the
// positions' average prices, the time and price axes and a cross-hair with the bar's time,
// open, high, low, close and volume.
//
// What does not follow the mouse is painted into an image, and only the bars in view are
// painted; a tick that changes the last bar within the scales repaints that bar's column and
// the last price on the axis only.
//
// Mouse: a click puts the price into the order panel; an order line dragged up or down
// modifies its orders at the price it is let go at; a right click on a line cancels its orders;
// the wheel zooms; dragging the time axis scrolls. Home returns to the latest bar.
class ChartView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int AxisWidth = 68;
    static constexpr int TimeAxisHeight = 20;
    static constexpr int InfoHeight = 18;
    static constexpr int LeftMargin = 4;
    static constexpr int RightGap = 10; // between the latest bar and the price axis
    static constexpr int LineGrab = 4;  // pixels either side of an order line
    static constexpr int ClickSlop = 4;

    explicit ChartView(ChartLogic &logic, QWidget *parent = nullptr);

    ChartViewport &viewport() { return m_viewport; }
    // Home: the latest bar at the right edge, followed again.
    void showLatest();
    // Everything is painted again at the next paint, its scales fitted anew.
    void invalidate();
    const ChartViewport &viewport() const { return m_viewport; }

    // The panes, in the widget's coordinates.
    QRect pricePane() const;
    QRect volumePane() const;
    QRect timeAxis() const;
    QRect priceAxis() const;

    // The price scale of the last full paint.
    double yOfPrice(double price) const;
    double priceAtY(double y) const;
    double xOfBar(int bar) const;
    // The order line under a point; -1 where none is.
    int lineAt(const QPoint &point) const;
    // The cross-hair's text: the bar's time, open, high, low, close and volume; empty when the
    // pointer is not over a bar.
    QString crossText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Drag { None, Click, Line, Scroll };
    // A text laid out once per full paint, with where it goes.
    struct PlacedText
    {
        QStaticText text;
        QRect box;
        int anchor = -1; // the y of its line (x of its bar on the time axis); -1: none shown
        const QPen *pen = nullptr;
    };
    struct Texts
    {
        QList<PlacedText> grid;
        QList<PlacedText> levels;
        QList<PlacedText> averages; // the average prices and the armed levels
        QList<PlacedText> lines;    // one per order line, in the logic's order
        QList<PlacedText> times;
    };

    void onBarsChanged(int firstChanged);
    void fitScales();
    void paintCache(const QRect &dirty);
    void layoutTexts();
    void paintGrid(QPainter &painter, const QRect &dirty) const;
    void paintLevels(QPainter &painter, const QRect &dirty) const;
    void paintBars(QPainter &painter, int first, int last) const;
    void paintTimeAxis(QPainter &painter, const QRect &dirty) const;
    void paintOverlays(QPainter &painter, const QRect &dirty, int first, int last) const;
    void paintAxisLabel(QPainter &painter, double price, const QColor &fill,
                        const QColor &text) const;
    void paintCross(QPainter &painter) const;
    void paintInfo(QPainter &painter) const;
    QRect lastPriceLabel() const;
    int crossBar() const;
    void updateCursor(const QPoint &point);

    ChartLogic &m_logic;
    ChartViewport m_viewport;
    PriceScale m_price;
    qint64 m_volumeMax = 1;
    QImage m_cache;
    bool m_cacheValid = false;
    QList<QRect> m_dirty; // parts of the image to paint again
    QRect m_lastLabel;    // where the last price was put on the axis
    Texts m_texts;        // laid out at the last full paint
    QPoint m_mouse{-1, -1};
    Drag m_drag = Drag::None;
    QPoint m_pressAt;
    int m_dragLine = -1;
    double m_dragPrice = 0;
};

// The dock panel's content: the instrument and target line, the period box "周期", the "最新"
// button and the chart.
class ChartPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ChartPanel(ChartLogic &logic, QWidget *parent = nullptr);

    ChartLogic &logic() const { return m_logic; }
    ChartView *view() const { return m_view; }
    QComboBox *periodBox() const { return m_period; }
    QPushButton *latestButton() const { return m_latest; }
    // Shows what the chart follows: instrument, account or group.
    void showTarget();

private:
    ChartLogic &m_logic;
    QLabel *m_caption = nullptr;
    QComboBox *m_period = nullptr;
    QPushButton *m_latest = nullptr;
    ChartView *m_view = nullptr;
};

} // namespace velmora
