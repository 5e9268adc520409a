#include "chart/ui/ChartView.h"

#include "chart/ChartLogic.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

const QColor Background(10, 10, 14);
const QColor GridColour(48, 48, 56);
const QColor AxisText(190, 190, 190);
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

// A round step for about `count` grid lines over the range, a whole number of ticks.
double gridStep(double range, int count, double tick)
{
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

} // namespace

ChartView::ChartView(ChartLogic &logic, QWidget *parent) : QWidget(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("chartView"));
    setAccessibleName(QStringLiteral("K线图"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 160);
    connect(&logic, &ChartLogic::barsChanged, this, &ChartView::onBarsChanged);
    connect(&logic, &ChartLogic::overlaysChanged, this, &ChartView::invalidate);
    m_viewport.reset(int(logic.bars().size()));
}

QRect ChartView::pricePane() const
{
    const int chartHeight = height() - InfoHeight - TimeAxisHeight;
    const int volumeHeight = std::max(30, chartHeight * 22 / 100);
    return QRect(LeftMargin, InfoHeight, std::max(1, width() - AxisWidth - LeftMargin),
                 std::max(1, chartHeight - volumeHeight - 4));
}

QRect ChartView::volumePane() const
{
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
    return QRect(width() - AxisWidth, InfoHeight, AxisWidth, height() - InfoHeight);
}

double ChartView::yOfPrice(double price) const
{
    return m_price.yOf(price);
}

double ChartView::priceAtY(double y) const
{
    return m_price.priceAt(y);
}

double ChartView::xOfBar(int bar) const
{
    return pricePane().left() + m_viewport.xOf(bar);
}

int ChartView::lineAt(const QPoint &point) const
{
    if (!pricePane().contains(point))
        return -1;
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
    if (!pricePane().contains(m_mouse) && !volumePane().contains(m_mouse))
        return -1;
    return m_viewport.barAt(m_mouse.x() - pricePane().left());
}

QString ChartView::crossText() const
{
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
    m_cacheValid = false;
    update();
}

void ChartView::onBarsChanged(int firstChanged)
{
    const int count = int(m_logic.bars().size());
    if (firstChanged < 0) {
        m_viewport.reset(count);
        invalidate();
        return;
    }
    const int before = m_viewport.barCount();
    m_viewport.setBarCount(count);
    if (!m_cacheValid || count != before || firstChanged != count - 1) {
        invalidate();
        return;
    }
    // The last bar changed: within the scales only its column and the last price label.
    const int last = count - 1;
    const Bar &bar = m_logic.bars().back();
    const bool inView = last >= m_viewport.firstVisible() && last <= m_viewport.lastVisible();
    if (inView && (bar.high > m_dataHigh || bar.low < m_dataLow || bar.volume > m_volumeMax)) {
        invalidate();
        return;
    }
    QRegion dirty = QRegion(m_lastLabel) | QRegion(lastPriceLabel());
    if (inView) {
        const int x = int(xOfBar(last));
        const int half = int(std::ceil(m_viewport.barWidth())) + 1;
        const QRect price = pricePane();
        dirty |= QRect(x - half, price.top(), 2 * half, volumePane().bottom() - price.top() + 1);
    }
    m_dirty |= dirty;
    update(dirty | QRect(0, 0, width(), InfoHeight));
}

void ChartView::fitScales()
{
    const std::vector<Bar> &bars = m_logic.bars();
    const int first = m_viewport.firstVisible();
    const int last = m_viewport.lastVisible();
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
    for (const ChartLogic::OrderLine &line : m_logic.orderLines())
        include(line.price);
    for (const ChartLogic::AverageLine &average : m_logic.averages())
        include(average.price);
    if (high < low) // no bars yet: around the previous settlement
        include(m_logic.levels().preSettlement);
    m_dataLow = low;
    m_dataHigh = high;
    m_volumeMax = volume;
    const QRect pane = pricePane();
    m_price = PriceScale::fit(low, high, pane.top() + 4, pane.bottom() - 4, m_logic.priceTick());
}

