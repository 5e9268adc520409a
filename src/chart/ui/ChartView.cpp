/*
 * Draws a candlestick chart of ChartLogic's bars, with a price pane, a volume pane, two axes and
 * overlays for limit levels, average prices, stops, order lines and fill marks. Painting goes
 * through an offscreen image. After invalidate() the next paint refits the scales, lays out every
 * label and repaints the whole image. When only the last bar changes, onBarsChanged queues the few
 * rectangles that changed in m_dirty and paintEvent repaints just those. The info line and the
 * crosshair are drawn straight onto the widget on every paint, so pointer motion never touches the
 * image. Mouse and key events scroll, zoom, drag or cancel order lines, and report clicks back to
 * ChartLogic; ChartPanel puts the view under a caption, a period chooser and a button that returns
 * to the latest bar.
 */
#include "chart/ui/ChartView.h"

#include "chart/ChartLogic.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora {

namespace {

const QColor Background(10, 10, 14);
const QColor GridColour(48, 48, 56);
const QColor GridLineColour(30, 30, 38);
const QColor AxisText(190, 190, 190);
// Rising bars (close at or above open) use UpColour and falling ones DownColour, in both panes and
// in the last-price label; buy fill marks also use UpColour and sell marks LowerColour.
const QColor UpColour(255, 64, 64);
const QColor DownColour(48, 200, 200);
const QColor UpperColour(255, 64, 64);
const QColor LowerColour(48, 200, 72);
const QColor SettlementColour(150, 150, 150);
const QColor BuyLine(255, 120, 40);
const QColor SellLine(60, 210, 110);
const QColor LongAverage(255, 215, 0);
const QColor ShortAverage(218, 112, 214);
const QColor CrossColour(200, 200, 200);
// Made once: a pen made per line costs an allocation.
const QPen GridPen(GridLineColour, 1, Qt::SolidLine);
const QPen BuyPen(BuyLine, 1, Qt::SolidLine);
const QPen SellPen(SellLine, 1, Qt::SolidLine);
const QPen LongPen(LongAverage, 1, Qt::DashDotLine);
const QPen ShortPen(ShortAverage, 1, Qt::DashDotLine);
// armed levels, in the order of ChartLogic::StopLine::Kind
const QPen StopPens[] = {QPen(QColor(255, 69, 0), 1, Qt::DashLine),
                         QPen(QColor(50, 205, 50), 1, Qt::DashLine),
                         QPen(QColor(0, 191, 255), 1, Qt::DotLine)};
const QPen UpperPen(UpperColour, 1, Qt::DashLine);
const QPen LowerPen(LowerColour, 1, Qt::DashLine);
const QPen SettlementPen(SettlementColour, 1, Qt::DotLine);
const QPen CrossPen(CrossColour, 1, Qt::DotLine);
const QPen DragPen(CrossColour, 1, Qt::DashLine);

// The part of a horizontal line across the pane that `dirty` needs; none when it needs none.
std::optional<QLine> paneSegment(const QRect &pane, int y, const QRect &dirty)
{
    // Worked: pane columns 40..600 and dirty columns 500..700 at a row inside dirty give the
    // segment 500..600; a row outside dirty's rows, or no shared columns, gives nothing.
    if (y < dirty.top() || y > dirty.bottom())
        return std::nullopt;
    const int from = std::max(pane.left(), dirty.left());
    const int to = std::min(pane.right(), dirty.right());
    if (from > to)
        return std::nullopt;
    return QLine(from, y, to, y);
}

// Plain text keeps captions literal, and preparing with the chart font and an identity transform
// lays the text out once in layoutTexts instead of on every paint.
QStaticText staticText(const QString &text, const QFont &font)
{
    QStaticText made(text);
    made.setTextFormat(Qt::PlainText);
    made.prepare(QTransform(), font);
    return made;
}

// A round step for about `count` grid lines over the range, a whole number of ticks.
double gridStep(double range, int count, double tick)
{
    // Worked: range 37, count 5, tick 0.5 gives raw 7.4 and magnitude 1; factors 1, 2, 2.5 and 5
    // fall short and 10 stops the loop, so step is 10, which is 20 whole ticks. The max(1, count)
    // guards a pane too short for one line, and the final max keeps the step at least one tick.
    const double raw = range / std::max(1, count);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw)
            break;
    }
    return std::max(tick, std::round(step / tick) * tick);
}

QString volumeText(qint64 volume)
{
    return QString::number(volume);
}

// A horizontal line across the pane, drawn only where `dirty` needs it: a dashed pen is
// stroked dash by dash, so a long line costs even where it is clipped away. The dashes start at
// the same places whatever part is drawn.
void paneLine(QPainter &painter, const QRect &pane, int y, const QRect &dirty, const QPen &pen)
{
    if (y < dirty.top() || y > dirty.bottom())
        return;
    int from = std::max(pane.left(), dirty.left());
    const int to = std::min(pane.right(), dirty.right());
    if (from > to)
        return;
    // For a patterned pen, `from` moves back to the start of the dash period it falls in, counted
    // from the pane's left edge. Worked: period 6 at width 1, pane left 40 and from 57 give 57 -
    // (17 % 6) = 52, the same phase a full-width stroke would have there.
    if (pen.style() != Qt::SolidLine) {
        qreal period = 0;
        for (const qreal length : pen.dashPattern())
            period += length;
        const int step = std::max(1, int(period * std::max<qreal>(1, pen.widthF())));
        from -= (from - pane.left()) % step;
    }
    painter.setPen(pen);
    painter.drawLine(from, y, to, y);
}

} // namespace

