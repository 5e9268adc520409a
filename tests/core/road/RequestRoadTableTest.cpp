// Every origin of a request, driven through the real engine and jobs against the fake library:
// unlocked it reaches the library once and the audit trail has its path; locked it reaches the
// library only when it was armed before; an insert over the maximum of lots reaches nothing
// and the event line says why.
#include "../../orders/OrderTestRig.h"

#include "addition/AdditionCommands.h"
#include "addition/TadditionImpl.h"
#include "config/BaseConfig.h"
#include "market/DataDictionary.h"
#include "orders/BatchOrderBook.h"
#include "orders/TReOrderManager.h"
#include "orders/cancel/TBackHand.h"
#include "orders/cancel/TCancelOrder.h"
#include "orders/cancel/TClearPosition.h"
#include "orders/cancel/TModifyOrder.h"
#include "support/CancelHostDouble.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace velmora;
using namespace velmora::test;

namespace {

// Six lots is the default volume, the figure set for account A and the size of every order; the
// limit check sets the maximum to 5 so that each order goes over it.
constexpr int kVolume = 6;

// The engine, the cancel jobs, the chase manager, the batch book and the plug-in host over one
// request road; every event line into one list. Questions are answered yes.
struct TableRig
{
    // Members are built in the order they are declared, so rig, cancelSettings, cancelHost and
    // cancelContext exist before engine and the cancel jobs that take them. batchServices() may
    // capture this because rig is already built.
    TableRig()
        : engine(rig.context(), rig.road), cancel(cancelContext, rig.road),
          modify(cancelContext, rig.road), clear(cancelContext, cancel),
          backhand(cancelContext, cancel), batch(rig.road, batchServices())
    {
        InitDictionary(); // exchange names and offset texts of the grid rows
        rig.accounts.insert(QStringLiteral("A"));
        rig.settings.base.orderDefaultVolume = kVolume;
        rig.settings.base.pOffsetVolumeFlag = 1;
        investorFigures()[QStringLiteral("A")] = {0, 0, kVolume};
        // The fake library answers these two calls with fixed results.
        rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3500);
        rig.fake.setResult(QStringLiteral("ReqNormalOrderInsert"), 2);
        rig.prompter.setDefaultAnswer({true, false});

        // Every confirmation is switched off, so cancel, modify, clear and backhand go on without
        // waiting for a question.
        cancelSettings.confirmBeforeCancelOrder = false;
        cancelSettings.fastConfirmBeforeCancelOrder = false;
        cancelSettings.confirmUpdateOrder = false;
        // Clear and backhand are enabled here; without this their rows could reach no library
        // call.
        cancelSettings.isClearAll = true;
        cancelSettings.isCancelFirst = 0;
        cancelSettings.isBackHand = true;
        cancelSettings.isConfirmBackHand = false;
        // Event lines from the cancel jobs go into the same statusLines as the engine's lines, so
        // the limit check reads the last line from a single list.
        cancelHost.onEventLine = [this](const QString &text, bool, bool) {
            rig.statusLines << text;
        };

        // The chase manager gets a fixed market price of 3500, a tick of 1 and accepts every
        // price. Its session (front 1, session 7) matches orderRecord(), so status reports are
        // tied to the chase it recorded.
        TReOrderManager::Services services;
        services.road = &rig.road;
        services.marketPrice = [](const QString &, char) { return 3500.0; };
        services.priceTick = [](const QString &) { return 1.0; };
        services.priceIsRight = [](const QString &, double) { return true; };
        services.session = [](const QString &, int &front, int &session) {
            front = 1;
            session = 7;
            return true;
        };
        // The chase clock reads chaseNow, so tests move time by hand rather than sleeping.
        services.nowMs = [this] { return chaseNow; };
        services.status = [this](const QString &text) { rig.statusLines << text; };
        chase.attach(std::move(services));
        // The plug-in host sends through the same road, so its calls reach the same fake library
        // and the same audit trail.
        plugin.services().road = &rig.road;
    }

