/*
 * Builds the main window's two-row status bar and offers a setter and getter for each part. The
 * constructor lays out the event line on top and, below, the fixed-width host block, one icon,
 * title and clock per exchange, and the system time; it ends by putting each part into its first
 * state through the same setters the main window calls later. Each setter keeps its state flag and
 * swaps the label's picture from StatusPictures at that label's size. An event filter turns a left
 * click on the event text into eventStatusClicked, and resizeEvent splits the host block between
 * its two cells.
 */
#include "forms/MainStatusBar.h"

#include "forms/StatusPictures.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Sizes in pixels; each picture label is fixed to its square and StatusPictures::picture is asked
// for the same size.
constexpr int HostBlockWidth = 380;
constexpr int EventPictureSize = 22;
constexpr int HostPictureSize = 16;
constexpr int ExchangeIconSize = 14;

// A square, fixed-size label for a pixmap; the picture itself is set later by the setters.
QLabel *pictureLabel(QWidget *parent, const QString &name, int size)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(size, size);
    return label;
}

} // namespace

MainStatusBar::MainStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlmBottom"));
    // Fixed at 50 pixels to hold the two rows.
    setFixedHeight(50);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 1, 2, 1);
    rows->setSpacing(1);

    auto *upper = new QHBoxLayout;
    upper->setSpacing(4);
    m_eventPicture = pictureLabel(this, QStringLiteral("imgEventStatus"), EventPictureSize);
    m_eventLabel = new QLabel(this);
    m_eventLabel->setObjectName(QStringLiteral("lblEventStatus"));
    QFont bold = m_eventLabel->font();
    bold.setBold(true);
    m_eventLabel->setFont(bold);
    m_eventLabel->setCursor(Qt::PointingHandCursor);
    // The filter routes the label's mouse events to eventFilter; the pointing-hand cursor marks
    // the text as clickable.
    m_eventLabel->installEventFilter(this);
    upper->addWidget(m_eventPicture);
    // Stretch 1 lets the event text take all width the picture leaves.
    upper->addWidget(m_eventLabel, 1);
    rows->addLayout(upper);

    auto *lower = new QHBoxLayout;
    lower->setSpacing(0);
    m_hostBlock = new QWidget(this);
    m_hostBlock->setObjectName(QStringLiteral("pnlHosts"));
    // The block's width is fixed at 380, so resizeEvent always gives the market cell 190.
    m_hostBlock->setFixedWidth(HostBlockWidth);
    m_marketCell = new QWidget(m_hostBlock);
    m_marketCell->setObjectName(QStringLiteral("pnlMarketHost"));
    auto *marketLayout = new QHBoxLayout(m_marketCell);
    marketLayout->setContentsMargins(0, 0, 0, 0);
    m_marketPicture = pictureLabel(m_marketCell, QStringLiteral("imgMarketHost"), HostPictureSize);
    m_marketLabel = new QLabel(m_marketCell);
    m_marketLabel->setObjectName(QStringLiteral("lblMarketHost"));
    marketLayout->addWidget(m_marketPicture);
    marketLayout->addWidget(m_marketLabel, 1);

    // The trading cell is not kept as a member; its width is whatever the market cell leaves,
    // through the stretch at 299.
    auto *tradeCell = new QWidget(m_hostBlock);
    tradeCell->setObjectName(QStringLiteral("pnlTradeHost"));
    auto *tradeLayout = new QHBoxLayout(tradeCell);
    tradeLayout->setContentsMargins(0, 0, 0, 0);
    m_tradePicture = pictureLabel(tradeCell, QStringLiteral("imgTradeHost"), HostPictureSize);
    m_tradeLabel = new QLabel(tradeCell);
    m_tradeLabel->setObjectName(QStringLiteral("lblTradeHost"));
    tradeLayout->addWidget(m_tradePicture);
    tradeLayout->addWidget(m_tradeLabel, 1);

    auto *hostLayout = new QHBoxLayout(m_hostBlock);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    hostLayout->addWidget(m_marketCell);
    hostLayout->addWidget(tradeCell, 1);
    lower->addWidget(m_hostBlock);
    // The stretch pushes the exchange cells and system time to the right edge.
    lower->addStretch(1);

    // Three tables indexed by the Exchange value: the clock's object name, the title text padded
    // with spaces, and the clock's tooltip.
    static const char *const clockNames[ExchangeCount] = {"lblSHFETime", "lblDCETime",
                                                          "lblCZCETime", "lblFFEXTime"};
    static const char *const titles[ExchangeCount] = {" 上期所 ", " 大商所 ", " 郑商所 ",
                                                      " 中金所 "};
    static const char *const hints[ExchangeCount] = {"上期所", "大连交易所", "郑州交易所",
                                                     "中金所"};
    for (int i = 0; i < ExchangeCount; ++i) {
        ExchangeCell &cell = m_exchanges[i];
        cell.icon = pictureLabel(this, QStringLiteral("imgExchange%1").arg(i), ExchangeIconSize);
        cell.title = new QLabel(QString::fromUtf8(titles[i]), this);
        cell.title->setObjectName(QStringLiteral("lblExchangeTitle%1").arg(i));
        // The clock reads 00:00:00 until setExchangeClock is first called.
        cell.clock = new QLabel(QStringLiteral("00:00:00"), this);
        cell.clock->setObjectName(QString::fromLatin1(clockNames[i]));
        cell.clock->setToolTip(QString::fromUtf8(hints[i]));
        lower->addWidget(cell.icon);
        lower->addWidget(cell.title);
        lower->addWidget(cell.clock);
        lower->addSpacing(6);
        // Each exchange starts closed, its icon tooltip reading the short name followed by
        // "非交易状态".
        setExchangeState(i, false, exchangeShortName(i) + QStringLiteral("非交易状态"));
    }
    auto *systemTitle = new QLabel(QStringLiteral("系统时间 "), this);
    systemTitle->setObjectName(QStringLiteral("lblSystemTitle"));
    m_systemTime = new QLabel(this);
    m_systemTime->setObjectName(QStringLiteral("lblSystemTime"));
    m_systemTime->setToolTip(QStringLiteral("系统当前时间"));
    lower->addWidget(systemTitle);
    lower->addWidget(m_systemTime);
    rows->addLayout(lower);

    // First states: the event line empty with the correct picture, both hosts disconnected with
    // labels showing only their prefixes.
    setEventStatus(QString(), false);
    setMarketHost(QString(), false);
    setTradeHost(QString(), false);
}