ChartView::ChartView(ChartLogic &logic, QWidget *parent) : QWidget(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("chartView"));
    setAccessibleName(QStringLiteral("K线图"));
    // Tracking makes move events arrive without a button held, so the crosshair and the info line
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent covers its whole region from the opaque image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 160);
    // barsChanged carries the first changed index, which allows a partial repaint; any overlay
    // change redraws everything.
    connect(&logic, &ChartLogic::barsChanged, this, &ChartView::onBarsChanged);
    connect(&logic, &ChartLogic::overlaysChanged, this, &ChartView::invalidate);
    m_viewport.reset(int(logic.bars().size()));
}

QRect ChartView::pricePane() const
{
    // The chart height is split with 22% (at least 30 px) to volume and the rest, less a 4 px gap,
    // to prices. Worked: chart height 400 gives volume 88 and price 308. The max(1, ...) keeps the
    // rectangles non-empty in a tiny widget.
    const int chartHeight = height() - InfoHeight - TimeAxisHeight;
    const int volumeHeight = std::max(30, chartHeight * 22 / 100);
    return QRect(LeftMargin, InfoHeight, std::max(1, width() - AxisWidth - LeftMargin),
                 std::max(1, chartHeight - volumeHeight - 4));
}

QRect ChartView::volumePane() const
{
    // The volume pane starts 5 px below the price pane; paintGrid's separator sits 2 px above it,
    // in that gap.
    const QRect price = pricePane();
    const int bottom = height() - TimeAxisHeight;
    return QRect(price.left(), price.bottom() + 5, price.width(),
                 std::max(1, bottom - price.bottom() - 5));
}

QRect ChartView::timeAxis() const
{
    return QRect(LeftMargin, height() - TimeAxisHeight, pricePane().width(), TimeAxisHeight);
}

QRect ChartView::priceAxis() const
{
    // The axis runs from the info strip to the bottom, so it also lies beside the volume pane and
    // the time axis.
    return QRect(width() - AxisWidth, InfoHeight, AxisWidth, height() - InfoHeight);
}

double ChartView::yOfPrice(double price) const
{
    // m_price is refitted only on a full repaint, so both mappings use the scale of the picture
    // last painted in full.
    return m_price.yOf(price);
}

double ChartView::priceAtY(double y) const
{
    return m_price.priceAt(y);
}

double ChartView::xOfBar(int bar) const
{
    // The viewport works in plot coordinates starting at 0; the pane's left edge turns them into
    // widget x.
    return pricePane().left() + m_viewport.xOf(bar);
}

int ChartView::lineAt(const QPoint &point) const
{
    if (!pricePane().contains(point))
        return -1;
    // Starting one past LineGrab lets any line within reach win; the strict < keeps the lower
    // index on a tie.
    int found = -1;
    double nearest = LineGrab + 1;
    const QList<ChartLogic::OrderLine> &lines = m_logic.orderLines();
    for (int i = 0; i < lines.size(); ++i) {
        const double distance = std::abs(yOfPrice(lines[i].price) - point.y());
        if (distance <= LineGrab && distance < nearest) {
            nearest = distance;
            found = i;
        }
    }
    return found;
}

int ChartView::crossBar() const
{
    // The pointer counts over either pane; leaveEvent's (-1, -1) lies outside both, so this gives
    // -1 after the pointer leaves.
    if (!pricePane().contains(m_mouse) && !volumePane().contains(m_mouse))
        return -1;
    return m_viewport.barAt(m_mouse.x() - pricePane().left());
}

QString ChartView::crossText() const
{
    // The bar's time and its open, high, low, close and volume, shown in the info line; empty when
    // the pointer is not over a bar.
    const int index = crossBar();
    if (index < 0)
        return {};
    const Bar &bar = m_logic.bars()[std::size_t(index)];
    return QStringLiteral("%1  开 %2  高 %3  低 %4  收 %5  量 %6")
        .arg(m_logic.barTime(index), m_logic.priceText(bar.open), m_logic.priceText(bar.high),
             m_logic.priceText(bar.low), m_logic.priceText(bar.close), volumeText(bar.volume));
}

void ChartView::showLatest()
{
    m_viewport.home();
    invalidate();
}

void ChartView::invalidate()
{
    // The flag makes the next paint refit, relay out and repaint the whole image; update() asks
    // for that paint.
    m_cacheValid = false;
    update();
}