    BatchOrderBook::Services batchServices()
    {
        BatchOrderBook::Services s;
        s.priceTick = [](const QString &) { return 1.0; };
        // Both limit callbacks return 0.0 for every instrument.
        s.upperLimit = s.lowerLimit = [](const QString &) { return 0.0; };
        s.formatPrice = [](const QString &, double price) { return QString::number(price); };
        s.status = [this](const QString &text) { rig.statusLines << text; };
        return s;
    }

    // An order of kVolume lots of rb2410 at 3500 for account A, tagged with the origin being
    // tested.
    OrderIntent panelOrder(RequestOrigin origin) const
    {
        OrderIntent in;
        in.accountOrGroup = QStringLiteral("A");
        in.instrument = QStringLiteral("rb2410");
        in.direction = QStringLiteral("0");
        in.offset = QStringLiteral("0");
        in.hedge = QStringLiteral("1");
        in.price = 3500;
        in.volume = kVolume;
        in.origin = origin;
        return in;
    }

    // A working order of A: closing, a sell, so it locks a long position and opposes it.
    static CancelRow workingRow()
    {
        CancelRow row;
        row.account = QStringLiteral("A");
        row.orderNumber = QStringLiteral("  101");
        row.exchange = QStringLiteral("上期所");
        row.instrument = QStringLiteral("rb2410");
        row.direction = QStringLiteral("卖");
        row.offset = QStringLiteral("平仓");
        row.hedge = QStringLiteral("投机");
        row.status = QStringLiteral("未成交");
        row.volume = row.remaining = kVolume;
        row.price = 3500;
        return row;
    }
    // The key is built with TCancelOrder::CancelKey from the same row, so OnCancelConfirmed names
    // exactly the order that the jobs cancelled.
    static QString workingKey() { return TCancelOrder::CancelKey(workingRow()); }

    // Selects the working order in the pending grid and presses cancel in the given mode, under
    // the given origin.
    void cancelWorking(RequestOrigin origin, int mode = TCancelOrder::ModeButton)
    {
        TCancelOrder::Grids grids;
        grids.pendingSelected = {workingRow()};
        cancel.CancelAction(TCancelOrder::Button::PendingCancel, mode, grids, origin);
    }

    TModifyOrder::Request modifyRequest() const
    {
        // If FromRow refuses the edit, an empty Request is used instead.
        return TModifyOrder::FromRow(workingRow(), TModifyOrder::EditColumn::Price, 3501)
            .value_or(TModifyOrder::Request{});
    }

    const TBackHand::Position position{QStringLiteral("A"), QStringLiteral("rb2410"),
                                       QStringLiteral("买   "), QStringLiteral("投机")};
    // The menu is built first and the selected caption is then chosen, with the working order as
    // the one to cancel first.
    void startBackHand()
    {
        backhand.BuildBackHandMenu(&position);
        backhand.BackHandAction(1, TBackHand::SelectedCaption(), &position, {workingRow()});
    }

    // A chase order of A (reference 1) accepted as "101" and left unfilled past its wait.
    void chaseDue()
    {
        ChaseTemplate t;
        t.reorder = true;
        t.instrument = QStringLiteral("rb2410");
        t.direction = QStringLiteral("0");
        t.offset = QStringLiteral("0");
        t.hedge = QStringLiteral("1");
        t.volume = kVolume;
        t.waitSeconds = 1;
        t.priceSource = 1;
        t.firstPrice = 3500;
        // Records the chase under reference 1, which is the OrderRef that orderRecord() writes.
        chase.RecordChaseOrder(t, QStringLiteral("A"), 1);
        // The first status report gives the chase its order number 101.
        chase.OnChaseOrderStatus(QStringLiteral("A"), orderRecord('3'));
        // Moves the clock 2000 ms ahead, past the wait of one second, so the next ScanChases()
        // finds the chase due.
        chaseNow += 2000;
    }
    static CThostFtdcOrderField orderRecord(char status)
    {
        // Front 1, session 7 and reference "1" match the chase's session service and
        // RecordChaseOrder, so reports built here are matched to that chase and that batch order.
        CThostFtdcOrderField r{};
        r.FrontID = 1;
        r.SessionID = 7;
        std::snprintf(r.OrderRef, sizeof r.OrderRef, "%d", 1);
        std::snprintf(r.InvestorID, sizeof r.InvestorID, "A");
        std::strcpy(r.InstrumentID, "rb2410");
        std::strcpy(r.OrderSysID, "101");
        std::strcpy(r.ExchangeID, "SHFE");
        r.OrderStatus = status;
        r.LimitPrice = 3500;
        r.VolumeTotalOriginal = kVolume;
        r.VolumeTotal = kVolume;
        return r;
    }

