// The pre-trade limits in the order engine: checked per account for every request the engine
// sends (group members, quick orders, conditional orders), refusals in the failure box with the
// account and the limit, one question for the asking limits, none for an order that fires by
// itself.
#include "OrderTestRig.h"

#include "risk/RiskGate.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

using Sent = std::vector<std::pair<QString, int>>;
using Kind = ScriptedPrompter::Kind;

// Checks that the order engine applies the pre-trade limits per account, whichever path sends the
// request. The fixture builds the engine over a test rig, registers accounts A and B, and feeds
// rb2410 a last price of 3500. Each test switches on one limit through setLimits, submits orders,
// then reads back what the rig sent and which prompts or status lines appeared. Refusals are
// expected to name the account and the limit; the asking limits are expected to prompt only when
// an operator is present.
class OrderRiskTest : public ::testing::Test
{
protected:
    OrderRiskTest() : engine(std::make_unique<actOrder>(rig.context(), rig.road))
    {
        // The duplicate guard starts off, so tests that resend identical orders are not asked
        // about them; the tests that exercise it switch it on again.
        limits.duplicateGuardActive = false;
        rig.accounts = {QStringLiteral("A"), QStringLiteral("B")};
        // the last price the price band measures against
        CThostFtdcDepthMarketDataField quote{};
        // The price band test measures its distance from this 3500 quote.
        GbkText::write(quote.InstrumentID, QStringLiteral("rb2410"));
        quote.LastPrice = 3500;
        rig.parts.book.update(quote);
    }

    // Edits the fixture's own copy and then pushes the whole config, so limits set by earlier
    // calls in the same test stay in force.
    void setLimits(const std::function<void(RiskConfig &)> &change)
    {
        change(limits);
        rig.parts.risk.setLimits(limits);
    }

    static OrderIntent order(const QString &accountOrGroup, int volume, double price = 3500,
                             bool group = false)
    {
        OrderIntent in;
        in.accountOrGroup = accountOrGroup;
        in.isGroup = group;
        in.instrument = QStringLiteral("rb2410");
        in.direction = QStringLiteral("0");
        in.offset = QStringLiteral("0");
        in.hedge = QStringLiteral("1");
        in.price = price;
        in.volume = volume;
        return in;
    }

    // Collects the texts of every prompt of one kind, in the order they were shown.
    QStringList boxes(Kind kind) const
    {
        QStringList texts;
        for (const ScriptedPrompter::Shown &shown : rig.prompter.shown(kind))
            texts.append(shown.text);
        return texts;
    }

    OrderTestRig rig;
    RiskConfig limits;
    // Declared after rig, and members are built in declaration order, so rig already exists when
    // the constructor passes rig.context() and rig.road to the engine.
    std::unique_ptr<actOrder> engine;
};

TEST_F(OrderRiskTest, MaxLotsRefusesTheMemberOverItAndNamesAccountAndLimit)
{
    setLimits([](RiskConfig &l) {
        l.maxLotsActive = true;
        l.maxLots = 5;
    });
    rig.addGroup(QStringLiteral("G"), {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}});

    // Group G scales by ratio: 4 lots gives A 4 and B 8, and only B's 8 exceeds the limit of 5, so
    // A is sent and B alone is refused.
    engine->SubmitOrder(order(QStringLiteral("G"), 4, 3500, true));
    EXPECT_EQ(rig.sent(), (Sent{{"A", 4}}));
    const QStringList failures = boxes(Kind::Information);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("B:")))
        << failures.first().toStdString();
    EXPECT_TRUE(failures.first().contains(QStringLiteral("单笔最大手数 5 手")));

    // the next order within the limit goes out for both
    rig.prompter.clear();
    engine->SubmitOrder(order(QStringLiteral("G"), 2, 3500, true));
    // rig.sent() keeps everything sent in the test: the 2-lot order gives A 2 and B 4, both within
    // 5, appended after the earlier A 4.
    EXPECT_EQ(rig.sent(), (Sent{{"A", 4}, {"A", 2}, {"B", 4}}));
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
}

TEST_F(OrderRiskTest, OrderRateRefusesTheOrderBeyondItUntilTheSecondHasPassed)
{
    setLimits([](RiskConfig &l) {
        l.orderRateActive = true;
        l.maxOrdersPerSecond = 2;
    });
    // The rate of two orders per second is counted per account, so A's third order is refused
    // while B's first still goes out.
    engine->SubmitOrder(order(QStringLiteral("A"), 1, 3500));
    engine->SubmitOrder(order(QStringLiteral("A"), 1, 3501));
    engine->SubmitOrder(order(QStringLiteral("A"), 1, 3502));
    engine->SubmitOrder(order(QStringLiteral("B"), 1, 3502));
    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}, {"A", 1}, {"B", 1}}));
    ASSERT_EQ(boxes(Kind::Information).size(), 1);
    EXPECT_TRUE(boxes(Kind::Information).first().contains(QStringLiteral("每秒最多委托 2 笔")));

    // Advancing the rig clock by one second empties A's window, so a fourth order is accepted.
    rig.parts.nowMs += 1000;
    engine->SubmitOrder(order(QStringLiteral("A"), 1, 3503));
    EXPECT_EQ(rig.sent().size(), 4u);
}