void ChartView::onBarsChanged(int firstChanged)
{
    const int count = int(m_logic.bars().size());
    // A negative index means the series was replaced, so the viewport is reset to the new count.
    if (firstChanged < 0) {
        m_viewport.reset(count);
        invalidate();
        return;
    }
    const int before = m_viewport.barCount();
    m_viewport.setBarCount(count);
    // The partial path needs a valid image, an unchanged count and a change in the last bar only;
    // an appended bar changes the count and so repaints in full.
    if (!m_cacheValid || count != before || firstChanged != count - 1) {
        invalidate();
        return;
    }
    // The last bar changed: within the scales only its column and the last price label.
    const int last = count - 1;
    const Bar &bar = m_logic.bars().back();
    const bool inView = last >= m_viewport.firstVisible() && last <= m_viewport.lastVisible();
    // The last bar in view with its high or low off the fitted scale, or its volume past the
    // headroom, needs new scales and so a full repaint.
    if (inView &&
        (!m_price.holds(bar.high) || !m_price.holds(bar.low) || bar.volume > m_volumeMax)) {
        invalidate();
        return;
    }
    // painted part by part: their bounding box would take in every text on the axis
    QList<QRect> parts{m_lastLabel, lastPriceLabel()};
    if (inView) {
        const int x = int(xOfBar(last));
        // The column covers the bar's body plus a pixel each side, from the price pane's top to
        // the volume pane's bottom. Worked: bar width 7 gives half 5 and a column 11 px wide
        // centred on the bar.
        const int half = int(std::ceil(m_viewport.barWidth() / 2)) + 1;
        const QRect price = pricePane();
        parts.append(
            QRect(x - half, price.top(), 2 * half + 1, volumePane().bottom() - price.top() + 1));
    }
    QRegion dirty;
    for (const QRect &part : std::as_const(parts)) {
        if (!part.isEmpty()) {
            // Each non-empty part is queued for paintEvent to repaint into the image, and only
            // their union is asked to be repainted on screen.
            m_dirty.append(part);
            dirty |= part;
        }
    }
    // the line above names the bar under the pointer
    if (crossBar() == last)
        dirty |= QRect(0, 0, width(), InfoHeight);
    update(dirty);
}

void ChartView::fitScales()
{
    const std::vector<Bar> &bars = m_logic.bars();
    const int first = m_viewport.firstVisible();
    const int last = m_viewport.lastVisible();
    // Starting at the extremes, any visible bar or valued line price narrows them; volume starts
    // at 1 so paintBars never divides by zero.
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    qint64 volume = 1;
    for (int i = std::max(0, first); i <= last; ++i) {
        const Bar &bar = bars[std::size_t(i)];
        low = std::min(low, bar.low);
        high = std::max(high, bar.high);
        volume = std::max(volume, bar.volume);
    }
    const auto include = [&](double price) {
        if (ChartTick::hasValue(price)) {
            low = std::min(low, price);
            high = std::max(high, price);
        }
    };
    // Order, average and stop prices widen the scale, so every such line stays within the pane.
    for (const ChartLogic::OrderLine &line : m_logic.orderLines())
        include(line.price);
    for (const ChartLogic::AverageLine &average : m_logic.averages())
        include(average.price);
    for (const ChartLogic::StopLine &stop : m_logic.stopLines())
        include(stop.price);
    if (high < low) // no bars yet: around the previous settlement
        include(m_logic.levels().preSettlement);
    // room for the last bar to grow before everything is painted again
    m_volumeMax = volume + volume / 4;
    const QRect pane = pricePane();
    // The scale is fitted to the pane's rows less 4 px at the top and the bottom.
    m_price = PriceScale::fit(low, high, pane.top() + 4, pane.bottom() - 4, m_logic.priceTick());
}

void ChartView::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels; a resize or a change of screen scale makes a new one,
    // which must then be painted in full.
    if (m_cache.size() != size() * ratio) {
        m_cache =
            QImage(size() * ratio, QImage::Format_RGB32); // opaque: a plain copy to the screen
        m_cache.setDevicePixelRatio(ratio);
        m_cacheValid = false;
    }
    if (!m_cacheValid) {
        if (m_drag != Drag::Line) // the scale holds still under a dragged line
            fitScales();
        layoutTexts();
        // The full path repaints the whole image, so any queued parts are covered and dropped.
        paintCache(rect());
        m_cacheValid = true;
        m_dirty.clear();
    } else if (!m_dirty.isEmpty()) {
        for (const QRect &part : std::as_const(m_dirty))
            paintCache(part);
        m_dirty.clear();
    }
    QPainter painter(this);
    // Only the parts Qt asks for are copied, each source rectangle scaled to device pixels.
    for (const QRect &part : event->region())
        painter.drawImage(part, m_cache,
                          QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    if (event->region().intersects(QRect(0, 0, width(), InfoHeight)))
        paintInfo(painter);
    // The crosshair and a dragged line are drawn over the copied image every paint and never enter
    // the image.
    paintCross(painter);
}