void MainStatusBar::setEventStatus(const QString &text, bool error)
{
    m_eventError = error;
    m_eventPicture->setPixmap(StatusPictures::picture(error ? StatusPictures::Picture::Wrong
                                                            : StatusPictures::Picture::Correct,
                                                      EventPictureSize));
    QPalette palette = m_eventLabel->palette();
    // Red text for an error, green otherwise, set through the label's palette.
    palette.setColor(QPalette::WindowText, error ? QColor(255, 0, 0) : QColor(0, 128, 0));
    m_eventLabel->setPalette(palette);
    m_eventLabel->setText(text);
}

QString MainStatusBar::eventText() const
{
    return m_eventLabel->text();
}

void MainStatusBar::setMarketHost(const QString &text, bool connected)
{
    m_marketConnected = connected;
    m_marketPicture->setPixmap(StatusPictures::picture(
        connected ? StatusPictures::Picture::Connected : StatusPictures::Picture::Disconnected,
        HostPictureSize));
    // The prefix is always written, so empty text leaves just "行情主机:".
    m_marketLabel->setText(QStringLiteral("行情主机:") + text);
}

void MainStatusBar::setTradeHost(const QString &text, bool connected)
{
    m_tradeConnected = connected;
    m_tradePicture->setPixmap(StatusPictures::picture(
        connected ? StatusPictures::Picture::Connected : StatusPictures::Picture::Disconnected,
        HostPictureSize));
    m_tradeLabel->setText(QStringLiteral("交易主机:") + text);
}

void MainStatusBar::setExchangeState(int exchange, bool open, const QString &hint)
{
    // An index outside 0..3 is ignored without any change.
    if (exchange < 0 || exchange >= ExchangeCount)
        return;
    ExchangeCell &cell = m_exchanges[exchange];
    cell.open = open;
    cell.icon->setPixmap(StatusPictures::picture(open ? StatusPictures::Picture::ExchangeOpen
                                                      : StatusPictures::Picture::ExchangeClosed,
                                                 ExchangeIconSize));
    // The hint goes on the icon's tooltip; the clock keeps the exchange's name as its own.
    cell.icon->setToolTip(hint);
}

bool MainStatusBar::exchangeOpen(int exchange) const
{
    // An index outside 0..3 reads as closed.
    return exchange >= 0 && exchange < ExchangeCount && m_exchanges[exchange].open;
}

void MainStatusBar::setExchangeClock(int exchange, const QString &text)
{
    if (exchange >= 0 && exchange < ExchangeCount)
        m_exchanges[exchange].clock->setText(text);
}

QString MainStatusBar::exchangeClock(int exchange) const
{
    // An index outside 0..3 gives an empty string.
    if (exchange < 0 || exchange >= ExchangeCount)
        return {};
    return m_exchanges[exchange].clock->text();
}

void MainStatusBar::setSystemTime(const QString &text)
{
    m_systemTime->setText(text);
}

QString MainStatusBar::systemTime() const
{
    return m_systemTime->text();
}

QString MainStatusBar::exchangeShortName(int exchange)
{
    // Unpadded names, apart from the padded titles and the longer tooltip names in the
    // constructor.
    static const char *const names[ExchangeCount] = {"上期所", "大商所", "郑商所", "中金所"};
    if (exchange < 0 || exchange >= ExchangeCount)
        return {};
    return QString::fromUtf8(names[exchange]);
}

bool MainStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release of the left button counts; presses and other buttons are ignored, and the
    // event is never consumed.
    if (watched == m_eventLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit eventStatusClicked();
    return QWidget::eventFilter(watched, event);
}

void MainStatusBar::resizeEvent(QResizeEvent *event)
{
    // The market-data cell takes half of the host block, the trading cell the rest.
    m_marketCell->setFixedWidth(m_hostBlock->width() / 2);
    // The base handler runs after the market cell's width is set.
    QWidget::resizeEvent(event);
}

} // namespace velmora