void ChartView::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    if (m_cache.size() != size() * ratio) {
        m_cache = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(ratio);
        m_cacheValid = false;
    }
    if (!m_cacheValid) {
        if (m_drag != Drag::Line) // the scale holds still under a dragged line
            fitScales();
        paintCache(rect());
        m_cacheValid = true;
        m_dirty = QRegion();
    } else if (!m_dirty.isEmpty()) {
        paintCache(m_dirty.boundingRect());
        m_dirty = QRegion();
    }
    QPainter painter(this);
    painter.drawImage(
        event->rect(), m_cache,
        QRectF(QPointF(event->rect().topLeft()) * ratio, QSizeF(event->rect().size()) * ratio));
    paintInfo(painter);
    paintCross(painter);
}

void ChartView::paintCache(const QRect &dirty)
{
    QPainter painter(&m_cache);
    painter.setClipRect(dirty);
    painter.fillRect(dirty, Background);
    painter.setFont(font());
    const QRect pane = pricePane();
    int first = m_viewport.firstVisible();
    int last = m_viewport.lastVisible();
    if (first >= 0) {
        // only the bars whose column meets the dirty part
        const int left = m_viewport.barAt(std::max(0, dirty.left() - pane.left()));
        const int right = m_viewport.barAt(std::min(pane.width() - 1, dirty.right() - pane.left()));
        if (left >= 0)
            first = std::max(first, left - 1);
        if (right >= 0)
            last = std::min(last, right + 1);
    }
    paintGrid(painter);
    paintLevels(painter);
    painter.save();
    painter.setClipRect(dirty & QRect(pane.left(), pane.top(), pane.width(),
                                      volumePane().bottom() - pane.top() + 1));
    if (first >= 0 && first <= last)
        paintBars(painter, first, last);
    paintOverlays(painter, m_viewport.firstVisible(), m_viewport.lastVisible());
    painter.restore();
    paintTimeAxis(painter, m_viewport.firstVisible(), m_viewport.lastVisible());
    m_lastLabel = lastPriceLabel();
    if (!m_logic.bars().empty()) {
        const bool up = m_logic.bars().back().close >= m_logic.bars().back().open;
        paintAxisLabel(painter, m_logic.bars().back().close, up ? UpColour : DownColour, Qt::black);
    }
}

void ChartView::paintGrid(QPainter &painter) const
{
    const QRect pane = pricePane();
    const QRect axis = priceAxis();
    painter.setPen(GridColour);
    painter.drawLine(axis.left(), InfoHeight, axis.left(), height());
    painter.drawLine(0, timeAxis().top(), width(), timeAxis().top());
    painter.drawLine(0, volumePane().top() - 2, axis.left(), volumePane().top() - 2);
    const double step =
        gridStep(m_price.high - m_price.low, pane.height() / 60, m_logic.priceTick());
    const QFontMetrics metrics(painter.font());
    for (double price = std::ceil(m_price.low / step) * step; price <= m_price.high;
         price += step) {
        const int y = int(std::lround(yOfPrice(price)));
        if (y < pane.top() + 6 || y > pane.bottom() - 6)
            continue;
        painter.setPen(QPen(GridColour, 1, Qt::DotLine));
        painter.drawLine(pane.left(), y, pane.right(), y);
        painter.setPen(AxisText);
        painter.drawText(
            QRect(axis.left() + 4, y - metrics.height() / 2, axis.width() - 6, metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, m_logic.priceText(price));
    }
}

void ChartView::paintLevels(QPainter &painter) const
{
    const BarBuilder::Levels levels = m_logic.levels();
    const QRect pane = pricePane();
    const QFontMetrics metrics(painter.font());
    const auto level = [&](double price, const QColor &colour, Qt::PenStyle style,
                           const QString &caption) {
        if (!ChartTick::hasValue(price))
            return;
        const int y = int(std::lround(yOfPrice(price)));
        // a level beyond the scale is named at the edge it lies beyond
        const int shown = std::clamp(y, pane.top() + metrics.ascent(), pane.bottom() - 2);
        if (y == shown) {
            painter.setPen(QPen(colour, 1, style));
            painter.drawLine(pane.left(), y, pane.right(), y);
        }
        painter.setPen(colour);
        const QString text = QStringLiteral("%1 %2").arg(caption, m_logic.priceText(price));
        painter.drawText(pane.right() - metrics.horizontalAdvance(text) - 4, shown - 2, text);
    };
    level(levels.upper, UpperColour, Qt::DashLine, QStringLiteral("涨停"));
    level(levels.lower, LowerColour, Qt::DashLine, QStringLiteral("跌停"));
    level(levels.preSettlement, SettlementColour, Qt::DotLine, QStringLiteral("昨结"));
}

void ChartView::paintBars(QPainter &painter, int first, int last) const
{
    const std::vector<Bar> &bars = m_logic.bars();
    const QRect volume = volumePane();
    const double width = m_viewport.barWidth();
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
        const int height = int(double(bar.volume) / double(m_volumeMax) * (volume.height() - 2));
        if (height > 0) {
            const int left = x - body / 2;
            if (up && body >= 3) {
                painter.drawRect(left, volume.bottom() - height, body - 1, height);
            } else {
                painter.fillRect(left, volume.bottom() - height + 1, body, height, colour);
            }
        }
    }
}

