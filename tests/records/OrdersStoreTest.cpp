/*
 * Tests TEleWeiTuo, which turns order records into an order grid and a pending grid and reports
 * status lines, notices and cancel callbacks through RecordContext hooks. Each record enters
 * through OnOrder followed by FlushMessages, as deliver does. Grid changes wait for ApplyOrders
 * and ApplyPending, and FlushBatchWindow closes the batch, so tests call applyBatch after the
 * records they group. Rows are keyed by OrderKey. Messages stay silent for replayed orders until
 * one arrives from the account's own front and session, which sets context.ownSession.
 */
#include "RecordsTestSupport.h"

#include "market/grid/GridCatalog.h"
#include "records/RecordContext.h"
#include "records/TEleWeiTuo.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::Delivery;
using test::put;
using test::text;

// The fake account's front and session; records that carry both are the terminal's own orders, and
// records with another session are replays.
constexpr int kFront = 3;
constexpr int kSession = 700;

// One showEventStatus call: the text and its error flag.
struct StatusLine
{
    QString text;
    bool error;
};

// One store with both grids and every hook recorded.
class OrdersStoreTest : public ::testing::Test
{
protected:
    // Every hook records its calls. showEventStatus also requires each status to be logged, and
    // noticeWanted accepts every kind, so notices can be checked without NoticeSwitches.
    OrdersStoreTest()
        : orders(GridCatalog::columns(GridId::WeiTuo)),
          pending(GridCatalog::columns(GridId::GuaDan)), context(&accounts, &instruments),
          store(context)
    {
        accounts.add(QStringLiteral("8001"), kFront, kSession, QStringLiteral("张三"));
        test::addInstrument(instruments, "IF2501", "CFFEX", 0.2);
        store.bindModels(&orders, &pending);
        RecordHooks &hooks = context.hooks();
        hooks.showEventStatus = [this](const QString &t, bool error, bool log) {
            EXPECT_TRUE(log);
            lines.push_back({t, error});
        };
        hooks.noticeWanted = [](EventNoticeQueue::Kind) { return true; };
        hooks.queueNotice = [this](const EventNoticeQueue::Entry &n) { notices.push_back(n); };
        hooks.clearPositionCancelConfirmed = [this](const QString &k) { clearSteps.append(k); };
        hooks.backhandCancelConfirmed = [this](const QString &k) { backhandSteps.append(k); };
        hooks.modifyCancelConfirmed = [this](const QString &k) { modifySteps.append(k); };
        hooks.cancelRefused = [this](const QString &k, const QString &reason) {
            refusals.append(k + QLatin1Char('|') + reason);
        };
        hooks.serverConditionalOrder = [this](const QString &, const CThostFtdcOrderField &) {
            ++conditional;
        };
    }

    // A 5-lot IF2501 order at 3520.4 for account 8001. Status, system number, front and session
    // vary by test, and sysId keeps any leading blanks as passed.
    static CThostFtdcOrderField order(const char *ref, char status, const char *sysId,
                                      int front = kFront, int session = kSession)
    {
        CThostFtdcOrderField o{};
        put(o.InvestorID, "8001");
        put(o.InstrumentID, "IF2501");
        put(o.OrderRef, ref);
        put(o.UserID, "op1");
        put(o.ExchangeID, "CFFEX");
        put(o.OrderSysID, sysId);
        put(o.InsertTime, "09:30:00");
        put(o.StatusMsg, "全部成交报单已提交");
        put(o.ProductID, "IF");
        o.OrderPriceType = '2';
        o.Direction = '0';
        o.CombOffsetFlag[0] = '0';
        o.CombHedgeFlag[0] = '1';
        o.LimitPrice = 3520.4;
        o.VolumeTotalOriginal = 5;
        o.VolumeTotal = 5;
        o.ContingentCondition = '1';
        o.OrderStatus = status;
        o.FrontID = front;
        o.SessionID = session;
        o.SequenceNo = 1;
        return o;
    }

    // One record as the worker hands it: take, then the per-record finishing step.
    void deliver(const CThostFtdcOrderField &o)
    {
        Delivery<CThostFtdcOrderField> d(o);
        store.OnOrder(d.env(), QStringLiteral("8001"));
        store.FlushMessages();
    }
    // Applies both grids before the batch window is closed.
    void applyBatch()
    {
        store.ApplyOrders();
        store.ApplyPending();
        store.FlushBatchWindow();
    }

