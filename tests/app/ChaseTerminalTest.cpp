// The automatic re-order, over-price and the batch order window in the running terminal against
// the simulated broker, driven with key and mouse events.
#include "support/TerminalFixture.h"

#include "support/SimTradingRig.h"

#include "conditional/ui/TfrmCondition.h"
#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "gateway/TThostControl.h"
#include "gateway/ThostRecords.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "orders/ui/TfrmBatchOrderProcess.h"
#include "panels/TOrderPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

// Shared helpers for the terminal tests. They format prices with the instrument's tick rules, tick
// a check box only when it is clear, and read the simulated broker's order and trade records
// filtered by account and instrument code.
class ChaseTerminalTest : public TerminalFixture
{
protected:
    QString priceText(const QString &code, double price) const
    {
        return TEleInstrument::instance().FormatInstrumentPrice(code, price);
    }

    // The box is clicked only when it is clear, so calling this on a checked box leaves it
    // checked. The click lands 6 pixels from the left edge, halfway down.
    static void check(QCheckBox *box)
    {
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // The broker's order and trade records of one account and instrument.
    static std::vector<CThostFtdcOrderField> brokerOrders(const QString &account,
                                                          const QString &code)
    {
        std::vector<CThostFtdcOrderField> list;
        for (const auto &r : bookRecords<CThostFtdcOrderField>(kOrderKind)) {
            if (account == QLatin1String(r.InvestorID) && code == QLatin1String(r.InstrumentID))
                list.push_back(r);
        }
        return list;
    }
    static int brokerTradedVolume(const QString &account, const QString &code)
    {
        int volume = 0;
        // Sums the volume of every trade record for the pair, across all orders, so a split fill
        // counts in full.
        for (const auto &r : bookRecords<CThostFtdcTradeField>(kTradeKind)) {
            if (account == QLatin1String(r.InvestorID) && code == QLatin1String(r.InstrumentID))
                volume += r.Volume;
        }
        return volume;
    }

    // The library's record has this ask (what the chase reads when it enters again).
    bool askSeen(const QString &code, double ask)
    {
        // Polls until the library's market data for the code holds the expected best ask within
        // 1e-6. It returns false if the quote never arrives or never matches.
        return waitFor([&] {
            const auto *quote = app->gateway()->control().getOneMarketData(code);
            return quote && std::abs(quote->AskPrice1 - ask) < 1e-6;
        });
    }
};

TEST_F(ChaseTerminalTest, APartlyFilledChasedBuyIsEnteredAgainAtTheNewAskForTheRestOnly)
{
    ASSERT_TRUE(logIn());
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const QString account = accountIds()[0];
    const double tick = TEleInstrument::instance().PriceTick(code);
    const auto *now = app->gateway()->control().getOneMarketData(code);
    ASSERT_NE(now, nullptr);
    const double base = now->LastPrice;
    // The arguments are last, bid, bid volume, ask and ask volume, so this sets a one-tick spread
    // around `base` with 10 lots each side.
    ASSERT_TRUE(simSetQuote(code, base, base - tick, 10, base + tick, 10));
    ASSERT_TRUE(askSeen(code, base + tick));

    // A local entry: buy 3 at the ask when the last price reaches `base`, cancel after 1
    // second unfilled and enter again.
    TOrderPanel *orders = panel();
    typeInto(orders->findChild<QWidget *>(QStringLiteral("cmbUsergroup")), account);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("txtEnHeYueCode")), code);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("EdtEnPrice")), priceText(code, base));
    typeInto(orders->findChild<QWidget *>(QStringLiteral("edtEnNumber")), QStringLiteral("3"));
    QTest::mouseClick(orders->findChild<QAbstractButton *>(QStringLiteral("btnEnParked")),
                      Qt::LeftButton);
    TfrmCondition *entry = nullptr;
    ASSERT_TRUE(waitFor([&] {
        entry = window()->findChild<TfrmCondition *>();
        return entry && entry->isVisible();
    }));
    // The listed prices are chosen with the arrow keys, not typed.
    auto *priceBox = entry->findChild<QComboBox *>(QStringLiteral("cmbPrice"));
    priceBox->setFocus();
    // At most four Down presses move the list to the ask entry, and the assertion after the loop
    // catches a list that never reaches it.
    for (int i = 0; i < 4 && priceBox->currentText() != QStringLiteral("卖一价"); ++i)
        QTest::keyClick(priceBox, Qt::Key_Down);
    ASSERT_EQ(priceBox->currentText(), QStringLiteral("卖一价"));
    typeIntoSpin(entry->findChild<QSpinBox *>(QStringLiteral("SedtVolume")), QStringLiteral("3"));
    typeIntoSpin(entry->findChild<QSpinBox *>(QStringLiteral("SedtPoint")), QStringLiteral("1"));
    typeIntoSpin(entry->findChild<QDoubleSpinBox *>(QStringLiteral("edtPrice")),
                 priceText(code, base + tick));
    check(entry->findChild<QCheckBox *>(QStringLiteral("chkIf")));
    typeIntoSpin(entry->findChild<QSpinBox *>(QStringLiteral("SedtTime")), QStringLiteral("1"));
    check(entry->findChild<QCheckBox *>(QStringLiteral("chkRelease")));
    // The entry's own over-price point (1 unless changed) moves every price of the chase.
    const int over = entry->findChild<QSpinBox *>(QStringLiteral("SedtOverpricePoint"))->value();
    QTest::mouseClick(button(entry, QStringLiteral("确定")), Qt::LeftButton);
    // The confirmed entry must show as one row in the parked-order grid before the market moves.
    ASSERT_TRUE(waitFor([&] { return model(GridId::ParkedOrder)->rowCount() == 1; }))
        << prompter.texts().join(QLatin1Char('\n')).toStdString();

    // The trigger: the buy goes out at the ask, where one lot is offered; two rest.
    const double firstAsk = base + 2 * tick;
    // Only 1 lot is offered at `firstAsk`, so the buy of 3 trades 1 and 2 stay working. With
    // `over` 1 the limit price is `base + 3 * tick`.
    ASSERT_TRUE(simSetQuote(code, base + tick, base, 10, firstAsk, 1));
    ASSERT_TRUE(waitFor([&] { return brokerTradedVolume(account, code) == 1; }));
    ASSERT_EQ(brokerOrders(account, code).size(), 1u);
    EXPECT_DOUBLE_EQ(brokerOrders(account, code)[0].LimitPrice, firstAsk + over * tick);

    // The market moves away; after the wait the chase cancels and buys at the new ask.
    const double newAsk = base + 4 * tick;
    // The ask moves to `base + 4 * tick` with 10 lots. After the 1-second wait the chase cancels
    // the working order and re-enters the remaining 2 lots at `newAsk + over * tick`, for example
    // `base + 5 * tick` with `over` 1.
    ASSERT_TRUE(simSetQuote(code, base + 3 * tick, firstAsk, 10, newAsk, 10));
    ASSERT_TRUE(waitFor([&] { return brokerTradedVolume(account, code) >= 3; }));
    // A further wait: no second re-entry, no extra volume.
    QTest::qWait(1500);

    // The broker must hold exactly two orders: the first, which the test counts as cancelled
    // (status '5') after trading 1 lot, and one re-entry for 2 lots, counted as filled (status
    // '0'). The total traded volume is 3, and no third order appears after the extra wait.
    const std::vector<CThostFtdcOrderField> sent = brokerOrders(account, code);
    ASSERT_EQ(sent.size(), 2u);
    int cancelled = 0;
    int filled = 0;
    for (const CThostFtdcOrderField &order : sent) {
        if (order.OrderStatus == '5') {
            ++cancelled;
            EXPECT_DOUBLE_EQ(order.LimitPrice, firstAsk + over * tick);
            EXPECT_EQ(order.VolumeTraded, 1);
        } else if (order.OrderStatus == '0') {
            ++filled;
            EXPECT_DOUBLE_EQ(order.LimitPrice, newAsk + over * tick);
            EXPECT_EQ(order.VolumeTotalOriginal, 2);
        }
    }
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(brokerTradedVolume(account, code), 3);
}

