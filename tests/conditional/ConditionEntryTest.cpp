// The entry window "条件预埋单设置": its checks and group fan-out (ConditionEntryPlan), and the
// controls that the destination and the price box switch on and off.
#include "conditional/ConditionEntryPlan.h"
#include "conditional/ui/TfrmCondition.h"

#include "orders/actOrder.h"
#include "records/TEUserGroupMng.h"
#include "session/testing/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

namespace {

// Builds each ConditionEntryPlan from stubs that record what it submits and parks, so every test
// reads its effects from orders and entries.
class ConditionEntryTest : public ::testing::Test
{
protected:
    // A fresh plan each call reads online and engineAnswer through this, so a test may change
    // either between confirm calls.
    ConditionEntryPlan plan()
    {
        ConditionEntryPlan::Context c;
        c.groups = &groups;
        c.tradingConnected = [this] { return online; };
        // Funds per account: 1000 for a1, 2500 for any other, which makes the by-funds split in
        // the group test come out uneven.
        c.fundValue = [](const QString &account, const QString &) {
            return account == QLatin1String("a1") ? 1000.0 : 2500.0;
        };
        // Closable volume of 1 for a3 and 100 for everyone else, so only a3 is capped when
        // closing.
        c.closable = [](const QString &account, const QString &, const QString &, const QString &,
                        double,
                        const QString &) { return account == QLatin1String("a3") ? 1 : 100; };
        // Truncation toward zero: a split share of 4.9 becomes 4.
        c.roundVolume = [](double x) { return int(std::trunc(x)); };
        // Every order sent to the engine is kept, and the engine answer the test set is returned
        // to the plan.
        c.submitOrder = [this](const OrderIntent &intent) {
            orders.push_back(intent);
            return engineAnswer;
        };
        // Local entries are recorded and always accepted.
        c.addLocal = [this](const ParkedEntry &entry) {
            entries.push_back(entry);
            return true;
        };
        return ConditionEntryPlan(std::move(c));
    }

    // Defaults to the single account a1 on rb2505 with direction, offset and hedge codes "0", "0",
    // "1" and a price of 3500.
    static ConditionEntryPlan::Target target(const QString &who = QStringLiteral("a1"),
                                             bool group = false)
    {
        return {who,
                group,
                QStringLiteral("rb2505"),
                QStringLiteral("0"),
                QStringLiteral("0"),
                QStringLiteral("1"),
                3500.0};
    }

    // Group g with members a1, a2 and a3 at ratios 1, 2 and 3.
    void addGroup()
    {
        groups.AddGroup(QStringLiteral("g"));
        groups.AddMember(QStringLiteral("g"), QStringLiteral("a1"), 1);
        groups.AddMember(QStringLiteral("g"), QStringLiteral("a2"), 2);
        groups.AddMember(QStringLiteral("g"), QStringLiteral("a3"), 3);
    }

    TEUserGroupMng groups;
    bool online = true;
    QString engineAnswer;
    std::vector<OrderIntent> orders;
    std::vector<ParkedEntry> entries;
};

// A group target yields one local entry per member and no engine order.
TEST_F(ConditionEntryTest, AGroupEntryIsOneLocalEntryPerMemberByRatio)
{
    addGroup();
    ConditionEntryPlan::Form form;
    // Picking this named price gives the entries price type 0, unlike a typed number.
    form.priceText = QStringLiteral("买一价");
    form.volume = 2;
    form.conditionPrice = 3510;
    ASSERT_EQ(plan().confirm(target(QStringLiteral("g"), true), form).outcome,
              ConditionEntryPlan::Outcome::Done);
    // Ratio split with volume 2: 2×1, 2×2 and 2×3 give 2, 4 and 6, in member order.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].volume, 2);
    EXPECT_EQ(entries[1].volume, 4);
    EXPECT_EQ(entries[2].volume, 6);
    EXPECT_EQ(entries[2].account, QStringLiteral("a3"));
    EXPECT_EQ(entries[0].priceType, 0);
    EXPECT_EQ(entries[0].conditionPrice, 3510.0);

    // By funds, and closing capped by each member's closable volume.
    entries.clear();
    // Switches g to splitting by funds instead of ratios.
    groups.SetMoneyRefer(QStringLiteral("g"), true, false, false);
    ConditionEntryPlan::Target closing = target(QStringLiteral("g"), true);
    closing.offset = QStringLiteral("1");
    // Offset "1" makes this a closing entry, so the closable stub comes into play.
    ASSERT_EQ(plan().confirm(closing, form).outcome, ConditionEntryPlan::Outcome::Done);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].volume, 2);
    // The expected volumes are consistent with scaling by funds against a1's 1000. a1 gets 2 and
    // a2 gets 2×2500/1000 = 5. a3 would also get 5, but its closable volume of 1 caps it.
    EXPECT_EQ(entries[1].volume, 5);
    EXPECT_EQ(entries[2].volume, 1);
}