    test::FakeAccounts accounts;
    TEleInstrument instruments;
    RecordTableModel orders;
    RecordTableModel pending;
    RecordContext context;
    TEleWeiTuo store;
    std::vector<StatusLine> lines;
    std::vector<EventNoticeQueue::Entry> notices;
    QStringList clearSteps;
    QStringList backhandSteps;
    QStringList modifySteps;
    QStringList refusals;
    int conditional = 0;
};

// Records from session 500 fill the order grid with all three and the pending grid with only the
// status '3' order, and produce no line or notice. The pending grid shows the system number
// trimmed and keeps the padded original in a separate column.
TEST_F(OrdersStoreTest, LoginReplayFillsBothGridsSilentlyUntilOwnOrderArrives)
{
    // The day's orders of an earlier session, replayed at login: one filled, one working.
    deliver(order("1", '0', "  1001", kFront, 500));
    deliver(order("2", '3', "  1002", kFront, 500));
    CThostFtdcOrderField cancelled = order("3", '5', "  1003", kFront, 500);
    deliver(cancelled);
    applyBatch();

    EXPECT_EQ(orders.rowCount(), 3);
    ASSERT_EQ(pending.rowCount(), 1);
    EXPECT_EQ(text(pending, 0, u"ColGuaDanSysID"), QStringLiteral("1002"));
    EXPECT_EQ(text(pending, 0, u"colGuaDanOrderSysIDOrg"), QStringLiteral("  1002"));
    EXPECT_EQ(text(pending, 0, u"colNotTradeName"), QStringLiteral("张三"));
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(context.ownSession());

    // The terminal's own order switches the messages on.
    deliver(order("9", '3', "  1009"));
    applyBatch();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              QStringLiteral("8001 下单成功: IF2501 买    开仓 数量5手 价格3520.40"));
    EXPECT_FALSE(lines[0].error);
    EXPECT_TRUE(context.ownSession());
    EXPECT_EQ(pending.rowCount(), 2);
}

// One order reference passes through four statuses and keeps a single order row. The pending row
// appears once there is a system number and leaves at the cancel. Only the acceptance and the
// cancel give lines and notices, and the cancel line carries the error flag.
TEST_F(OrdersStoreTest, AcceptedPartlyTradedCancelledKeepsOneRowAndTwoMessages)
{
    deliver(order("7", 'a', ""));
    applyBatch();
    ASSERT_EQ(orders.rowCount(), 1);
    EXPECT_EQ(text(orders, 0, u"colWeiTuoStatusMsg"),
              QStringLiteral("报单已提交,等待交易所响应..."));
    // While there is no system number, the status cell is empty and no pending row exists.
    EXPECT_EQ(text(orders, 0, u"colWeiTuoOrderStatus"), QString());
    EXPECT_EQ(pending.rowCount(), 0);

    deliver(order("7", '3', "  2001"));
    applyBatch();
    EXPECT_EQ(orders.rowCount(), 1);
    ASSERT_EQ(pending.rowCount(), 1);
    EXPECT_EQ(text(orders, 0, u"colWeiTuoOrderStatus"), QStringLiteral("未成交"));
    // The displayed price has separators and three decimals.
    EXPECT_EQ(test::shown(pending, 0, u"colGuaDanPrice"), QStringLiteral("3,520.400"));

    CThostFtdcOrderField partly = order("7", '1', "  2001");
    partly.VolumeTraded = 2;
    partly.VolumeTotal = 3;
    deliver(partly);
    applyBatch();
    EXPECT_EQ(orders.rowCount(), 1);
    ASSERT_EQ(pending.rowCount(), 1);
    // The pending grid's traded count follows VolumeTraded, and the order grid's remaining count
    // follows VolumeTotal, 3.
    EXPECT_EQ(test::cell(pending, 0, u"colNotTradeTradeNumber").toInt(), 2);
    EXPECT_EQ(test::cell(orders, 0, u"colWeiTuoNumberTotal").toInt(), 3);

    CThostFtdcOrderField cancelled = order("7", '5', "  2001");
    cancelled.VolumeTraded = 2;
    put(cancelled.CancelTime, "09:31:00");
    deliver(cancelled);
    applyBatch();
    EXPECT_EQ(orders.rowCount(), 1);
    EXPECT_EQ(pending.rowCount(), 0);
    EXPECT_EQ(text(orders, 0, u"colWeiTuoOrderStatus"), QStringLiteral("撤单"));
    EXPECT_EQ(text(orders, 0, u"cxViewWeiTuoColumn4"), QStringLiteral("09:31:00"));

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].text.startsWith(QStringLiteral("8001 下单成功: IF2501")));
    EXPECT_FALSE(lines[0].error);
    EXPECT_TRUE(lines[1].text.startsWith(QStringLiteral("8001 撤单成功: IF2501")));
    EXPECT_TRUE(lines[1].error);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, EventNoticeQueue::OrderAccepted);
    EXPECT_EQ(notices[1].kind, EventNoticeQueue::OrderCancelled);
    // The notice carries the trimmed system number and the record's volume of 5.
    EXPECT_EQ(notices[1].orderSysId, QStringLiteral("2001"));
    EXPECT_EQ(notices[1].volume, 5);
}