    // The batch of one order of A, accepted as "101".
    void batchWorking()
    {
        TOrderItem item;
        item.account = QStringLiteral("A");
        item.instrument = QStringLiteral("rb2410");
        item.direction = '0';
        item.offset = QStringLiteral("0");
        item.price = 3500;
        item.volume = kVolume;
        // Tracks the item, stages the library's record for it under "A1", and Refresh() then
        // applies the staged record.
        batch.TrackBatchOrder(item);
        batch.StageBatchOrder(QStringLiteral("A1"), orderRecord('3'), true);
        batch.Refresh();
    }

    OrderTestRig rig;
    BaseConfig cancelSettings;
    test::CancelHostDouble cancelHost;
    CancelContext cancelContext{rig.control, rig.prompter, cancelSettings, cancelHost};
    actOrder engine;
    TCancelOrder cancel;
    TModifyOrder modify;
    TClearPosition clear;
    TBackHand backhand;
    // The chase clock in milliseconds; chaseDue() advances it.
    std::int64_t chaseNow = 1'000'000;
    TReOrderManager chase;
    BatchOrderBook batch;
    TadditionImpl plugin;
};

// One origin of a request. call names the fake library call expected exactly once. arrange
// prepares the state, and its own calls are cleared before act runs.
struct Row
{
    const char *name;
    RequestOrigin origin;
    const char *call; // what reaches the library
    std::function<void(TableRig &)> arrange;
    std::function<void(TableRig &)> act;
};

