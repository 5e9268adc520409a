/*
 * Tests the plug-in host: TAdditionManager is started with a TadditionImpl whose services are test
 * doubles, and it is then driven through the C entry velmoraAdditionCommand the way a plug-in
 * would drive it. SetUp gives each test a running manager with two active accounts and a fake
 * library that answers ClearPosition with 7. It also gives a menu lookup that yields only the
 * funds menu, which already holds two actions. TearDown frees the manager, so no test sees another
 * test's handlers. Handlers and menu clicks write into g_calls and g_clicks, which SetUp clears,
 * so each test compares the exact order and arguments that reached them.
 */
#include "addition/TAdditionManager.h"
#include "addition/AdditionCommands.h"
#include "addition/TadditionImpl.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/testing/FakeTraderApi.h"
#include "support/RoadParts.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

using namespace velmora;

namespace {

// Each handler appends its letter and the argument it got, so handlerA fired with 0 leaves "A0".
// The list lives outside the fixture and is emptied in SetUp.
std::vector<std::string> g_calls;

void handlerA(std::int32_t argument)
{
    g_calls.push_back(std::string("A").append(std::to_string(argument)));
}

void handlerB(std::int32_t argument)
{
    g_calls.push_back(std::string("B").append(std::to_string(argument)));
}

// Records "throw" before throwing, so a test can show that the handler ran and what ran after it.
void throwingHandler(std::int32_t)
{
    g_calls.push_back("throw");
    throw std::runtime_error("add-on failure");
}

// Tags handed to onClick by triggered plug-in menu items, in trigger order.
std::vector<std::int32_t> g_clicks;

void onClick(std::int32_t tag)
{
    g_clicks.push_back(tag);
}

class AdditionHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_clicks.clear();
        // The services are filled in before start(), which takes the host by move.
        auto host = std::make_unique<TadditionImpl>();
        host->services().activeAccountIds = [] {
            return QStringList{QStringLiteral("8001"), QStringLiteral("8002")};
        };
        m_flags.online = true;
        // A call that reaches the library comes back as 7, so the ClearPosition test can tell a
        // passed call from the host's own 0.
        m_fake.setResult(QStringLiteral("ClearPosition"), 7);
        host->services().road = &m_parts.road;
        // Only selector 0 finds a menu; any other selector gets nullptr, which is why an item
        // aimed elsewhere is refused.
        host->services().menu = [this](int selector) -> QMenu * {
            return selector == 0 ? &m_fundsMenu : nullptr;
        };
        // The folder is given without a trailing slash; HostIsRegisteredWithKindVersionAndFolder
        // expects it back with one.
        ASSERT_TRUE(TAdditionManager::start(std::move(host), QStringLiteral("1.7.1"),
                                            QStringLiteral("/opt/velmora")));
        // Added after start, so every menu test counts from two existing actions.
        m_fundsMenu.addAction(QStringLiteral("first"));
        m_fundsMenu.addAction(QStringLiteral("second"));
    }
    void TearDown() override { TAdditionManager::free(); }

    static std::intptr_t command(std::int32_t number, void *record)
    {
        return velmoraAdditionCommand(number, record);
    }
    // ASSERT_EQ in a void helper returns only from the helper, but a refused registration still
    // fails the test.
    static void registerHandler(int event, VelmoraAdditionHandler handler)
    {
        VelmoraAdditionRegisterHandler record{event, handler};
        ASSERT_EQ(command(AdditionRegisterHandler, &record), 0);
    }

    // Members initialize in declaration order: m_fake and m_flags come before m_control, which is
    // built from them, and m_parts comes after m_control.
    QMenu m_fundsMenu;
    FakeTraderApi m_fake;
    SessionFlags m_flags;
    TThostControl m_control{m_fake.table(), m_flags};
    test::RoadParts m_parts{m_control};
};

TEST_F(AdditionHostTest, HostIsRegisteredWithKindVersionAndFolder)
{
    TAdditionManager *manager = TAdditionManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->hostKind(), 1);
    EXPECT_EQ(manager->version(), QStringLiteral("1.7.1"));
    EXPECT_EQ(manager->programFolder(), QStringLiteral("/opt/velmora/"));
}