// The same cancel record is delivered three times, twice in one batch, yet each cancel hook and
// the cancel line fire once. The key is account, trimmed system number and exchange: 8001 + 3001 +
// CFFEX.
TEST_F(OrdersStoreTest, CancelDeliveredTwiceCountsOnce)
{
    deliver(order("4", '3', "  3001"));
    applyBatch();
    deliver(order("4", '5', "  3001"));
    deliver(order("4", '5', "  3001"));
    applyBatch();
    deliver(order("4", '5', "  3001"));
    applyBatch();

    EXPECT_EQ(clearSteps, QStringList{QStringLiteral("80013001CFFEX")});
    EXPECT_EQ(backhandSteps, clearSteps);
    EXPECT_EQ(modifySteps, clearSteps);
    int cancelMessages = 0;
    for (const StatusLine &line : lines)
        cancelMessages += line.text.contains(QStringLiteral("撤单成功:")) ? 1 : 0;
    EXPECT_EQ(cancelMessages, 1);
    EXPECT_EQ(orders.rowCount(), 1);
    EXPECT_EQ(pending.rowCount(), 0);
}

// A status '5' record with no system number, on the own session, shows its StatusMsg after the
// account as an error line. It adds only an order row and calls no cancel hook.
TEST_F(OrdersStoreTest, RejectedOrderWithoutSystemNumberNeverReachesPendingGrid)
{
    context.setOwnSession();
    CThostFtdcOrderField rejected = order("5", '5', "");
    put(rejected.StatusMsg, "资金不足");
    deliver(rejected);
    applyBatch();

    EXPECT_EQ(orders.rowCount(), 1);
    EXPECT_EQ(pending.rowCount(), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("8001 资金不足"));
    EXPECT_TRUE(lines[0].error);
    EXPECT_TRUE(clearSteps.isEmpty());
}

// Two records of a new order in one batch merge into one row that carries the later status and
// traded volume.
TEST_F(OrdersStoreTest, TwoRecordsOfOneNewOrderInOneBatchGiveOneRow)
{
    deliver(order("6", '3', "  4001"));
    CThostFtdcOrderField later = order("6", '1', "  4001");
    later.VolumeTraded = 1;
    deliver(later);
    applyBatch();

    ASSERT_EQ(orders.rowCount(), 1);
    ASSERT_EQ(pending.rowCount(), 1);
    EXPECT_EQ(text(orders, 0, u"colWeiTuoOrderStatus"), QStringLiteral("部分成交"));
    EXPECT_EQ(test::cell(pending, 0, u"colNotTradeTradeNumber").toInt(), 1);
}

// ContingentCondition '5' sends the record to serverConditionalOrder instead of the grids, and a
// record for 9999, an account not in the list, is dropped.
TEST_F(OrdersStoreTest, ServerConditionalOrdersAndUnknownAccountsStayOutOfTheGrids)
{
    CThostFtdcOrderField conditionalOrder = order("8", '3', "  5001");
    conditionalOrder.ContingentCondition = '5';
    deliver(conditionalOrder);
    Delivery<CThostFtdcOrderField> stranger(order("9", '3', "  5002"));
    store.OnOrder(stranger.env(), QStringLiteral("9999"));
    applyBatch();

    EXPECT_EQ(conditional, 1);
    EXPECT_EQ(orders.rowCount(), 0);
    EXPECT_EQ(pending.rowCount(), 0);
}