TEST_F(OrderRiskTest, DuplicateGuardAsksOnceAndHoldsOnlyForTheSameAccount)
{
    setLimits([](RiskConfig &l) { l.duplicateGuardActive = true; });
    // The first order of each account has nothing to repeat, so neither is asked about.
    engine->SubmitOrder(order(QStringLiteral("A"), 2));
    engine->SubmitOrder(order(QStringLiteral("B"), 2)); // another account: no question
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
    EXPECT_EQ(rig.sent().size(), 2u);

    // Scripts the next OkCancel prompt to be declined.
    rig.prompter.answer(false);
    engine->SubmitOrder(order(QStringLiteral("A"), 2));
    ASSERT_EQ(boxes(Kind::OkCancel).size(), 1);
    EXPECT_TRUE(boxes(Kind::OkCancel).first().contains(QStringLiteral("账户 A")));
    EXPECT_EQ(rig.sent().size(), 2u); // declined: nothing sent, no failure box
    EXPECT_TRUE(boxes(Kind::Information).isEmpty());

    // The confirmed repeat goes out after the two earlier orders.
    rig.prompter.answer(true);
    engine->SubmitOrder(order(QStringLiteral("A"), 2));
    EXPECT_EQ(rig.sent(), (Sent{{"A", 2}, {"B", 2}, {"A", 2}}));
}

TEST_F(OrderRiskTest, SplitPiecesOfOneGroupOrderAreNoDuplicates)
{
    setLimits([](RiskConfig &l) { l.duplicateGuardActive = true; });
    rig.addGroup(QStringLiteral("G"), {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}});
    rig.settings.oper.splitActive = true;
    rig.settings.oper.intVolume = 1;
    // With splitting to 1-lot pieces, each member's 2 lots become two pieces sent A, B, A, B, and
    // no piece is treated as a repeat of its sibling.
    engine->SubmitOrder(order(QStringLiteral("G"), 2, 3500, true));
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
    EXPECT_EQ(rig.sent(), (Sent{{"A", 1}, {"B", 1}, {"A", 1}, {"B", 1}}));
}

TEST_F(OrderRiskTest, PriceBandAsksForAPriceFarFromTheLastOne)
{
    setLimits([](RiskConfig &l) {
        l.priceBandActive = true;
        l.priceBandTicks = 10;
    });
    // With a band of 10 ticks around 3500, 3510 passes silently and 3511 raises a question;
    // declining it leaves only the first order sent.
    engine->SubmitOrder(order(QStringLiteral("A"), 1, 3510));
    EXPECT_TRUE(rig.prompter.shown().isEmpty());
    rig.prompter.answer(false);
    engine->SubmitOrder(order(QStringLiteral("A"), 1, 3511));
    ASSERT_EQ(boxes(Kind::OkCancel).size(), 1);
    EXPECT_TRUE(boxes(Kind::OkCancel).first().contains(QStringLiteral("偏离最新价")));
    EXPECT_EQ(rig.sent().size(), 1u);
}

TEST_F(OrderRiskTest, QuickOrdersPassTheSameLimits)
{
    setLimits([](RiskConfig &l) {
        l.maxLotsActive = true;
        l.maxLots = 3;
    });
    // The quick order takes the default volume of 4, which exceeds the limit of 3, so no insert
    // request reaches the fake.
    rig.settings.base.orderDefaultVolume = 4;
    engine->SubmitQuickOrder(QStringLiteral("A"), QStringLiteral("rb2410"), QStringLiteral("0"),
                             QStringLiteral("0"), actOrder::HotKey, false, 3500);
    EXPECT_EQ(rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 0);
    ASSERT_EQ(boxes(Kind::Information).size(), 1);
    EXPECT_TRUE(boxes(Kind::Information).first().contains(QStringLiteral("单笔最大手数 3 手")));

    // a position double click has no box: the refusal goes to the event line
    investorFigures()[QStringLiteral("A")] = {0, 0, 5};
    rig.settings.base.pOffsetVolumeFlag = 1;
    // A close from a position double click is checked against the same limit, but its refusal
    // appears on the status line, not in a box.
    engine->SubmitQuickClose(QStringLiteral("A"), QStringLiteral("rb2410"), QStringLiteral("1"),
                             QStringLiteral("1"), actOrder::PositionDoubleClick, false, 3500,
                             QStringLiteral("1"));
    EXPECT_EQ(rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert")), 0);
    EXPECT_TRUE(rig.statusLines.last().contains(QStringLiteral("账户 A")));
    EXPECT_TRUE(rig.statusLines.last().contains(QStringLiteral("单笔最大手数 3 手")));
}

TEST_F(OrderRiskTest, AConditionalOrderFiringByItselfIsRefusedWhereTheOperatorWouldBeAsked)
{
    setLimits([](RiskConfig &l) { l.duplicateGuardActive = true; });
    // The chase takes its price from market data, scripted here as 3500.
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3500);
    ChaseIntent chase;
    chase.accountOrGroup = QStringLiteral("A");
    chase.instrument = QStringLiteral("rb2410");
    chase.direction = QStringLiteral("0");
    chase.offset = QStringLiteral("0");
    chase.hedge = QStringLiteral("1");
    chase.volume = 1;
    chase.priceSource = 1;
    engine->SubmitChaseOrder(chase);
    // The second identical chase would normally trigger the duplicate question, but because it
    // fires without an operator it is refused outright and reported on the status line.
    engine->SubmitChaseOrder(chase);
    EXPECT_EQ(rig.sent().size(), 1u);
    EXPECT_TRUE(boxes(Kind::OkCancel).isEmpty()); // nobody asked
    ASSERT_FALSE(rig.statusLines.isEmpty());
    EXPECT_TRUE(rig.statusLines.last().contains(QStringLiteral("账户 A")));
    EXPECT_TRUE(rig.statusLines.last().contains(QStringLiteral("重复委托")));
}

} // namespace