// A handler registered twice runs twice per fire, so each fire adds three entries: 3 after the
// first, 6 after the second.
TEST_F(AdditionHostTest, HandlersRunInRegistrationOrderAndTwiceWhenRegisteredTwice)
{
    registerHandler(AdditionEventWorkerRound, handlerA);
    registerHandler(AdditionEventWorkerRound, handlerB);
    registerHandler(AdditionEventWorkerRound, handlerA);
    TAdditionManager::fire(AdditionEventWorkerRound, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A0", "B0", "A0"}));
    TAdditionManager::fire(AdditionEventWorkerRound, 0);
    EXPECT_EQ(g_calls.size(), 6u);
}

// fire() must not let the exception escape, or the test would abort; handlerB still gets argument
// 3.
TEST_F(AdditionHostTest, FailingHandlerDoesNotStopTheOthers)
{
    registerHandler(5, throwingHandler);
    registerHandler(5, handlerB);
    TAdditionManager::fire(5, 3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"throw", "B3"}));
}

// -1 and 101 are refused while 100 is accepted, so 100 is the highest event that takes handlers.
// Null handlers and a null record are refused and add nothing to event 40.
TEST_F(AdditionHostTest, RegistrationRefusesEventsOutsideTheListsAndNullHandlers)
{
    for (int event : {-1, 101}) {
        VelmoraAdditionRegisterHandler record{event, handlerA};
        EXPECT_EQ(command(AdditionRegisterHandler, &record), -1) << event;
    }
    VelmoraAdditionRegisterHandler nullHandler{40, nullptr};
    EXPECT_EQ(command(AdditionRegisterHandler, &nullHandler), -1);
    EXPECT_EQ(command(AdditionRegisterHandler, nullptr), -1);
    registerHandler(100, handlerA);
    EXPECT_EQ(TAdditionManager::instance()->handlerCount(40), 0u);
    EXPECT_EQ(TAdditionManager::instance()->handlerCount(100), 1u);
}

// Only the freed event's handler runs, with argument 0; the worker-round handler does not. After
// free() the command entry and fire() do nothing, and TearDown then calls free() with no manager.
TEST_F(AdditionHostTest, FreeingFiresEventOneAndEndsTheCommandEntry)
{
    registerHandler(AdditionEventFreed, handlerA);
    registerHandler(AdditionEventWorkerRound, handlerB);
    TAdditionManager::free();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A0"}));
    EXPECT_EQ(TAdditionManager::instance(), nullptr);
    VelmoraAdditionRegisterHandler record{40, handlerA};
    EXPECT_EQ(command(AdditionRegisterHandler, &record), -1);
    TAdditionManager::fire(AdditionEventWorkerRound, 0); // no manager: nothing runs
    EXPECT_EQ(g_calls.size(), 1u);
}

// Every number listed answers -1 and leaves handlers, extras, menu actions and library calls as
// they were.
TEST_F(AdditionHostTest, UnprovidedAndUnknownCommandsAnswerMinusOneAndChangeNothing)
{
    registerHandler(40, handlerA);
    int dummy = 0;
    for (std::int32_t number : {30001, 30002, 30003, 30004, 30005, 40001, 0, 10002, 99999}) {
        EXPECT_EQ(command(number, &dummy), -1) << number;
    }
    EXPECT_EQ(TAdditionManager::instance()->handlerCount(40), 1u);
    EXPECT_EQ(TAdditionManager::instance()->extraCount(), 0u);
    EXPECT_EQ(m_fundsMenu.actions().size(), 2);
    EXPECT_EQ(m_fake.callCount(QStringLiteral("ClearPosition")), 0);
}

// Index 0 is kept (extraCount 1) and index 1 is not, yet both calls answer -1.
TEST_F(AdditionHostTest, ExtraListTakesIndexZeroOnlyAndAlwaysAnswersMinusOne)
{
    int value = 0;
    VelmoraAdditionRegisterExtra first{0, &value};
    VelmoraAdditionRegisterExtra other{1, &value};
    EXPECT_EQ(command(AdditionRegisterExtra, &first), -1);
    EXPECT_EQ(command(AdditionRegisterExtra, &other), -1);
    EXPECT_EQ(TAdditionManager::instance()->extraCount(), 1u);
}