void ChartView::paintCache(const QRect &dirty)
{
    QPainter painter(&m_cache);
    // Clipping and filling with the background means every pixel of the dirty part is drawn fresh.
    painter.setClipRect(dirty);
    painter.fillRect(dirty, Background);
    painter.setFont(font());
    const QRect pane = pricePane();
    int first = m_viewport.firstVisible();
    int last = m_viewport.lastVisible();
    if (first >= 0) {
        // only the bars whose column meets the dirty part
        const double from = dirty.left() - pane.left();
        const double to = dirty.right() - pane.left();
        const double plot = m_viewport.plotWidth();
        if (from >= plot || to < 0) {
            // A dirty part wholly outside the plot leaves first past last, so no bars are drawn.
            first = last + 1;
        } else {
            const int left = m_viewport.barAt(std::max(0.0, from));
            const int right = m_viewport.barAt(std::min(plot - 1, to));
            if (left >= 0)
                first = std::max(first, left - 1);
            if (right >= 0)
                last = std::min(last, right + 1);
        }
    }
    paintGrid(painter, dirty);
    // a part on the axes alone (the last price's label) skips the panes
    const QRect panes(pane.left(), pane.top(), pane.width(),
                      volumePane().bottom() - pane.top() + 1);
    if (dirty.intersects(panes)) {
        paintLevels(painter, dirty);
        painter.save();
        painter.setClipRect(dirty & panes);
        if (first >= 0 && first <= last)
            paintBars(painter, first, last);
        // Overlays get the whole visible range; fill marks test their own x against dirty.
        paintOverlays(painter, dirty, m_viewport.firstVisible(), m_viewport.lastVisible());
        painter.restore();
    }
    paintTimeAxis(painter, dirty);
    // Recorded on every repaint, so onBarsChanged can clear the label where it was last drawn.
    m_lastLabel = lastPriceLabel();
    if (!m_logic.bars().empty() && dirty.intersects(m_lastLabel)) {
        const bool up = m_logic.bars().back().close >= m_logic.bars().back().open;
        paintAxisLabel(painter, m_logic.bars().back().close, up ? UpColour : DownColour, Qt::black);
    }
}

// Text is laid out only where the part being painted needs it: shaping is the dearest part of
// a small paint.
void ChartView::paintGrid(QPainter &painter, const QRect &dirty) const
{
    const QRect pane = pricePane();
    const QRect axis = priceAxis();
    // The price axis's left edge, the top of the time axis and a separator 2 px above the volume
    // pane.
    const QLine borders[] = {{axis.left(), InfoHeight, axis.left(), height()},
                             {0, timeAxis().top(), width(), timeAxis().top()},
                             {0, volumePane().top() - 2, axis.left(), volumePane().top() - 2}};
    painter.setPen(GridColour);
    painter.drawLines(borders, 3);
    QVarLengthArray<QLine, 16> lines;
    // The grid rows come from the price labels laid out in layoutTexts; all segments go in one
    // drawLines call.
    for (const PlacedText &label : m_texts.grid) {
        if (const std::optional<QLine> line = paneSegment(pane, label.anchor, dirty))
            lines.append(*line);
    }
    painter.setPen(GridPen);
    painter.drawLines(lines.constData(), int(lines.size()));
    painter.setPen(AxisText);
    for (const PlacedText &label : m_texts.grid) {
        if (dirty.intersects(label.box))
            painter.drawStaticText(label.box.topLeft(), label.text);
    }
}

void ChartView::paintLevels(QPainter &painter, const QRect &dirty) const
{
    const QRect pane = pricePane();
    for (const PlacedText &level : m_texts.levels) {
        // A level whose price is off the scale has anchor -1 and gets only its label, at the pane
        // edge.
        if (level.anchor >= 0)
            paneLine(painter, pane, level.anchor, dirty, *level.pen);
        if (dirty.intersects(level.box)) {
            painter.setPen(level.pen->color());
            painter.drawStaticText(level.box.topLeft(), level.text);
        }
    }
}

void ChartView::paintBars(QPainter &painter, int first, int last) const
{
    const std::vector<Bar> &bars = m_logic.bars();
    const QRect volume = volumePane();
    const double width = m_viewport.barWidth();
    // Bodies take 70% of the bar width, at least 1 px; under 3 px a bar is a single line from high
    // to low.
    const int body = std::max(1, int(width * 0.7));
    for (int i = first; i <= last; ++i) {
        const Bar &bar = bars[std::size_t(i)];
        const int x = int(xOfBar(i));
        const bool up = bar.close >= bar.open;
        const QColor &colour = up ? UpColour : DownColour;
        const int high = int(std::lround(yOfPrice(bar.high)));
        const int low = int(std::lround(yOfPrice(bar.low)));
        const int open = int(std::lround(yOfPrice(bar.open)));
        const int close = int(std::lround(yOfPrice(bar.close)));
        painter.setPen(colour);
        if (body < 3) {
            painter.drawLine(x, high, x, low);
        } else {
            // Worked: width 10 gives body 7 and left x - 3, so the body spans x - 3 to x + 3.
            const int left = x - body / 2;
            const int top = std::min(open, close);
            const int bottom = std::max(open, close);
            painter.drawLine(x, high, x, top);
            painter.drawLine(x, bottom, x, low);
            if (up)
                painter.drawRect(left, top, body - 1, std::max(0, bottom - top));
            else
                painter.fillRect(left, top, body, std::max(1, bottom - top + 1), colour);
        }
        // Volumes are scaled to m_volumeMax over the pane less 2 px. Worked: volume 400, max 500
        // and pane height 90 give 70 px.
        const int height = int(double(bar.volume) / double(m_volumeMax) * (volume.height() - 2));
        if (height > 0) {
            const int left = x - body / 2;
            if (up && body >= 3)
                painter.drawRect(left, volume.bottom() - height, body - 1, height);
            else
                painter.fillRect(left, volume.bottom() - height + 1, body, height, colour);
        }
    }
}