const std::vector<Row> &rows()
{
    using O = RequestOrigin;
    // For rows that need no preparation.
    const auto nothing = [](TableRig &) {};
    // Returns a step that submits the panel order under the given origin.
    const auto submit = [](O origin) {
        return [origin](TableRig &r) { r.engine.SubmitOrder(r.panelOrder(origin)); };
    };
    const auto cancelAs = [](O origin, int mode) {
        return [origin, mode](TableRig &r) { r.cancelWorking(origin, mode); };
    };
    // Clears every position with the working order listed, so the clear first cancels that order.
    const auto clearAll = [](TableRig &r) {
        r.clear.ClearPositionAction(TClearPosition::Scope::All, QString(), true,
                                    {TableRig::workingRow()});
    };
    // Built once on the first call; the references returned stay valid for the whole run.
    static const std::vector<Row> table = {
        {"panel", O::Panel, "ReqNormalOrderInsert", nothing, submit(O::Panel)},
        {"fast window", O::FastWindow, "ReqNormalOrderInsert", nothing, submit(O::FastWindow)},
        {"floating window", O::FloatingWindow, "ReqNormalOrderInsert", nothing,
         submit(O::FloatingWindow)},
        {"ladder", O::Ladder, "ReqNormalOrderInsert", nothing, submit(O::Ladder)},
        {"condition entry", O::ConditionEntry, "ReqNormalOrderInsert", nothing,
         submit(O::ConditionEntry)},
        {"hot key", O::HotKey, "ReqNormalOrderInsert", nothing,
         [](TableRig &r) {
             // The quick path takes its own origin constant, which the row expects to map to
             // RequestOrigin::HotKey.
             r.engine.SubmitQuickOrder("A", "rb2410", "0", "0", actOrder::HotKey, false, 3500);
         }},
        {"quote double click", O::QuoteDoubleClick, "ReqNormalOrderInsert", nothing,
         [](TableRig &r) {
             r.engine.SubmitQuickOrder("A", "rb2410", "0", "0", actOrder::QuoteDoubleClick, false,
                                       3500);
         }},
        {"position double click", O::PositionDoubleClick, "ReqNormalOrderInsert", nothing,
         [](TableRig &r) {
             r.engine.SubmitQuickClose("A", "rb2410", "1", "1", actOrder::PositionDoubleClick,
                                       false, 3500, "1");
         }},
        {"conditional order fires", O::ConditionalFire, "ReqNormalOrderInsert", nothing,
         [](TableRig &r) {
             ChaseIntent fired;
             fired.accountOrGroup = QStringLiteral("A");
             fired.instrument = QStringLiteral("rb2410");
             fired.direction = QStringLiteral("0");
             fired.offset = QStringLiteral("0");
             fired.hedge = QStringLiteral("1");
             fired.volume = kVolume;
             fired.priceSource = 1;
             r.engine.SubmitChaseOrder(fired);
         }},
        {"chase re-entry", O::ChaseReentry, "ReqNormalOrderInsert",
         [](TableRig &r) {
             // arrange makes the chase due and scans it, which sends the cancel; act then reports
             // a second status for the order, after which the manager sends the re-entry.
             r.chaseDue();
             r.chase.ScanChases();
         },
         [](TableRig &r) { r.chase.OnChaseOrderStatus("A", TableRig::orderRecord('5')); }},
        {"batch re-entry", O::BatchReentry, "ReqNormalOrderInsert",
         [](TableRig &r) {
             // ChaseAll("0") starts the batch chase in arrange; act stages a later status for A1
             // and refreshes, which leads to the re-entry order.
             r.batchWorking();
             r.batch.ChaseAll(QStringLiteral("0"));
         },
         [](TableRig &r) {
             r.batch.StageBatchOrder(QStringLiteral("A1"), TableRig::orderRecord('5'), false);
             r.batch.Refresh();
         }},
        {"modify's new order", O::ModifyNewOrder, "ReqNormalOrderInsert",
         [](TableRig &r) { r.modify.ModifyOrder(r.modifyRequest()); },
         [](TableRig &r) { r.modify.OnCancelConfirmed(TableRig::workingKey()); }},
        {"grid button", O::GridButton, "ReqCancelOrderAction", nothing,
         cancelAs(O::GridButton, TCancelOrder::ModeButton)},
        {"grid menu", O::GridMenu, "ReqCancelOrderAction", nothing,
         cancelAs(O::GridMenu, TCancelOrder::ModeButton)},
        {"grid double click", O::GridDoubleClick, "ReqCancelOrderAction", nothing,
         cancelAs(O::GridDoubleClick, TCancelOrder::ModeButton)},
        {"cancel key", O::HotKey, "ReqCancelOrderAction", nothing,
         cancelAs(O::HotKey, TCancelOrder::ModeHotKey)},
        {"ladder cancel", O::Ladder, "ReqCancelOrderAction", nothing,
         cancelAs(O::Ladder, TCancelOrder::ModeButton)},
        {"modify", O::ModifyEditor, "ReqCancelOrderAction", nothing,
         [](TableRig &r) { r.modify.ModifyOrder(r.modifyRequest()); }},
        {"clear", O::ClearMenu, "ReqCancelOrderAction", nothing, clearAll},
        {"clear's call", O::ClearFinish, "ClearPosition", clearAll,
         [](TableRig &r) { r.clear.OnCancelConfirmed(TableRig::workingKey()); }},
        {"backhand", O::BackhandMenu, "ReqCancelOrderAction", nothing,
         [](TableRig &r) { r.startBackHand(); }},
        {"backhand's call", O::BackhandFinish, "BackHand", [](TableRig &r) { r.startBackHand(); },
         [](TableRig &r) { r.backhand.OnCancelConfirmed(TableRig::workingKey()); }},
        {"batch cancel all", O::BatchWindow, "ReqCancelOrderAction",
         [](TableRig &r) { r.batchWorking(); }, [](TableRig &r) { r.batch.CancelAll(); }},
        {"batch chase", O::BatchWindow, "ReqCancelOrderAction",
         [](TableRig &r) { r.batchWorking(); },
         [](TableRig &r) { r.batch.ChaseAll(QStringLiteral("1")); }},
        {"chase cancel", O::ChaseCancel, "ReqCancelOrderAction", [](TableRig &r) { r.chaseDue(); },
         [](TableRig &r) { r.chase.ScanChases(); }},
        {"conditional grid removal", O::ParkedGrid, "ReqRemoveParkedOrder", nothing,
         [](TableRig &r) {
             // Calls the road directly, as the parked-order grid would.
             r.rig.road.removeParked(QStringLiteral("A"), QStringLiteral("P1"), {O::ParkedGrid});
         }},
        {"plug-in clear", O::Plugin, "ClearPosition", nothing,
         [](TableRig &r) {
             VelmoraAdditionClearPosition record{"A", 0, 1, 0};
             r.plugin.clearPosition(&record);
         }},
    };
    return table;
}