// With the server destination, the plan sends one engine order per confirm and adds no local
// entry.
TEST_F(ConditionEntryTest, ServerEntriesGoOutWithTheChosenSidesConditionCode)
{
    struct Case
    {
        int source;
        int relation;
        char code;
    };
    // Each case pairs a price source and comparison with the code that actOrder::ConditionCode
    // should derive from the order's fields.
    for (const Case c : {Case{ParkedEntry::BidPrice, ParkedEntry::AtLeast, 'E'},
                         Case{ParkedEntry::AskPrice, ParkedEntry::AtMost, 'C'},
                         Case{ParkedEntry::LastPrice, ParkedEntry::AtLeast, '6'}}) {
        orders.clear();
        ConditionEntryPlan::Form form;
        form.server = true;
        // A typed price with a trailing point is still read as 3500.
        form.priceText = QStringLiteral("3500.");
        form.source = c.source;
        form.relation = c.relation;
        form.conditionPrice = 3490;
        ASSERT_EQ(plan().confirm(target(), form).outcome, ConditionEntryPlan::Outcome::Done);
        ASSERT_EQ(orders.size(), 1u);
        const OrderIntent &sent = orders.front();
        EXPECT_TRUE(sent.isConditional);
        EXPECT_FALSE(sent.isParked);
        EXPECT_EQ(sent.price, 3500.0);
        // The condition price travels as the order's stop price, while the typed price stays the
        // limit price.
        EXPECT_EQ(sent.stopPrice, 3490.0);
        EXPECT_EQ(actOrder::ConditionCode(sent.conditionPriceKind, sent.conditionComparison),
                  c.code);
    }
    // The exchange-open kind turns a server entry into a parked order rather than a conditional
    // one.
    orders.clear();
    ConditionEntryPlan::Form parked;
    parked.server = true;
    parked.priceText = QStringLiteral("3500");
    parked.kind = ParkedEntry::ExchangeOpen;
    ASSERT_EQ(plan().confirm(target(), parked).outcome, ConditionEntryPlan::Outcome::Done);
    EXPECT_TRUE(orders.front().isParked);
    EXPECT_FALSE(orders.front().isConditional);
    EXPECT_TRUE(entries.empty());

    // A non-empty engine answer comes back unchanged as the result's message.
    engineAnswer = QStringLiteral("合约代码输入有误,请重新检查");
    EXPECT_EQ(plan().confirm(target(), parked).message, engineAnswer);
}

// Each case passes every check before the one it targets, so the message shows which check runs
// first.
TEST_F(ConditionEntryTest, RefusalsComeInTheirOrder)
{
    struct Case
    {
        const char *price;
        int ticks;
        bool online;
        const char *target;
        const char *message;
    };
    // The checks run in this order: the price (empty, or only points), then a tick count that is
    // not positive, then the lost connection, then an unknown group.
    const Case cases[] = {
        {"", 1, true, "a1", "请选择价格类型"},
        {"..", 1, true, "a1", "请选择价格类型"},
        {"3500", 0, true, "a1", "连续笔数必须大于0"},
        {"3500", 1, false, "a1", "网络已经中断,无法下条件预埋单"},
        {"3500", 1, true, "nogroup", "当前输入的账户组不存在,请返回确认"},
    };
    // Mutates online before building the plan, so the trading-connected stub sees the case's
    // value.
    for (const Case &c : cases) {
        ConditionEntryPlan::Form form;
        form.priceText = QString::fromUtf8(c.price);
        form.tickCount = c.ticks;
        online = c.online;
        // Only "nogroup" is marked as a group, and the group manager holds no groups here.
        const auto result = plan().confirm(
            target(QString::fromUtf8(c.target), !std::strcmp(c.target, "nogroup")), form);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    }
    // No refusal leaves anything behind: no entry and no order.
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(orders.empty());
}