void ChartView::paintTimeAxis(QPainter &painter, const QRect &dirty) const
{
    const QRect axis = timeAxis();
    if (!dirty.intersects(axis))
        return;
    for (const PlacedText &label : m_texts.times) {
        // Each label's tick and text are drawn only when its box meets the dirty part.
        if (!dirty.intersects(label.box))
            continue;
        painter.setPen(GridColour);
        painter.drawLine(label.anchor, axis.top(), label.anchor, axis.top() + 3);
        painter.setPen(AxisText);
        painter.drawStaticText(label.box.topLeft(), label.text);
    }
}

void ChartView::layoutTexts()
{
    // Everything is laid out from scratch after the scale is fitted, so every anchor matches the
    // new scale.
    m_texts = Texts();
    const QRect pane = pricePane();
    const QRect axis = priceAxis();
    const QFont &chartFont = font();
    const QFontMetrics metrics(chartFont);

    const double step =
        gridStep(m_price.high - m_price.low, pane.height() / 60, m_logic.priceTick());
    // Starts at the first multiple of the step at or above the scale's low; rows within 6 px of
    // the pane's edges get no line or label.
    for (double price = std::ceil(m_price.low / step) * step; price <= m_price.high;
         price += step) {
        const int y = int(std::lround(yOfPrice(price)));
        if (y < pane.top() + 6 || y > pane.bottom() - 6)
            continue;
        PlacedText label;
        label.text = staticText(m_logic.priceText(price), chartFont);
        label.anchor = y;
        label.box =
            QRect(QPoint(axis.left() + 4, y - metrics.height() / 2), label.text.size().toSize());
        m_texts.grid.append(label);
    }

    // The labels at the left of the pane stand side by side where they would cover each other.
    QList<QRect> placed;
    // A box overlapping any placed one moves just right of it, and the scan repeats until it
    // overlaps none. Worked: a box at x 44 over a placed box spanning 44..100 moves to 103. Levels
    // are placed first, then averages, stops and order lines, so later ones give way.
    const auto place = [&placed](QRect box) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect &other : std::as_const(placed)) {
                if (other.intersects(box)) {
                    box.moveLeft(other.right() + 3);
                    moved = true;
                }
            }
        }
        placed.append(box);
        return box;
    };

    const BarBuilder::Levels levels = m_logic.levels();
    const auto level = [&](double price, const QPen &pen, const QString &caption) {
        if (!ChartTick::hasValue(price))
            return;
        const int y = int(std::lround(yOfPrice(price)));
        // a level beyond the scale is named at the edge it lies beyond
        const int shown = std::clamp(y, pane.top() + metrics.height(), pane.bottom() - 2);
        PlacedText label;
        label.text =
            staticText(QStringLiteral("%1 %2").arg(caption, m_logic.priceText(price)), chartFont);
        // A level clamped to an edge gets no line, only its label.
        label.anchor = y == shown ? y : -1;
        label.pen = &pen;
        const QSize size = label.text.size().toSize();
        // at the left: at the right they would share the latest bar's column
        label.box = place(QRect(QPoint(pane.left() + 4, shown - size.height() - 1), size));
        m_texts.levels.append(label);
    };
    level(levels.upper, UpperPen, QStringLiteral("涨停"));
    level(levels.lower, LowerPen, QStringLiteral("跌停"));
    level(levels.preSettlement, SettlementPen, QStringLiteral("昨结"));

    for (const ChartLogic::AverageLine &average : m_logic.averages()) {
        PlacedText label;
        label.text = staticText(
            QStringLiteral("%1 %2 (%3手)")
                .arg(average.isLong ? QStringLiteral("多均价") : QStringLiteral("空均价"),
                     m_logic.priceText(average.price))
                .arg(average.volume),
            chartFont);
        label.anchor = int(std::lround(yOfPrice(average.price)));
        label.pen = average.isLong ? &LongPen : &ShortPen;
        const QSize size = label.text.size().toSize();
        label.box = place(QRect(QPoint(pane.left() + 4, label.anchor - size.height() - 1), size));
        m_texts.averages.append(label);
    }
    for (const ChartLogic::StopLine &stop : m_logic.stopLines()) {
        static const QString captions[] = {QStringLiteral("止损"), QStringLiteral("止盈"),
                                           QStringLiteral("浮动止损")};
        QString text = QStringLiteral("%1 %2 %3")
                           .arg(stop.isLong ? QStringLiteral("多") : QStringLiteral("空"),
                                captions[stop.kind], m_logic.priceText(stop.price));
        if (stop.accounts > 1)
            text += QStringLiteral(" (%1户)").arg(stop.accounts);
        PlacedText label;
        label.text = staticText(text, chartFont);
        label.anchor = int(std::lround(yOfPrice(stop.price)));
        label.pen = &StopPens[stop.kind];
        const QSize size = label.text.size().toSize();
        label.box = place(QRect(QPoint(pane.left() + 4, label.anchor - size.height() - 1), size));
        // Stop labels join the averages list, so paintOverlays draws them with a dashed line and
        // coloured text like the averages.
        m_texts.averages.append(label);
    }

    for (const ChartLogic::OrderLine &line : m_logic.orderLines()) {
        PlacedText label;
        label.text = staticText(QStringLiteral("%1 %2手 %3")
                                    .arg(line.buy ? QStringLiteral("买") : QStringLiteral("卖"))
                                    .arg(line.lots)
                                    .arg(m_logic.priceText(line.price)),
                                chartFont);
        label.anchor = int(std::lround(yOfPrice(line.price)));
        label.pen = line.buy ? &BuyPen : &SellPen;
        const QSize size = label.text.size().toSize();
        // Order-line boxes are centred on the line and padded 4 px left and right and 1 px top and
        // bottom, since paintOverlays fills them as a tag and draws the text at (4, 1) inside.
        label.box = place(QRect(pane.left() + 4, label.anchor - size.height() / 2 - 1,
                                size.width() + 8, size.height() + 2));
        m_texts.lines.append(label);
    }

    const int first = m_viewport.firstVisible();
    const int last = m_viewport.lastVisible();
    const QRect times = timeAxis();
    if (first >= 0) {
        // About one label per 90 px: bar width 12 gives every 8th bar.
        const int every = std::max(1, int(std::ceil(90.0 / m_viewport.barWidth())));
        // labels at whole multiples, so they stay on their bars while scrolling
        for (int i = (first + every - 1) / every * every; i <= last; i += every) {
            PlacedText label;
            label.text = staticText(m_logic.barTime(i), chartFont);
            label.anchor = int(xOfBar(i));
            const QSize size = label.text.size().toSize();
            // Boxes are clamped so a label near either end stays within the time axis.
            label.box = QRect(QPoint(std::clamp(label.anchor - size.width() / 2, times.left(),
                                                times.right() - size.width()),
                                     times.top() + 3),
                              size);
            m_texts.times.append(label);
        }
    }
}