void ChartView::paintTimeAxis(QPainter &painter, int first, int last) const
{
    if (first < 0)
        return;
    const QRect axis = timeAxis();
    const QFontMetrics metrics(painter.font());
    const int every = std::max(1, int(std::ceil(90.0 / m_viewport.barWidth())));
    painter.setPen(AxisText);
    // labels at whole multiples, so they stay on their bars while scrolling
    for (int i = (first + every - 1) / every * every; i <= last; i += every) {
        const QString text = m_logic.barTime(i);
        const int x = int(xOfBar(i));
        painter.setPen(GridColour);
        painter.drawLine(x, axis.top(), x, axis.top() + 3);
        painter.setPen(AxisText);
        const int textWidth = metrics.horizontalAdvance(text);
        painter.drawText(std::clamp(x - textWidth / 2, axis.left(), axis.right() - textWidth),
                         axis.top() + metrics.ascent() + 3, text);
    }
}

void ChartView::paintOverlays(QPainter &painter, int first, int last) const
{
    const QRect pane = pricePane();
    const QFontMetrics metrics(painter.font());
    for (const ChartLogic::AverageLine &average : m_logic.averages()) {
        const QColor &colour = average.isLong ? LongAverage : ShortAverage;
        const int y = int(std::lround(yOfPrice(average.price)));
        painter.setPen(QPen(colour, 1, Qt::DashDotLine));
        painter.drawLine(pane.left(), y, pane.right(), y);
        painter.setPen(colour);
        painter.drawText(
            pane.left() + 4, y - 3,
            QStringLiteral("%1 %2 (%3手)")
                .arg(average.isLong ? QStringLiteral("多均价") : QStringLiteral("空均价"),
                     m_logic.priceText(average.price))
                .arg(average.volume));
    }
    for (const ChartLogic::OrderLine &line : m_logic.orderLines()) {
        const QColor &colour = line.buy ? BuyLine : SellLine;
        const int y = int(std::lround(yOfPrice(line.price)));
        painter.setPen(QPen(colour, 1, Qt::SolidLine));
        painter.drawLine(pane.left(), y, pane.right(), y);
        const QString text = QStringLiteral("%1 %2手 %3")
                                 .arg(line.buy ? QStringLiteral("买") : QStringLiteral("卖"))
                                 .arg(line.lots)
                                 .arg(m_logic.priceText(line.price));
        const QRect box(pane.left() + 40, y - metrics.height() / 2 - 1,
                        metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
        painter.fillRect(box, colour);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    for (const ChartLogic::FillMark &fill : m_logic.fills()) {
        if (fill.bar < first || fill.bar > last)
            continue;
        const int x = int(xOfBar(fill.bar));
        const int y = int(std::lround(yOfPrice(fill.price)));
        // the tip at the price: buys from below, sells from above
        const int side = fill.buy ? 1 : -1;
        const QPoint mark[3] = {{x, y}, {x - 5, y + side * 8}, {x + 5, y + side * 8}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill.buy ? UpColour : LowerColour);
        painter.drawPolygon(mark, 3);
        painter.setBrush(Qt::NoBrush);
    }
}

QRect ChartView::lastPriceLabel() const
{
    if (m_logic.bars().empty())
        return {};
    const QFontMetrics metrics(font());
    const int y = int(std::lround(yOfPrice(m_logic.bars().back().close)));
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
    painter.fillRect(0, 0, width(), InfoHeight, Background);
    painter.setPen(AxisText);
    QString text = crossText();
    if (text.isEmpty() && !m_logic.bars().empty()) {
        const int last = int(m_logic.bars().size()) - 1;
        const Bar &bar = m_logic.bars().back();
        text = QStringLiteral("%1  开 %2  高 %3  低 %4  收 %5  量 %6")
                   .arg(m_logic.barTime(last), m_logic.priceText(bar.open),
                        m_logic.priceText(bar.high), m_logic.priceText(bar.low),
                        m_logic.priceText(bar.close), volumeText(bar.volume));
    }
    const QString head =
        m_logic.instrument().isEmpty()
            ? QStringLiteral("未选合约")
            : QStringLiteral("%1 %2").arg(m_logic.instrument(), periodCaption(m_logic.period()));
    painter.drawText(QRect(LeftMargin, 0, width() - LeftMargin, InfoHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, head + QStringLiteral("   ") + text);
}

void ChartView::paintCross(QPainter &painter) const
{
    const QRect pane = pricePane();
    const QRect volume = volumePane();
    if (m_drag == Drag::Line) {
        const int y = int(std::lround(yOfPrice(m_dragPrice)));
        painter.setPen(QPen(CrossColour, 1, Qt::DashLine));
        painter.drawLine(pane.left(), y, pane.right(), y);
        paintAxisLabel(painter, m_dragPrice, CrossColour, Qt::black);
    }
    if (!pane.contains(m_mouse) && !volume.contains(m_mouse))
        return;
    painter.setPen(QPen(CrossColour, 1, Qt::DotLine));
    const int bar = crossBar();
    const int x = bar >= 0 ? int(xOfBar(bar)) : m_mouse.x();
    painter.drawLine(x, pane.top(), x, volume.bottom());
    if (pane.contains(m_mouse)) {
        painter.drawLine(pane.left(), m_mouse.y(), pane.right(), m_mouse.y());
        if (m_drag != Drag::Line)
            paintAxisLabel(painter, m_logic.snap(priceAtY(m_mouse.y())), CrossColour, Qt::black);
    }
    if (bar >= 0) {
        const QString time = m_logic.barTime(bar);
        const QFontMetrics metrics(painter.font());
        const QRect axis = timeAxis();
        const int textWidth = metrics.horizontalAdvance(time) + 8;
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
    m_viewport.setPlotWidth(pricePane().width());
    m_cacheValid = false;
}

void ChartView::updateCursor(const QPoint &point)
{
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
        m_viewport.scrollBy(point.x() - m_pressAt.x());
        m_pressAt = point;
        m_cacheValid = false;
        break;
    case Drag::Line:
        m_dragPrice = m_logic.snap(priceAtY(point.y()));
        break;
    case Drag::Click:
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
        m_cacheValid = false;
        update();
        const QList<ChartLogic::OrderLine> &lines = m_logic.orderLines();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].buy == moved.buy && lines[i].price == moved.price && moved.lots > 0) {
                m_logic.moveLine(i, price);
                break;
            }
        }
    } else if (drag == Drag::Click && pricePane().contains(point)) {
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
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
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
    m_mouse = QPoint(-1, -1);
    update();
    QWidget::leaveEvent(event);
}

bool ChartView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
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
    const QString who = target.accountOrGroup.trimmed().isEmpty()
                            ? QStringLiteral("-")
                            : (target.isGroup ? QStringLiteral("组 ") : QString()) +
                                  target.accountOrGroup.trimmed();
    m_caption->setText(QStringLiteral("%1  %2").arg(code, who));
}

} // namespace velmora