// Opens the real TfrmCondition window over the same stubbed plan and a scripted prompter.
class ConditionWindowTest : public ConditionEntryTest
{
protected:
    // Opens the window for a1 with volume 3 and prices shown with 0 decimals, and shows it so that
    // visibility checks mean something.
    std::unique_ptr<TfrmCondition> open()
    {
        TfrmCondition::Opening opening;
        opening.target = target();
        opening.volume = 3;
        opening.decimals = 0;
        auto window = std::make_unique<TfrmCondition>(plan(), opening, &prompter);
        window->show();
        return window;
    }
    // Finds a child widget by object name and records a test failure naming it when it is missing.
    template<typename W>
    static W *child(QWidget *window, const char *name)
    {
        W *widget = window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    ScriptedPrompter prompter;
};

// Typing into the price box drops the letters, and OK then parks one local entry.
TEST_F(ConditionWindowTest, ThePriceBoxTakesOnlyNumbersAndATrailingPointIsAccepted)
{
    auto window = open();
    auto *price = child<QComboBox>(window.get(), "cmbPrice");
    price->lineEdit()->clear();
    QTest::keyClicks(price->lineEdit(), QStringLiteral("35ab00."));
    EXPECT_EQ(price->currentText(), QStringLiteral("3500."));
    QTest::mouseClick(child<QPushButton>(window.get(), "btnOK"), Qt::LeftButton);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].typedPrice, 3500.0);
    // A typed number, as opposed to a named price, is stored as price type -1 with the number in
    // typedPrice.
    EXPECT_EQ(entries[0].priceType, -1);
    // The volume comes from the opening values, since the test never touches the volume box.
    EXPECT_EQ(entries[0].volume, 3);
    // A successful OK closes the window.
    EXPECT_FALSE(window->isVisible());
}

// Switching the destination to the server hides or disables the local-only controls, and switching
// back restores them.
TEST_F(ConditionWindowTest, TheServerDestinationTakesAwayTicksAndTheCancelOptions)
{
    auto window = open();
    auto *style = child<QComboBox>(window.get(), "cmbOrderStyle");
    auto *ticks = child<QSpinBox>(window.get(), "SedtPoint");
    auto *cancel = child<QCheckBox>(window.get(), "chkIf");
    auto *resend = child<QCheckBox>(window.get(), "chkRelease");
    auto *price = child<QRadioButton>(window.get(), "RdoCondiction");
    auto *time = child<QRadioButton>(window.get(), "RdoTime");
    EXPECT_TRUE(ticks->isEnabled());
    // Chooses the time trigger first, so the later check shows the server switch forcing the price
    // trigger back on.
    QTest::mouseClick(time, Qt::LeftButton);
    EXPECT_TRUE(time->isChecked());
    EXPECT_FALSE(price->isChecked());
    style->setFocus();
    // The item one below the starting destination is the server.
    QTest::keyClick(style, Qt::Key_Down);
    ASSERT_EQ(style->currentText(), QStringLiteral("服务器"));
    EXPECT_FALSE(ticks->isEnabled());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(resend->isVisible());
    EXPECT_FALSE(time->isVisible());
    EXPECT_TRUE(price->isChecked());
    EXPECT_FALSE(child<QWidget>(window.get(), "SedtOverpricePoint")->isEnabled());
    // Returning to the first destination re-enables the ticks box and shows the cancel option
    // again.
    QTest::keyClick(style, Qt::Key_Up);
    EXPECT_TRUE(ticks->isEnabled());
    EXPECT_TRUE(cancel->isVisible());
}

// Choosing the upper-limit price clears and disables the over-price, cancel, resend and difference
// options the user had set.
TEST_F(ConditionWindowTest, TheUpperLimitPriceTurnsOffOverPriceAndTheResendOptions)
{
    auto window = open();
    auto *price = child<QComboBox>(window.get(), "cmbPrice");
    auto *over = child<QSpinBox>(window.get(), "SedtOverpricePoint");
    auto *cancel = child<QCheckBox>(window.get(), "chkIf");
    auto *resend = child<QCheckBox>(window.get(), "chkRelease");
    auto *difference = child<QCheckBox>(window.get(), "chkDifference");
    // At index 0 the over-price box is enabled, so every option can be checked first.
    price->setCurrentIndex(0); // 买一价
    EXPECT_TRUE(over->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(resend, Qt::LeftButton);
    QTest::mouseClick(difference, Qt::LeftButton);
    ASSERT_TRUE(difference->isChecked());
    // Index 2 is the upper-limit price.
    price->setCurrentIndex(2); // 涨停价
    EXPECT_FALSE(over->isEnabled());
    EXPECT_FALSE(cancel->isChecked());
    EXPECT_FALSE(resend->isChecked());
    EXPECT_FALSE(resend->isEnabled());
    EXPECT_FALSE(difference->isChecked());
    EXPECT_FALSE(difference->isEnabled());
}

} // namespace
