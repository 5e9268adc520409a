// The grids' order actions in the running main window: the position menu's clear and backhand,
// modify in place through the price editor, and 撤显示单 after a position click.
#include "AppFixture.h"

#include "app/MainWindowFactory.h"
#include "config/Settings.h"
#include "forms/GridPopupMenus.h"
#include "forms/RecordGridDelegate.h"
#include "forms/TfrmMain.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::waitFor;

namespace {

class OrderGridActionsTest : public velmora::test::ApplicationTest
{
protected:
    // Starts the terminal with these settings; rb2701 and cu2701 are known instruments.
    TfrmMain *start(const std::function<void(Settings &)> &tweak)
    {
        // The two instruments are registered before startUp, so they are already known to
        // TEleInstrument when the main window is built.
        for (const CThostFtdcInstrumentField &record :
             {test::instrument("rb2701", "SHFE"), test::instrument("cu2701", "SHFE")})
            TEleInstrument::instance().AddInstrument(&record);
        // startUp calls this factory. tweak is captured by value because start's reference
        // parameter may be gone by the time the stored factory runs.
        m_app.setMainWindowFactory([this, tweak](Application::Services &services) {
            auto window = MainWindowFactory::create(services, m_app);
            tweak(services.settings); // after the settings files were read
            return window;
        });
        startUp();
        m_app.gateway()->flags().online = true;
        // qobject_cast returns nullptr if the main window is not a TfrmMain, and every test checks
        // for that with ASSERT_NE before going on.
        return qobject_cast<TfrmMain *>(m_app.mainWindow());
    }

    // Delivers a position summary for account A1 on SHFE in which the whole volume is held today
    // and is closable. For example, deliverPosition("rb2701", '0', 3) sets TotalPosition,
    // TodayPosition and ClosableFirst to 3.
    void deliverPosition(const char *instrument, char direction, int volume)
    {
        // Value-initialised, so every field not set below is zero and the character arrays start
        // out null-terminated.
        PositionSummaryField position{};
        // snprintf cuts the text to the array size and always null-terminates it.
        std::snprintf(position.InstrumentID, sizeof position.InstrumentID, "%s", instrument);
        std::snprintf(position.ExchangeID, sizeof position.ExchangeID, "SHFE");
        position.Direction = direction;
        position.HedgeFlag = '1';
        position.TotalPosition = volume;
        position.TodayPosition = volume;
        position.ClosableFirst = volume;
        m_fake.deliver(KindPositionSummary, position, QStringLiteral("A1"));
    }

    // The default answer is set before the window closes, so any question raised during the close
    // is answered without a scripted answer. The close only happens if startUp created a window.
    void TearDown() override
    {
        m_prompter.setDefaultAnswer(ScriptedPrompter::Answer{true, false});
        if (QMainWindow *window = m_app.mainWindow())
            window->close();
    }

    // Types a new price into the first pending row's editor and closes it, as Enter does.
    void editPrice(TfrmMain *window, double price)
    {
        QTableView *view = window->view(GridId::GuaDan);
        // The column is looked up by name in the grid's model. The index for row 0 is taken from
        // the view's own model.
        const QModelIndex cell =
            view->model()->index(0, window->model(GridId::GuaDan)->columnOf(u"colGuaDanPrice"));
        view->setCurrentIndex(cell);
        // edit() opens the delegate's editor on the cell. findChild then finds it as the view's
        // only QDoubleSpinBox child.
        view->edit(cell);
        auto *editor = view->findChild<QDoubleSpinBox *>();
        // A failed ASSERT inside this void helper only returns from the helper. The calling test
        // carries on and then fails on its own checks.
        ASSERT_NE(editor, nullptr);
        editor->setValue(price);
        RecordGridDelegate *delegate = window->gridDelegate(GridId::GuaDan);
        // commitData has to come before closeEditor so the typed price reaches the model before
        // the editor is discarded.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
    }

