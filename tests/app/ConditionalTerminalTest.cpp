// Conditional orders in the running terminal against the simulated broker: entries made from
// the order panel's "条件预埋" button, fired by ticks or mirrored from the broker.
#include "support/TerminalFixture.h"

#include "conditional/ui/TfrmCondition.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmNoticeShow.h"
#include "gateway/Gateway.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <chrono>
#include <thread>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

class ConditionalTerminalTest : public TerminalFixture
{
protected:
    // Fills the panel and presses "条件预埋"; returns the entry window.
    TfrmCondition *openEntryWindow(const QString &instrument, const QString &price)
    {
        TOrderPanel *orders = panel();
        // The first of the fixture's accounts is used here, and ordersOf in the trigger tests
        // counts orders of that same account.
        typeInto(orders->findChild<QWidget *>(QStringLiteral("cmbUsergroup")), accountIds()[0]);
        typeInto(orders->findChild<QWidget *>(QStringLiteral("txtEnHeYueCode")), instrument);
        typeInto(orders->findChild<QWidget *>(QStringLiteral("EdtEnPrice")), price);
        typeInto(orders->findChild<QWidget *>(QStringLiteral("edtEnNumber")), QStringLiteral("1"));
        // The btnEnParked button opens the TfrmCondition entry window filled from the panel's
        // instrument and price.
        QTest::mouseClick(orders->findChild<QAbstractButton *>(QStringLiteral("btnEnParked")),
                          Qt::LeftButton);
        TfrmCondition *entry = nullptr;
        // The wait's result is not checked here; callers test only for null, so a window that is
        // found but stays hidden is still returned.
        waitFor([&] {
            entry = window()->findChild<TfrmCondition *>();
            return entry && entry->isVisible();
        });
        return entry;
    }

    // The broker has handed out everything; events are handled meanwhile.
    static bool settled()
    {
        // The broker must stay idle for 5 (as simIdle takes it) within a 10 s limit; waitFor keeps
        // handling events meanwhile, so the terminal takes what the broker handed over.
        return waitFor([] { return simIdle(5); }, 10000);
    }

    // Moves the combo's current index down by key presses from wherever it stands. The result
    // therefore depends on the starting index, and downs of 0 only gives the combo focus.
    static void pick(QComboBox *combo, int downs)
    {
        combo->setFocus();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    int ordersOf(const QString &account) const
    {
        int rows = 0;
        // Counts shown WeiTuo rows whose account cell equals the account, each match adding 1. An
        // order counts only once the grid shows it.
        for (int row = 0; row < view(GridId::WeiTuo)->model()->rowCount(); ++row)
            rows += shownText(GridId::WeiTuo, row, u"colOrderUserID") == account;
        return rows;
    }

    QString parkedCell(int record, QStringView column) const
    {
        // Reads the ParkedOrder model by record index through GetCell, not through the view's
        // sorted rows.
        return GetCell(model(GridId::ParkedOrder), record, column).toString();
    }
};

// With three consecutive ticks required, two ticks at or above the trigger leave the entry armed,
// the third sends exactly one order, and a fourth sends none.
TEST_F(ConditionalTerminalTest, ALocalLastPriceEntrySendsOneOrderOnTheThirdQualifyingTick)
{
    ASSERT_TRUE(logIn());
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    const auto *now = app->gateway()->control().getOneMarketData(code);
    ASSERT_NE(now, nullptr);
    const double base = now->LastPrice;
    // The trigger is five ticks above the last price; for example, with a last price of 75000 and
    // a tick of 10, the trigger is 75050.
    const double trigger = base + 5 * tick;
    const auto text = [&](double price) {
        return TEleInstrument::instance().FormatInstrumentPrice(code, price);
    };

    TfrmCondition *entry = openEntryWindow(code, text(base));
    ASSERT_NE(entry, nullptr);
    // The order's own price sits ten ticks above the trigger (75150 in the example), so it is
    // distinct from the trigger value typed into edtPrice.
    typeInto(entry->findChild<QWidget *>(QStringLiteral("cmbPrice")), text(trigger + 10 * tick));
    typeIntoSpin(entry->findChild<QSpinBox *>(QStringLiteral("SedtPoint")), QStringLiteral("3"));
    typeIntoSpin(entry->findChild<QDoubleSpinBox *>(QStringLiteral("edtPrice")), text(trigger));
    QTest::mouseClick(button(entry, QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model(GridId::ParkedOrder)->rowCount() == 1; }));
    EXPECT_EQ(parkedCell(0, u"colParkedOrderStatus"), QStringLiteral("未触发"));
    EXPECT_EQ(parkedCell(0, u"colParkedOrderTrigger"),
              QStringLiteral("最新价 连续3笔 >= ") + text(trigger));