void ChartView::paintOverlays(QPainter &painter, const QRect &dirty, int first, int last) const
{
    const QRect pane = pricePane();
    for (const PlacedText &average : m_texts.averages) {
        // Average and stop lines are dashed and drawn only over the dirty part, with coloured text
        // above the line.
        paneLine(painter, pane, average.anchor, dirty, *average.pen);
        if (dirty.intersects(average.box)) {
            painter.setPen(average.pen->color());
            painter.drawStaticText(average.box.topLeft(), average.text);
        }
    }
    // one call per side: a line across a small part costs little, a call much more
    for (const QPen *pen : {&BuyPen, &SellPen}) {
        QVarLengthArray<QLine, 64> lines;
        for (const PlacedText &line : m_texts.lines) {
            if (line.pen != pen)
                continue;
            if (const std::optional<QLine> segment = paneSegment(pane, line.anchor, dirty))
                lines.append(*segment);
        }
        painter.setPen(*pen);
        painter.drawLines(lines.constData(), int(lines.size()));
    }
    for (const PlacedText &line : m_texts.lines) {
        if (!dirty.intersects(line.box))
            continue;
        // The tag is filled with the line's colour and its text drawn in black on it.
        painter.fillRect(line.box, line.pen->color());
        painter.setPen(Qt::black);
        painter.drawStaticText(line.box.topLeft() + QPoint(4, 1), line.text);
    }
    for (const ChartLogic::FillMark &fill : m_logic.fills()) {
        // Marks outside the visible bars, or whose 5 px half-width (plus a pixel) misses the dirty
        // columns, are skipped.
        if (fill.bar < first || fill.bar > last)
            continue;
        const int x = int(xOfBar(fill.bar));
        if (x + 6 < dirty.left() || x - 6 > dirty.right())
            continue;
        const int y = int(std::lround(yOfPrice(fill.price)));
        // the tip at the price: buys from below, sells from above
        const int side = fill.buy ? 1 : -1;
        // A buy's base lies 8 px below its tip and a sell's 8 px above.
        const QPoint mark[3] = {{x, y}, {x - 5, y + side * 8}, {x + 5, y + side * 8}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill.buy ? UpColour : LowerColour);
        painter.drawPolygon(mark, 3);
        painter.setBrush(Qt::NoBrush);
    }
}

QRect ChartView::lastPriceLabel() const
{
    // An empty rectangle with no bars, which onBarsChanged then leaves out.
    if (m_logic.bars().empty())
        return {};
    const QFontMetrics metrics(font());
    const int y = int(std::lround(yOfPrice(m_logic.bars().back().close)));
    // This box must match the one paintAxisLabel fills for the close, or a partial repaint would
    // leave part of the old label behind.
    return QRect(priceAxis().left() + 1, y - metrics.height() / 2 - 1, AxisWidth - 1,
                 metrics.height() + 2);
}