    int calls(const char *name) const { return m_fake.callCount(QLatin1String(name)); }
    QString lastCall(const char *name) const
    {
        // back() on an empty list is undefined, so callers only call this after checking that
        // calls(name) is at least 1.
        return m_fake.calls(QLatin1String(name)).back().text();
    }
};

// The clear waits until the closing order that locks the position is confirmed cancelled.
TEST_F(OrderGridActionsTest, ClearAllFromTheMenuWaitsForTheClosingOrderCancel)
{
    // isCancelFirst is 0 and isClearAll is on. The test expects the clear to wait for the cancel
    // anyway.
    TfrmMain *window = start([](Settings &settings) {
        settings.base.isClearAll = true;
        settings.base.isCancelFirst = 0;
    });
    ASSERT_NE(window, nullptr);
    deliverPosition("rb2701", '0', 3);
    // The sys id "      100001" keeps its leading spaces. It appears verbatim in the expected
    // cancel text below.
    const auto closing = order("1", "      100001", "rb2701", '1', '3', '3', 2, 2, 3400);
    m_fake.deliver(KindOrder, closing, QStringLiteral("A1"));
    // Both grids must show their row before the menu action runs, otherwise it has no position or
    // pending order to act on.
    ASSERT_TRUE(waitFor([&] {
        return window->model(GridId::GuaDan)->rowCount() == 1 &&
               window->model(GridId::ChiCangCollect)->rowCount() == 1;
    }));

    QAction *clearAll =
        GridPopupMenus::action(window->popupMenu(GridPopupMenus::Menu::PositionSummary),
                               QStringLiteral("清仓 (全部)(&C)"));
    ASSERT_NE(clearAll, nullptr);
    // Scripts a yes for the confirmation that the clear asks for.
    m_prompter.answer(true);
    clearAll->trigger();
    // trigger() runs synchronously, so the count is checked without waitFor. On failure the
    // prompter texts show which questions were asked.
    ASSERT_EQ(calls("ReqCancelOrderAction"), 1) << m_prompter.texts().join('|').toStdString();
    EXPECT_EQ(lastCall("ReqCancelOrderAction"),
              QStringLiteral("ReqCancelOrderAction(A1,       100001, SHFE)"));
    // ClearPosition must not be sent while the cancel is still unconfirmed.
    EXPECT_EQ(calls("ClearPosition"), 0);

    // The same order delivered again with OrderStatus '5' acts as the cancel confirmation that
    // releases the deferred ClearPosition.
    auto cancelled = closing;
    cancelled.OrderStatus = '5';
    m_fake.deliver(KindOrder, cancelled, QStringLiteral("A1"));
    ASSERT_TRUE(waitFor([&] { return calls("ClearPosition") == 1; }));
    // Only the prefix of the call text is checked; the arguments after it are not.
    EXPECT_TRUE(lastCall("ClearPosition").startsWith(QStringLiteral("ClearPosition(, 1, 0,")))
        << lastCall("ClearPosition").toStdString();
}

// The position menu lists one backhand item per group the account refers, after 止损止盈.
TEST_F(OrderGridActionsTest, BackHandMenuOffersTheGroupsOfTheReferAccount)
{
    // The groups file is written before start so that the terminal reads G1 and G2, both referring
    // to A1, at startup.
    QFile groups(m_home.path() + QStringLiteral("/ini/userGroup.ini"));
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    groups.write("[Group0]\ngroupname=G1\ngroupRefer=A1\nmoneyRefer=0\nUserList=A1:1;\n"
                 "[Group1]\ngroupname=G2\ngroupRefer=A1\nmoneyRefer=0\nUserList=A1:1;\n");
    groups.close();
    TfrmMain *window = start([](Settings &settings) {
        settings.base.isBackHand = true;
        settings.base.isConfirmBackHand = false;
    });
    ASSERT_NE(window, nullptr);
    deliverPosition("rb2701", '0', 3);
    ASSERT_TRUE(waitFor([&] { return window->model(GridId::ChiCangCollect)->rowCount() == 1; }));
    QTableView *positions = window->view(GridId::ChiCangCollect);
    // Selects the only position row, because the backhand items are built for the selected
    // position.
    positions->setCurrentIndex(positions->model()->index(0, 0));

    QMenu *menu = window->popupMenu(GridPopupMenus::Menu::PositionSummary);
    // Emitting aboutToShow builds the dynamic items without actually showing the menu.
    emit menu->aboutToShow();
    QStringList captions;
    for (const QAction *item : menu->actions())
        captions << item->text();
    // The backhand items must follow 止损止盈 directly. mid(stop + 1, 2) takes the two entries after
    // it, in group order.
    const qsizetype stop = captions.indexOf(QStringLiteral("止损止盈(&P)"));
    ASSERT_GE(stop, 0);
    EXPECT_EQ(captions.mid(stop + 1, 2),
              (QStringList{QStringLiteral("反手 (组[G1] [rb2701] [买])"),
                           QStringLiteral("反手 (组[G2] [rb2701] [买])")}));
    EXPECT_TRUE(GridPopupMenus::action(menu, QStringLiteral("反手 (选中)"))->isVisible());

    // A second popup rebuilds the items instead of adding more.
    emit menu->aboutToShow();
    // The item count after a second build must equal the count after the first.
    EXPECT_EQ(menu->actions().size(), captions.size());

    // stop + 2 is the G2 item. Its expected call text follows.
    menu->actions().at(stop + 2)->trigger();
    ASSERT_EQ(calls("BackHand"), 1);
    EXPECT_EQ(lastCall("BackHand"), QStringLiteral("BackHand(A1;, rb2701, 0, 1, 0)"));
}

// A new price typed into a partly filled order cancels it and, once the cancel is confirmed,
// enters the remaining volume at that price.
TEST_F(OrderGridActionsTest, PriceEditedInPlaceReentersTheRemainingVolume)
{
    TfrmMain *window = start([](Settings &settings) {
        settings.base.changeOrder = true;
        settings.base.confirmUpdateOrder = false;
    });
    ASSERT_NE(window, nullptr);
    // A pending order on rb2701. The reinsert expected below carries volume 3 and the typed price
    // 3310.
    const auto working = order("1", "      100002", "rb2701", '0', '0', '1', 5, 3, 3300);
    m_fake.deliver(KindOrder, working, QStringLiteral("A1"));
    RecordTableModel *pending = window->model(GridId::GuaDan);
    ASSERT_TRUE(waitFor([&] { return pending->rowCount() == 1; }));

    editPrice(window, 3310);
    // The cancel is sent asynchronously after the editor closes, hence waitFor.
    ASSERT_TRUE(waitFor([&] { return calls("ReqCancelOrderAction") == 1; }));
    EXPECT_EQ(calls("ReqNormalOrderInsert"), 0); // not before the cancel is confirmed

    // The same order with OrderStatus '5' is the confirmation that lets the reinsert go out.
    auto cancelled = working;
    cancelled.OrderStatus = '5';
    m_fake.deliver(KindOrder, cancelled, QStringLiteral("A1"));
    ASSERT_TRUE(waitFor([&] { return calls("ReqNormalOrderInsert") == 1; }));
    EXPECT_TRUE(lastCall("ReqNormalOrderInsert")
                    .startsWith(QStringLiteral("ReqNormalOrderInsert(A1, rb2701, 0, 0, 3, 3310,")))
        << lastCall("ReqNormalOrderInsert").toStdString();
}

// Saying no to the modify question sends nothing and the cell shows the order's price again.
TEST_F(OrderGridActionsTest, DeclinedModifyLeavesTheOrderAndItsPrice)
{
    TfrmMain *window = start([](Settings &settings) {
        settings.base.changeOrder = true;
        // confirmUpdateOrder makes the edit ask a question first. It is answered no by the answer
        // scripted before editPrice.
        settings.base.confirmUpdateOrder = true;
    });
    ASSERT_NE(window, nullptr);
    m_fake.deliver(KindOrder, order("1", "      100005", "rb2701", '0', '0', '3', 2, 2, 3300),
                   QStringLiteral("A1"));
    RecordTableModel *pending = window->model(GridId::GuaDan);
    ASSERT_TRUE(waitFor([&] { return pending->rowCount() == 1; }));

    m_prompter.answer(false);
    editPrice(window, 3310);
    // The question arrives asynchronously, so the test waits until the prompter has recorded some
    // text.
    ASSERT_TRUE(waitFor([&] { return !m_prompter.texts().isEmpty(); }));
    EXPECT_EQ(m_prompter.texts().last(), QStringLiteral("下单参数已更改,是否执行改单操作?"));
    EXPECT_EQ(calls("ReqCancelOrderAction"), 0);
    // With the modify declined, the model's price cell must hold the original 3300 and not the
    // typed 3310.
    EXPECT_DOUBLE_EQ(pending->cell(0, pending->columnOf(u"colGuaDanPrice")).toDouble(), 3300);
}

// After a click on a position the pending grid shows that account's orders on the instrument,
// and 撤显示单 cancels only those; 显示所有挂单 shows every row again.
TEST_F(OrderGridActionsTest, ShowCancelAfterAPositionClickCancelsOnlyTheShownRows)
{
    TfrmMain *window = start([](Settings &settings) {
        settings.base.isCancelFilter = true;
        settings.base.isInstrument = true;
        settings.base.isShowAll = true;
        settings.base.confirmBeforeCancelOrder = false;
    });
    ASSERT_NE(window, nullptr);
    // One A1 position on rb2701, plus one A1 pending order on each of rb2701 and cu2701. The click
    // should keep only the rb2701 order.
    deliverPosition("rb2701", '0', 3);
    m_fake.deliver(KindOrder, order("1", "      100003", "rb2701", '1', '3', '3', 1, 1, 3400),
                   QStringLiteral("A1"));
    m_fake.deliver(KindOrder, order("2", "      100004", "cu2701", '0', '0', '3', 1, 1, 70000),
                   QStringLiteral("A1"));
    QTableView *pending = window->view(GridId::GuaDan);
    ASSERT_TRUE(waitFor([&] {
        return pending->model()->rowCount() == 2 &&
               window->model(GridId::ChiCangCollect)->rowCount() == 1;
    }));

    QTableView *positions = window->view(GridId::ChiCangCollect);
    const QModelIndex row = positions->model()->index(0, 0);
    positions->setCurrentIndex(row);
    // Emitting clicked filters the pending grid synchronously, so the row count is checked
    // straight away.
    emit positions->clicked(row);
    ASSERT_EQ(pending->model()->rowCount(), 1);

    // The cancel covers only the shown row, 100003, so exactly one request is expected.
    window->findChild<QPushButton *>(QStringLiteral("btnCancelShown"))->click();
    ASSERT_EQ(calls("ReqCancelOrderAction"), 1);
    EXPECT_EQ(lastCall("ReqCancelOrderAction"),
              QStringLiteral("ReqCancelOrderAction(A1,       100003, SHFE)"));

    // btnShowAll removes the filter and both pending orders are shown again.
    window->findChild<QPushButton *>(QStringLiteral("btnShowAll"))->click();
    EXPECT_EQ(pending->model()->rowCount(), 2);
}

} // namespace