    const QString account = accountIds()[0];
    const int before = ordersOf(account);
    for (int i = 0; i < 2; ++i) {
        // Ticks at trigger and trigger + tick (75050 and 75060 in the example) both qualify, but
        // that is only two in a row, so the status must stay 未触发.
        ASSERT_TRUE(simSetQuote(code, trigger + i * tick, trigger - tick, 10, trigger + tick, 10));
        ASSERT_TRUE(settled());
        EXPECT_EQ(parkedCell(0, u"colParkedOrderStatus"), QStringLiteral("未触发"));
    }
    // The third qualifying tick (75070) completes the count.
    ASSERT_TRUE(simSetQuote(code, trigger + 2 * tick, trigger + tick, 10, trigger + 3 * tick, 10));
    ASSERT_TRUE(waitFor([&] { return parkedCell(0, u"colParkedOrderStatus") == "已触发"; }));
    ASSERT_TRUE(waitFor([&] { return ordersOf(account) == before + 1; }));
    // A fourth tick that still qualifies must not add a second order, so the entry fires once.
    ASSERT_TRUE(simSetQuote(code, trigger + 3 * tick, trigger + tick, 10, trigger + 3 * tick, 10));
    ASSERT_TRUE(settled());
    EXPECT_EQ(ordersOf(account), before + 1);
}

// A busy screen delays no stop: while a slot holds the GUI thread for up to 500 ms, the tick
// reaches the armed entry on the core tick thread and its order reaches the broker.
TEST_F(ConditionalTerminalTest, ALocalEntryFiresWhileASlotHoldsTheGuiThread)
{
    ASSERT_TRUE(logIn());
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    // The trigger is taken from the market book's last price, which is waited on until it is
    // positive, not from the gateway's snapshot.
    ASSERT_TRUE(waitFor([&] { return app->market()->book().lastPrice(code) > 0; }));
    const double trigger = app->market()->book().lastPrice(code) + 5 * tick;
    const auto text = [&](double price) {
        return TEleInstrument::instance().FormatInstrumentPrice(code, price);
    };
    TfrmCondition *entry = openEntryWindow(code, text(trigger));
    ASSERT_NE(entry, nullptr);
    typeInto(entry->findChild<QWidget *>(QStringLiteral("cmbPrice")), text(trigger + 10 * tick));
    // A single qualifying tick is enough, so the one tick set inside the slot should fire the
    // entry.
    typeIntoSpin(entry->findChild<QSpinBox *>(QStringLiteral("SedtPoint")), QStringLiteral("1"));
    typeIntoSpin(entry->findChild<QDoubleSpinBox *>(QStringLiteral("edtPrice")), text(trigger));
    QTest::mouseClick(button(entry, QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model(GridId::ParkedOrder)->rowCount() == 1; }));
    // Settling before the hold keeps earlier broker deliveries from landing during it.
    ASSERT_TRUE(settled());

    const QByteArray account = accountIds()[0].toLatin1();
    const QByteArray instrument = code.toLatin1();
    // Counts the simulated broker's own order records for this account and instrument, comparing
    // the QByteArray with the record's char fields. This can be read while the GUI thread is
    // blocked, unlike the grids.
    const auto brokerOrders = [&] {
        int orders = 0;
        for (const auto &order : bookRecords<CThostFtdcOrderField>(kOrderKind))
            orders += account == order.InvestorID && instrument == order.InstrumentID;
        return orders;
    };
    const int before = brokerOrders();
    bool held = false;
    bool firedWhileHeld = false;
    // A zero-delay single shot queued on the main window runs the lambda on the GUI thread, which
    // the lambda then holds until the order shows up or 500 ms pass.
    QTimer::singleShot(0, window(), [&] {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(500);
        // If setting the quote fails, the polling loop is skipped, so firedWhileHeld stays false
        // and the check below fails.
        if (simSetQuote(code, trigger, trigger - tick, 10, trigger + tick, 10)) {
            // the slot handles no event: only the broker's book is read meanwhile
            while (!firedWhileHeld && Clock::now() < end) {
                firedWhileHeld = brokerOrders() > before;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        // held is set on every path so the outer wait ends even when no order came.
        held = true;
    });
    ASSERT_TRUE(waitFor([&] { return held; }));
    EXPECT_TRUE(firedWhileHeld) << "the armed entry waited for the GUI thread";
    // The grid's status can change only after the slot has returned and the GUI thread handles
    // events again.
    EXPECT_TRUE(waitFor([&] { return parkedCell(0, u"colParkedOrderStatus") == "已触发"; }));
    EXPECT_EQ(brokerOrders(), before + 1);
}

TEST_F(ConditionalTerminalTest, AServerBidEntryIsMirroredUntilTheBrokerTriggersIt)
{
    ASSERT_TRUE(logIn());
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    const auto *now = app->gateway()->control().getOneMarketData(code);
    ASSERT_NE(now, nullptr);
    const double base = now->LastPrice;
    // The bid starts one tick below base, which is under the trigger, so the server entry is not
    // met when it is placed.
    ASSERT_TRUE(simSetQuote(code, base, base - tick, 10, base + tick, 10));
    ASSERT_TRUE(settled());
    const double trigger = base + 5 * tick;
    const auto text = [&](double price) {
        return TEleInstrument::instance().FormatInstrumentPrice(code, price);
    };

    TfrmCondition *entry = openEntryWindow(code, text(trigger + 10 * tick));
    ASSERT_NE(entry, nullptr);
    // One step down from the combo's starting index selects 服务器 (server-side).
    pick(entry->findChild<QComboBox *>(QStringLiteral("cmbOrderStyle")), 1); // 服务器
    pick(entry->findChild<QComboBox *>(QStringLiteral("cmbPriceType")), 1);  // 买一价
    typeIntoSpin(entry->findChild<QDoubleSpinBox *>(QStringLiteral("edtPrice")), text(trigger));
    QTest::mouseClick(button(entry, QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model(GridId::ParkedOrder)->rowCount() == 1; }))
        << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(parkedCell(0, u"colParkedOrderStatus"), QStringLiteral("未触发"));
    EXPECT_EQ(parkedCell(0, u"colParkedOrderTradeType"), QStringLiteral("条件单(服务器)"));
    // This trigger text formats the price with two decimals and no space after >=; for example, a
    // trigger of 75050 reads "买一价 >=75050.00".
    EXPECT_EQ(parkedCell(0, u"colParkedOrderTrigger"),
              QStringLiteral("买一价 >=") + QString::number(trigger, 'f', 2));

    // The bid now equals the trigger, which meets >= and lets the broker trigger the entry.
    ASSERT_TRUE(simSetQuote(code, trigger, trigger, 10, trigger + tick, 10));
    EXPECT_TRUE(waitFor([&] { return parkedCell(0, u"colParkedOrderStatus") == "已触发"; }));
    // The mirrored status change updates the existing row instead of adding a second one.
    EXPECT_EQ(model(GridId::ParkedOrder)->rowCount(), 1);
}

