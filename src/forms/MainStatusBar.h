#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace velmora {

// The status bar of the main window (`pnlmBottom`): the event line with its picture on top;
// below, the market-data and trading host cells on the left and the four exchange cells and
// the system time on the right. Holds controls only; the main window decides what they show.
class MainStatusBar : public QWidget
{
    Q_OBJECT

public:
    // Exchange cells, left to right.
    enum Exchange { SHFE = 0, DCE = 1, CZCE = 2, CFFEX = 3, ExchangeCount = 4 };

    explicit MainStatusBar(QWidget *parent = nullptr);

    void setEventStatus(const QString &text, bool error);
    QString eventText() const;
    bool eventIsError() const { return m_eventError; }

    // The label reads "行情主机:" / "交易主机:" followed by the text.
    void setMarketHost(const QString &text, bool connected);
    void setTradeHost(const QString &text, bool connected);
    bool marketHostConnected() const { return m_marketConnected; }
    bool tradeHostConnected() const { return m_tradeConnected; }

    void setExchangeState(int exchange, bool open, const QString &hint);
    bool exchangeOpen(int exchange) const;
    void setExchangeClock(int exchange, const QString &text);
    QString exchangeClock(int exchange) const;
    void setSystemTime(const QString &text);
    QString systemTime() const;

    // Short exchange names in cell order: "上期所", "大商所", "郑商所", "中金所".
    static QString exchangeShortName(int exchange);

signals:
    void eventStatusClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ExchangeCell
    {
        QLabel *icon = nullptr;
        QLabel *title = nullptr;
        QLabel *clock = nullptr;
        bool open = false;
    };

    QLabel *m_eventPicture = nullptr;
    QLabel *m_eventLabel = nullptr;
    QWidget *m_hostBlock = nullptr;
    QWidget *m_marketCell = nullptr;
    QLabel *m_marketPicture = nullptr;
    QLabel *m_marketLabel = nullptr;
    QLabel *m_tradePicture = nullptr;
    QLabel *m_tradeLabel = nullptr;
    std::array<ExchangeCell, ExchangeCount> m_exchanges;
    QLabel *m_systemTime = nullptr;
    bool m_eventError = false;
    bool m_marketConnected = false;
    bool m_tradeConnected = false;
};

} // namespace velmora