void ChartView::paintAxisLabel(QPainter &painter, double price, const QColor &fill,
                               const QColor &text) const
{
    const QFontMetrics metrics(painter.font());
    const int y = int(std::lround(yOfPrice(price)));
    const QRect box(priceAxis().left() + 1, y - metrics.height() / 2 - 1, AxisWidth - 1,
                    metrics.height() + 2);
    painter.fillRect(box, fill);
    painter.setPen(text);
    painter.drawText(box.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_logic.priceText(price));
}

void ChartView::paintInfo(QPainter &painter) const
{
    // Drawn onto the widget over the copied image, so the strip is cleared first.
    painter.fillRect(0, 0, width(), InfoHeight, Background);
    painter.setPen(AxisText);
    const QString head =
        m_logic.instrument().isEmpty()
            ? QStringLiteral("未选合约")
            : QStringLiteral("%1 %2").arg(m_logic.instrument(), periodCaption(m_logic.period()));
    painter.drawText(QRect(LeftMargin, 0, width() - LeftMargin, InfoHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, head + QStringLiteral("   ") + crossText());
}

void ChartView::paintCross(QPainter &painter) const
{
    const QRect pane = pricePane();
    const QRect volume = volumePane();
    // While a line is dragged its dashed line and price label follow m_dragPrice, even with the
    // pointer outside the panes.
    if (m_drag == Drag::Line) {
        const int y = int(std::lround(yOfPrice(m_dragPrice)));
        painter.setPen(DragPen);
        painter.drawLine(pane.left(), y, pane.right(), y);
        paintAxisLabel(painter, m_dragPrice, CrossColour, Qt::black);
    }
    if (!pane.contains(m_mouse) && !volume.contains(m_mouse))
        return;
    painter.setPen(CrossPen);
    const int bar = crossBar();
    // Over a bar the vertical line snaps to the bar's centre; elsewhere it follows the pointer.
    const int x = bar >= 0 ? int(xOfBar(bar)) : m_mouse.x();
    painter.drawLine(x, pane.top(), x, volume.bottom());
    if (pane.contains(m_mouse)) {
        painter.drawLine(pane.left(), m_mouse.y(), pane.right(), m_mouse.y());
        // The snapped price under the pointer goes on the axis, except during a line drag, whose
        // own label already stands there.
        if (m_drag != Drag::Line)
            paintAxisLabel(painter, m_logic.snap(priceAtY(m_mouse.y())), CrossColour, Qt::black);
    }
    if (bar >= 0) {
        const QString time = m_logic.barTime(bar);
        const QFontMetrics metrics(painter.font());
        const QRect axis = timeAxis();
        const int textWidth = metrics.horizontalAdvance(time) + 8;
        // The time box is clamped within the time axis, so it stays whole near either end.
        const QRect box(std::clamp(x - textWidth / 2, axis.left(), axis.right() - textWidth),
                        axis.top() + 1, textWidth, axis.height() - 1);
        painter.fillRect(box, CrossColour);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, time);
    }
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // RightGap is left empty right of the latest bar; paintEvent makes the new image and paints it
    // in full.
    m_viewport.setPlotWidth(pricePane().width() - RightGap);
    m_cacheValid = false;
}

void ChartView::updateCursor(const QPoint &point)
{
    // A held or hovered order line wins over scrolling and the time axis, which win over the
    // crosshair in the price pane.
    if (m_drag == Drag::Line || lineAt(point) >= 0)
        setCursor(Qt::SizeVerCursor);
    else if (m_drag == Drag::Scroll || timeAxis().contains(point))
        setCursor(Qt::SizeHorCursor);
    else if (pricePane().contains(point))
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    m_mouse = point;
    // A right click cancels the order line under the pointer, if any, and is consumed either way.
    if (event->button() == Qt::RightButton) {
        const int line = lineAt(point);
        if (line >= 0)
            m_logic.cancelLine(line);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressAt = point;
    // The time axis starts a scroll, a nearby order line starts a drag at its price, and the price
    // pane starts a possible click; elsewhere m_drag stays as it was.
    if (timeAxis().contains(point)) {
        m_drag = Drag::Scroll;
    } else if (const int line = lineAt(point); line >= 0) {
        m_drag = Drag::Line;
        m_dragLine = line;
        m_dragPrice = m_logic.orderLines()[line].price;
    } else if (pricePane().contains(point)) {
        m_drag = Drag::Click;
    }
    update();
    event->accept();
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    m_mouse = point;
    switch (m_drag) {
    case Drag::Scroll:
        // The delta is taken from the last move and the press point moved to here, so each event
        // scrolls by just its own motion; the whole picture shifts, so the image is marked stale.
        m_viewport.scrollBy(point.x() - m_pressAt.x());
        m_pressAt = point;
        m_cacheValid = false;
        break;
    case Drag::Line:
        // The dragged price only moves the line drawn by paintCross; the order itself changes on
        // release.
        m_dragPrice = m_logic.snap(priceAtY(point.y()));
        break;
    case Drag::Click:
        // Moving more than ClickSlop pixels (Manhattan distance) turns the click into nothing, so
        // the release does not report it.
        if ((point - m_pressAt).manhattanLength() > ClickSlop)
            m_drag = Drag::None;
        break;
    case Drag::None:
        break;
    }
    updateCursor(point);
    update();
}

void ChartView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The drag ends on any button's release, before the button is checked.
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (drag == Drag::Line) {
        // the lines may have been made again meanwhile: find the dragged one by its place
        const ChartLogic::OrderLine moved =
            m_dragLine >= 0 && m_dragLine < m_logic.orderLines().size()
                ? m_logic.orderLines()[m_dragLine]
                : ChartLogic::OrderLine();
        const double price = m_logic.snap(priceAtY(point.y()));
        m_dragLine = -1;
        // The scale was held still during the drag, so it is refitted now.
        m_cacheValid = false;
        update();
        const QList<ChartLogic::OrderLine> &lines = m_logic.orderLines();
        for (int i = 0; i < lines.size(); ++i) {
            // The lots > 0 test keeps a default line, used when the index is gone, from matching;
            // the first line with the same side and price is moved.
            if (lines[i].buy == moved.buy && lines[i].price == moved.price && moved.lots > 0) {
                m_logic.moveLine(i, price);
                break;
            }
        }
    } else if (drag == Drag::Click && pricePane().contains(point)) {
        // The click reports the price under the pointer, unsnapped.
        m_logic.clickPrice(priceAtY(point.y()));
    }
    update();
    event->accept();
}