TEST_F(ConditionalTerminalTest, ATimeTypedAfterAClickOnTheHourIsTakenWhole)
{
    ASSERT_TRUE(logIn());
    // the login notice first, as the operator does: it would keep the keys
    TfrmNoticeShow *notice = nullptr;
    // The login notice is confirmed first, since the test's comment says it would otherwise take
    // the typed keys.
    ASSERT_TRUE(waitFor([&] {
        notice = window()->findChild<TfrmNoticeShow *>();
        return notice && notice->isVisible();
    }));
    QTest::mouseClick(button(notice, QStringLiteral("确认")), Qt::LeftButton);
    const QString code = boardInstrument();
    ASSERT_FALSE(code.isEmpty());
    const auto *now = app->gateway()->control().getOneMarketData(code);
    ASSERT_NE(now, nullptr);
    TfrmCondition *entry = openEntryWindow(
        code, TEleInstrument::instance().FormatInstrumentPrice(code, now->LastPrice));
    ASSERT_NE(entry, nullptr);
    auto *byTime = entry->findChild<QRadioButton *>(QStringLiteral("RdoTime"));
    // The click at x = 6 lands near the radio button's left edge, by the indicator, at half its
    // height.
    QTest::mouseClick(byTime, Qt::LeftButton, {}, QPoint(6, byTime->height() / 2));
    auto *time = entry->findChild<QTimeEdit *>(QStringLiteral("tmdTime"));
    ASSERT_TRUE(time->isEnabled());
    entry->activateWindow();
    // Key clicks go to the focus widget, so the entry window must be active before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    // a click on the hour digits, no select-all: the operator types over what is there
    QLineEdit *edit = time->findChild<QLineEdit *>();
    // The click at an eighth of the editor's width lands in the hour section without selecting
    // all, so the typed text must overwrite the existing time.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 8, edit->height() / 2));
    ASSERT_TRUE(time->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("14:35:20"));
    // The whole typed time must be taken, with each section filled in turn, not only part of it.
    EXPECT_EQ(time->time(), QTime(14, 35, 20)) << time->text().toStdString();
    // A screenshot of the entry window is saved under the given name.
    saveShot(entry, QStringLiteral("condition-entry-time"));
    QTest::mouseClick(button(entry, QStringLiteral("确定")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model(GridId::ParkedOrder)->rowCount() == 1; }));
    EXPECT_EQ(parkedCell(0, u"colParkedOrderTrigger"), QStringLiteral("时间达到 14:35:20"));
}

} // namespace