TEST_F(ChaseTerminalTest, AnOverPriceEntryMadeInItsDialogMovesTheQuoteClickPrice)
{
    ASSERT_TRUE(logIn());
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    const auto *now = app->gateway()->control().getOneMarketData(code);
    ASSERT_NE(now, nullptr);
    ASSERT_TRUE(
        simSetQuote(code, now->LastPrice, now->LastPrice - tick, 10, now->LastPrice + tick, 10));
    ASSERT_TRUE(askSeen(code, now->LastPrice + tick));
    auto *price = panel()->findChild<QLineEdit *>(QStringLiteral("EdtEnPrice"));
    ASSERT_TRUE(clickQuote(code));
    // The price the quote click put into the panel before any over-price entry exists.
    const double before = price->text().toDouble();
    ASSERT_GT(before, 0.0);

    // 系统设置 → 品种超价设置: the product, both directions, 2 ticks, "点击行情填写下单板".
    QAction *item = window()->findChild<QAction *>(QStringLiteral("mnuSetOverPrice"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // The handler is registered before the menu is clicked, so it runs on the dialog the menu item
    // opens, fills it in, submits it and closes it with OK.
    bool done = false;
    onNextDialog([&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("品种超价设置"));
        typeInto(dialog->findChild<QWidget *>(QStringLiteral("edtProduct")),
                 TEleInstrument::instance().ProductOf(code));
        typeInto(dialog->findChild<QWidget *>(QStringLiteral("edtOverPrice")), QStringLiteral("2"));
        auto *range = dialog->findChild<QComboBox *>(QStringLiteral("cbbRange"));
        range->setFocus();
        // Three Down presses pick the range whose text the grid shows in column 3 after the
        // submit.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(range, Qt::Key_Down);
        QTest::mouseClick(button(dialog, QStringLiteral("提交")), Qt::LeftButton);
        auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("gridOverPrice"));
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("点击行情填写下单板"));
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
        done = true;
    });
    // The menu that holds the action is found, and then the menu bar and the item are clicked with
    // the mouse, as a user would.
    QMenu *menu = nullptr;
    for (QMenu *candidate : window()->findChildren<QMenu *>()) {
        if (candidate->actions().contains(item))
            menu = candidate;
    }
    ASSERT_NE(menu, nullptr);
    QMenuBar *bar = window()->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->actions().contains(menu->menuAction()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(prompter.shown(ScriptedPrompter::Kind::Error).isEmpty());

    ASSERT_TRUE(clickQuote(code));
    // The second click must move the panel price by two ticks, in either direction, within a tenth
    // of a tick.
    EXPECT_NEAR(std::abs(price->text().toDouble() - before), 2 * tick, tick / 10);
}