// Each row is run in up to three fresh rigs: unlocked it must call once and leave its path in the
// audit trail. Locked, it must call only if its origin is armed. For an insert over the lot limit
// it must not call at all.
TEST(RequestRoadTable, EveryOriginTakesTheLockTheLimitsAndTheAuditTrail)
{
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.name);
        const QString call = QString::fromLatin1(row.call);
        // Armed origins are expected to pass the lock, and the others to be stopped with the
        // locked text.
        const bool armed = initiativeOf(row.origin) == Initiative::Armed;
        {
            TableRig r;
            row.arrange(r);
            // Drops the calls made by arrange, so only the calls made by act are counted.
            r.rig.fake.clearCalls();
            row.act(r);
            EXPECT_EQ(r.rig.fake.callCount(call), 1)
                << r.rig.fake.callTexts().join('\n').toStdString();
            const QList<QStringList> audit = r.rig.parts.auditRows();
            ASSERT_FALSE(audit.isEmpty());
            // The twelfth field of the newest audit row must hold the path text of the row's
            // origin.
            EXPECT_EQ(audit.last().value(11), pathText(row.origin));
        }
        {
            TableRig r;
            row.arrange(r);
            r.rig.fake.clearCalls();
            // The lock is set after arrange, so the preparation itself is never blocked.
            r.rig.parts.lock.setLocked(true);
            row.act(r);
            EXPECT_EQ(r.rig.fake.callCount(call), armed ? 1 : 0) << "locked";
            // The locked text appears exactly when the origin is not armed, so an armed origin
            // passes without it.
            EXPECT_EQ(
                r.rig.parts.events.lines().contains(QString::fromUtf8(RequestRoad::LockedText)),
                !armed);
        }
        // Only inserts are checked against the maximum number of lots.
        if (call != QLatin1String("ReqNormalOrderInsert"))
            continue;
        TableRig r;
        row.arrange(r);
        r.rig.fake.clearCalls();
        RiskConfig limits = RoadParts::noLimits();
        limits.maxLotsActive = true;
        // A maximum of 5 is one lot below kVolume, so each order of 6 is refused and the last
        // status line names the limit of 5 lots.
        limits.maxLots = kVolume - 1;
        r.rig.parts.risk.setLimits(limits);
        row.act(r);
        EXPECT_EQ(r.rig.fake.callCount(call), 0) << "over the limit";
        ASSERT_FALSE(r.rig.statusLines.isEmpty());
        EXPECT_TRUE(r.rig.statusLines.last().contains(QStringLiteral("单笔最大手数 5 手")))
            << r.rig.statusLines.last().toStdString();
    }
}

} // namespace