// Price mode 2 answers 0 without calling the library. Mode 1 passes through with the arguments in
// order and returns the fake's 7 although the screen is locked, and column 11 of the first audit
// row carries the source text. A null record answers 0 and adds no call.
TEST_F(AdditionHostTest, ClearPositionPassesModesZeroAndOneOnlyAndGoesWhileLocked)
{
    VelmoraAdditionClearPosition record{"8001", 0, 2, 5};
    EXPECT_EQ(command(AdditionClearPosition, &record), 0);
    EXPECT_EQ(m_fake.callCount(QStringLiteral("ClearPosition")), 0);

    // a plug-in acts by itself: the screen lock does not hold it
    m_parts.lock.setLocked(true);
    record.priceMode = 1;
    EXPECT_EQ(command(AdditionClearPosition, &record), 7);
    EXPECT_EQ(m_fake.callTexts(), QStringList{QStringLiteral("ClearPosition(8001, 0, 1, 5)")});
    EXPECT_EQ(m_parts.auditRows().value(0).value(11), QStringLiteral("插件"));

    EXPECT_EQ(command(AdditionClearPosition, nullptr), 0);
    EXPECT_EQ(m_fake.callCount(QStringLiteral("ClearPosition")), 1);
}

// The answer is a char pointer carried in the intptr_t: the active accounts joined with ';'. The
// caller releases it with velmoraAdditionFreeText.
TEST_F(AdditionHostTest, ListActiveAccountsHandsOverAJoinedText)
{
    const std::intptr_t result = command(AdditionListActiveAccounts, nullptr);
    ASSERT_NE(result, -1);
    char *text = reinterpret_cast<char *>(result);
    EXPECT_STREQ(text, "8001;8002");
    velmoraAdditionFreeText(text);
}

// The second field 1 picks no menu, so the add is refused with -1. A kind of 3 answers 1 without
// looking for a menu. Position 1 inserts before the second action, -1 appends (so "hidden" ends at
// index 3), and the last field sets visibility. Triggering the inserted action calls onClick with
// its tag 42.
TEST_F(AdditionHostTest, MenuItemsGoToTheFundsMenuOnly)
{
    VelmoraAdditionMenuItem item{0, 1, "plug-in", 42, onClick, -1, 1};
    EXPECT_EQ(command(AdditionAddMenuItem, &item), -1);
    EXPECT_EQ(m_fundsMenu.actions().size(), 2);

    item.kind = 3; // not an add: accepted, nothing happens
    EXPECT_EQ(command(AdditionAddMenuItem, &item), 1);
    EXPECT_EQ(m_fundsMenu.actions().size(), 2);

    item = {0, 0, "inserted", 42, onClick, 1, 1};
    EXPECT_EQ(command(AdditionAddMenuItem, &item), 1);
    item = {0, 0, "hidden", 43, onClick, -1, 0};
    EXPECT_EQ(command(AdditionAddMenuItem, &item), 1);

    const QList<QAction *> actions = m_fundsMenu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("inserted"));
    EXPECT_TRUE(actions[1]->isVisible());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("hidden"));
    EXPECT_FALSE(actions[3]->isVisible());
    actions[1]->trigger();
    EXPECT_EQ(g_clicks, (std::vector<std::int32_t>{42}));
}

// Runs without the fixture, so no manager exists beforehand. A null host or an empty version makes
// start() fail and leaves none, and the command entry then answers -1.
TEST(AdditionHostStart, FailsWithoutHostOrVersionAndLeavesNoManager)
{
    EXPECT_FALSE(TAdditionManager::start(nullptr, QStringLiteral("1.7.1"), QString()));
    EXPECT_EQ(TAdditionManager::instance(), nullptr);
    EXPECT_FALSE(TAdditionManager::start(std::make_unique<TadditionImpl>(), QString(), QString()));
    EXPECT_EQ(TAdditionManager::instance(), nullptr);
    int dummy = 0;
    EXPECT_EQ(velmoraAdditionCommand(AdditionListActiveAccounts, &dummy), -1);
}

} // namespace