TEST_F(ChaseTerminalTest, TheBatchWindowChasesItsWorkingOrderToAFill)
{
    // The order confirmation is off and the batch order window is turned on in the configuration
    // before logging in.
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\n[OperConfig]\norderBatchActive=1\n");
    ASSERT_TRUE(logIn());
    const QString account = accountIds()[0];
    const QString cu = simInstrument("cu");
    const double tick = TEleInstrument::instance().PriceTick(cu);
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    ASSERT_TRUE(simIdle());
    // The buy rests 2 ticks under the 75010 ask, so it stays unfilled and appears in the batch
    // grid.
    const double resting = 75010 - 2 * tick;
    sendPanelOrder(account, cu, priceText(cu, resting), QStringLiteral("2"));

    auto *batch = window()->findChild<TfrmBatchOrderProcess *>();
    ASSERT_NE(batch, nullptr);
    raiseDockTab(QStringLiteral("挂单处理"));
    QTableWidget *grid = batch->grid();
    const auto cell = [grid](int column) {
        return grid->item(0, column) ? grid->item(0, column)->text() : QString();
    };
    // Column 5 holds the order status. The test waits for a single row whose status is the
    // unfilled text, then checks the account, instrument and price columns.
    ASSERT_TRUE(waitFor([&] { return grid->rowCount() == 1 && cell(5) == "未成交"; }))
        << grid->rowCount() << " " << cell(5).toStdString();
    EXPECT_EQ(cell(0), account);
    EXPECT_EQ(cell(1), cu);
    EXPECT_FALSE(cell(2).isEmpty());

    // Two ticks up from the resting price: the re-entry meets the ask.
    typeIntoSpin(batch->chaseTicks(), QStringLiteral("2"));
    QTest::mouseClick(button(batch, QStringLiteral("对所有挂单进行追单")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return brokerTradedVolume(account, cu) == 2; }));
    // The last working order filled: the batch is over.
    EXPECT_TRUE(waitFor([&] { return grid->rowCount() == 0; }));
    ASSERT_TRUE(simIdle());
    // The broker must show exactly two orders, the resting one and its re-entry, with 2 lots
    // traded in total and no error shown.
    const auto sent = brokerOrders(account, cu);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(brokerTradedVolume(account, cu), 2);
    EXPECT_TRUE(prompter.shown(ScriptedPrompter::Kind::Error).isEmpty());
}

} // namespace