void ChartView::contextMenuEvent(QContextMenuEvent *event)
{
    // a right click acts on the line under it (mousePressEvent); no menu
    event->accept();
}

void ChartView::wheelEvent(QWheelEvent *event)
{
    // Integer division counts whole 120-unit notches, so a delta under 120 in size gives 0 and
    // does nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        // The zoom is anchored at the pointer's x within the plot.
        m_viewport.zoom(steps, event->position().x() - pricePane().left());
        invalidate();
    }
    event->accept();
}

void ChartView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home) {
        showLatest();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChartView::leaveEvent(QEvent *event)
{
    // A point outside every pane hides the crosshair and empties the info line's bar values.
    m_mouse = QPoint(-1, -1);
    update();
    QWidget::leaveEvent(event);
}

bool ChartView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Tooltips appear only over order lines, with side, lots, price and the members text.
        const int line = lineAt(help->pos());
        if (line < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const ChartLogic::OrderLine &order = m_logic.orderLines()[line];
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("%1 %2手 @ %3\n%4")
                               .arg(order.buy ? QStringLiteral("买") : QStringLiteral("卖"))
                               .arg(order.lots)
                               .arg(m_logic.priceText(order.price), order.members),
                           this);
        return true;
    }
    return QWidget::event(event);
}

ChartPanel::ChartPanel(ChartLogic &logic, QWidget *parent) : QWidget(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("pnlChart"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblChartTarget"));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("cmbChartPeriod"));
    m_period->setAccessibleName(QStringLiteral("周期"));
    m_period->setToolTip(QStringLiteral("K线周期"));
    for (const BarPeriod period : {BarPeriod::Minute1, BarPeriod::Minute5, BarPeriod::Minute15,
                                   BarPeriod::Minute60, BarPeriod::Day})
        m_period->addItem(periodCaption(period), int(period));
    m_period->setCurrentIndex(m_period->findData(int(logic.period())));
    m_latest = new QPushButton(QStringLiteral("最新"), this);
    m_latest->setObjectName(QStringLiteral("btnChartLatest"));
    m_latest->setAccessibleName(QStringLiteral("最新"));
    m_latest->setToolTip(QStringLiteral("回到最新K线 (Home)"));
    // Clicking the button does not take keyboard focus from where it was.
    m_latest->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_caption, 1);
    top->addWidget(m_period);
    top->addWidget(m_latest);
    layout->addLayout(top);
    m_view = new ChartView(logic, this);
    layout->addWidget(m_view, 1);
    connect(m_period, &QComboBox::activated, this,
            [this] { m_logic.setPeriod(BarPeriod(m_period->currentData().toInt())); });
    connect(m_latest, &QPushButton::clicked, m_view, &ChartView::showLatest);
    connect(&logic, &ChartLogic::instrumentChanged, this, &ChartPanel::showTarget);
    showTarget();
}

void ChartPanel::showTarget()
{
    const ChartLogic::Target &target = m_logic.target();
    const QString code = m_logic.instrument();
    if (code.isEmpty()) {
        m_caption->setText(QStringLiteral("未选合约"));
        return;
    }
    // A blank account or group shows as "-", and a group gets a prefix before its name.
    const QString who = target.accountOrGroup.trimmed().isEmpty()
                            ? QStringLiteral("-")
                            : (target.isGroup ? QStringLiteral("组 ") : QString()) +
                                  target.accountOrGroup.trimmed();
    m_caption->setText(QStringLiteral("%1  %2").arg(code, who));
}

} // namespace velmora