TEST_F(OrdersStoreTest, OldestAndNewestPendingRows)
{
    // An empty pending grid gives -1.
    EXPECT_EQ(store.OldestPendingRow(), -1);
    const struct
    {
        const char *ref;
        const char *time;
        int sequence;
    } rows[] = {{"11", "09:30:01", 7},
                {"12", "09:30:05", 2},
                {"13", "09:30:01", 7},
                {"14", "09:31:00", 1},
                {"15", "09:31:00", 1}};
    // n numbers the system ids from 6000 to 6004, so each record becomes its own pending row.
    int n = 0;
    for (const auto &r : rows) {
        CThostFtdcOrderField o = order(r.ref, '3', QByteArray::number(6000 + n++).constData());
        put(o.InsertTime, r.time);
        o.SequenceNo = r.sequence;
        deliver(o);
    }
    applyBatch();
    ASSERT_EQ(pending.rowCount(), 5);
    // The grid shows 15, 14, 13, 12, 11 from the top. Ties: the oldest goes to the later shown
    // row (11, table row 0), the newest stays with the earlier one (15, table row 4).
    EXPECT_EQ(store.OldestPendingRow(), 0);
    EXPECT_EQ(store.NewestPendingRow(), 4);
}

// An error envelope with no record puts a cancel-failed label and the library text after the
// account, and calls no cancelRefused.
TEST_F(OrdersStoreTest, FailedCancelShowsTheLibraryText)
{
    MessageEnvelope refused = test::errorEnvelope("报单已全部成交");
    store.OnOrderActionError(&refused, QStringLiteral("8001"));
    store.FlushMessages();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("8001 撤单失败: 报单已全部成交"));
    EXPECT_TRUE(lines[0].error);
    EXPECT_TRUE(refusals.isEmpty()); // no record: no order to name
}

// A refused cancel names its order by the same key a confirmation would, so a modify waiting
// for it stops; the reason is the text the status line shows.
TEST_F(OrdersStoreTest, RefusedCancelReachesTheModifyByItsCancelKey)
{
    // The refusal key is built like a confirmation key: 8001 + 3001 + CFFEX, with the padded
    // system number trimmed.
    CThostFtdcOrderActionField action{};
    put(action.InvestorID, "8001");
    put(action.ExchangeID, "CFFEX");
    put(action.OrderSysID, "  3001");
    put(action.StatusMsg, "报单已全部成交");
    action.FrontID = kFront;
    action.SessionID = kSession;
    Delivery<CThostFtdcOrderActionField> refused(action);
    refused.envelope.ErrorID = 26; // a positive code still carries the record
    // The envelope's ErrorMsg, not the record's StatusMsg, becomes both the refusal reason and the
    // status text.
    GbkText::write(refused.envelope.ErrorMsg, QStringLiteral("报单已全部成交或已撤销"));
    store.OnOrderActionError(refused.env(), QStringLiteral("8001"));
    store.FlushMessages();

    EXPECT_EQ(refusals, QStringList{QStringLiteral("80013001CFFEX|报单已全部成交或已撤销")});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("8001 撤单失败: 报单已全部成交或已撤销"));
    // A refusal calls cancelRefused and never modifyCancelConfirmed.
    EXPECT_TRUE(modifySteps.isEmpty());
}

// Each grid row's key equals the OrderKey of the record it came from. References in GBK or padded
// with blanks, a negative front and a maximum-int session all give distinct keys. The repeated
// last case adds no row, which leaves 5.
TEST_F(OrdersStoreTest, RowKeysAreTheOrderKeysOfTheirFields)
{
    // Plain, GBK and blank-padded references, other sessions, and the same order twice.
    struct Case
    {
        const char *ref;
        int front;
        int session;
    };
    const Case cases[] = {{"1", kFront, kSession},    {"报1", kFront, kSession},
                          {" 12 ", kFront, kSession}, {"1", -4, 0},
                          {"1", kFront, 2147483647},  {"1", kFront, kSession}};
    QStringList expected;
    for (const Case &c : cases) {
        const CThostFtdcOrderField o = order(c.ref, '3', "  1001", c.front, c.session);
        deliver(o);
        const QString key = TEleWeiTuo::OrderKey(QStringLiteral("8001"), o);
        // A key is listed once, matching the single row a repeated order gets.
        if (!expected.contains(key))
            expected.append(key);
    }
    applyBatch();

    QStringList keys;
    for (int row = 0; row < orders.rowCount(); ++row)
        keys.append(orders.keyOfRow(row));
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(orders.rowCount(), 5);
}

} // namespace
} // namespace velmora
