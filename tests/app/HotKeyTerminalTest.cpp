// Hot keys and quick orders in the running terminal against the simulated broker: real key
// presses on the main window and double clicks on its grids.
#include "support/TerminalFixture.h"

#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "gateway/TThostControl.h"
#include "market/QuoteBoardModel.h"
#include "market/TEleInstrument.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

class HotKeyTerminalTest : public TerminalFixture
{
protected:
    // Three accounts are used, and each group order below yields three rows, one per account.
    HotKeyTerminalTest()
        : TerminalFixture(
              {QStringLiteral("h4001"), QStringLiteral("h4002"), QStringLiteral("h4003")})
    {}

    // Settings for a group "E" of the three accounts.
    void prepare(const QByteArray &hotKeys, const QByteArray &baseConfig)
    {
        // The header is added here, so callers pass only the key lines of BaseConfig.
        writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\n" + baseConfig);
        writeIni(QStringLiteral("HotKey.ini"), hotKeys);
        // Group E holds all three accounts, with h4001 as its groupRefer.
        writeIni(QStringLiteral("userGroup.ini"),
                 "[Group0]\ngroupname=E\ngroupRefer=h4001\nmoneyRefer=0\n"
                 "UserList=h4001:1;h4002:1;h4003:1;\n");
    }

    QString quoteText(int row, QuoteBoardModel::Column column) const
    {
        // Cells are trimmed, since the comparisons below use bare codes and prices.
        return view(GridId::Info)->model()->index(row, column).data().toString().trimmed();
    }

    void doubleClickQuote(int row, QuoteBoardModel::Column column)
    {
        QTableView *board = view(GridId::Info);
        // The cell is scrolled into view first, so its visual rect lies inside the viewport before
        // the click.
        board->scrollTo(board->model()->index(row, column));
        const QPoint at = board->visualRect(board->model()->index(row, column)).center();
        // The single click selects the cell before the double click.
        QTest::mouseClick(board->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(board->viewport(), Qt::LeftButton, {}, at);
    }

    // An SHFE instrument of the quote board, quoted one tick around its last price; its shown
    // row and its bid as the grids show it.
    void quoteOnBoard(int &row, QString &bid)
    {
        const QAbstractItemModel *board = view(GridId::Info)->model();
        QString code;
        // The search stops at the first SHFE instrument on the board.
        for (int r = 0; r < board->rowCount() && code.isEmpty(); ++r) {
            const QString text = quoteText(r, QuoteBoardModel::colInfoInstrument);
            if (TEleInstrument::instance().ExchangeOf(text) == "SHFE")
                code = text;
        }
        // A fatal assertion here returns only from this helper, so each caller checks
        // HasFatalFailure before going on.
        ASSERT_FALSE(code.isEmpty());
        const double tick = TEleInstrument::instance().PriceTick(code);
        const auto *now = app->gateway()->control().getOneMarketData(code);
        ASSERT_NE(now, nullptr);
        const double last = now->LastPrice;
        ASSERT_TRUE(simSetQuote(code, last, last - tick, 50, last + tick, 50));
        // The bid is formatted the way the grid formats prices, so the later checks can compare
        // plain strings.
        bid = TEleInstrument::instance().FormatInstrumentPrice(code, last - tick);
        ASSERT_TRUE(waitFor([&] {
            for (row = 0; row < board->rowCount(); ++row) {
                if (quoteText(row, QuoteBoardModel::colInfoInstrument) == code)
                    return quoteText(row, QuoteBoardModel::colInfoBuyPrice) == bid;
            }
            return false;
        }));
    }

    void groupInPanel()
    {
        // Clicking chbEnBatch and then typing the group name makes the panel send one order for
        // each account in group E.
        QTest::mouseClick(panel()->findChild<QAbstractButton *>(QStringLiteral("chbEnBatch")),
                          Qt::LeftButton);
        typeInto(panel()->findChild<QWidget *>(QStringLiteral("cmbUsergroup")),
                 QStringLiteral("E"));
    }

    QStringList pendingPrices() const
    {
        QStringList prices;
        for (int row = 0; row < view(GridId::GuaDan)->model()->rowCount(); ++row)
            prices << shownText(GridId::GuaDan, row, u"colNotTradeUserID") + QLatin1Char('@') +
                          shownText(GridId::GuaDan, row, u"colGuaDanPrice");
        prices.sort();
        return prices;
    }
};

TEST_F(HotKeyTerminalTest, AQuickOrderKeySendsTheGroupOrderAndTheCancelAllKeyCancelsIt)
{
    // F2 buys at the bid, F3 cancels all, F6 brings 委托 to the front.
    prepare("[OrderFastkeys]\nBPriceBuy=113\n"
            "[CancelOrderFastkeys]\nAllKeyCode=114\n[TabFastkeys]\nOrder=117\n",
            "ConfirmBeforeOrder=0\nFastConfirmBeforeCancelOrder=0\n");
    ASSERT_TRUE(logIn());
    int row = -1;
    QString bid;
    quoteOnBoard(row, bid);
    // quoteOnBoard may have stopped on a fatal assertion. This check ends the test instead of
    // clicking an empty row.
    if (HasFatalFailure())
        return;
    QDockWidget *orders = window()->dockPanel(QStringLiteral("dckpnlQryWeiTuo"));
    // The orders panel title shows F6, the key set by TabFastkeys Order.
    EXPECT_EQ(orders->windowTitle(), QStringLiteral("委托(F6)"));

    doubleClickQuote(row, QuoteBoardModel::colInfoInstrument); // focuses the row, sends nothing
    groupInPanel();
    // Key clicks go to the window handle, so the main window must be active for the hot keys to
    // reach it.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QWindow *keys = window()->windowHandle();

    // Without the fast box the key does nothing (else six orders would come below).
    QTest::keyClick(keys, Qt::Key_F2);

    QTest::mouseClick(panel()->findChild<QAbstractButton *>(QStringLiteral("chbEnFast")),
                      Qt::LeftButton);
    // This is a precondition: the click must have turned the fast box on before F2 can send
    // anything.
    ASSERT_TRUE(panel()->chbEnFast()->isChecked());
    QTest::keyClick(keys, Qt::Key_F2);
    // Three pending rows means one order per group account. If the first F2 had also sent orders,
    // there would be six.
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 3; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pendingPrices(), (QStringList{"h4001@" + bid, "h4002@" + bid, "h4003@" + bid}));
    // The test waits for the simulated broker to go quiet and drains the event queue before
    // counting 委托 rows, so late updates are included.
    EXPECT_TRUE(waitFor([] { return simIdle(50); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(model(GridId::WeiTuo)->rowCount(), 3);
    // No prompt may appear, because both confirmations are turned off in BaseConfig.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join('|').toStdString();

    QTest::keyClick(keys, Qt::Key_F6);
    EXPECT_TRUE(orders->widget()->isVisible());

    QTest::keyClick(keys, Qt::Key_F3);
    // F3 cancels all three pending orders, which leaves the pending grid empty.
    EXPECT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 0; }));
}

TEST_F(HotKeyTerminalTest, AReversedDoubleClickOnTheBidSellsAndTheLastPriceDoesNothing)
{
    // Quote double click orders are enabled with direction and offset both set to 1. The
    // MouseDbQuoteOrder section in HotKey.ini has no keys.
    prepare("[MouseDbQuoteOrder]\n", "ConfirmBeforeOrder=0\nIsSupportMouseDbQuoteOrder=1\n"
                                     "MouseDbQuoteOrderDirection=1\nMouseDbQuoteOrderOffset=1\n");
    ASSERT_TRUE(logIn());
    int row = -1;
    QString bid;
    quoteOnBoard(row, bid);
    if (HasFatalFailure())
        return;
    groupInPanel();

    // A double click on the last price column must send nothing. After the broker goes idle, the
    // 委托 grid still has no rows.
    doubleClickQuote(row, QuoteBoardModel::colInfoNewPrice);
    EXPECT_TRUE(waitFor([] { return simIdle(50); }));
    EXPECT_EQ(model(GridId::WeiTuo)->rowCount(), 0);

    // Reversed: the bid side sells, at the bid (it trades with the resting bid).
    doubleClickQuote(row, QuoteBoardModel::colInfoBuyPrice);
    // One order goes out for each of the three accounts in group E.
    ASSERT_TRUE(waitFor([&] { return model(GridId::WeiTuo)->rowCount() == 3; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(shownText(GridId::WeiTuo, r, u"colWeiTuoSell"), QStringLiteral("卖"));
        EXPECT_EQ(shownText(GridId::WeiTuo, r, u"colWeiTuoPrice"), bid);
    }
}

TEST_F(HotKeyTerminalTest, ThePickerUnderTheInstrumentBoxAndAProductHotKeyFillTheBox)
{
    // Item0 maps lw to the product rb.
    writeIni(QStringLiteral("ProductHotKey.ini"), "[ProductHotKey]\nItem0=rb|lw\n");
    ASSERT_TRUE(logIn());
    auto *box = panel()->findChild<QLineEdit *>(QStringLiteral("txtEnHeYueCode"));

    // Typed in any case, the hot key becomes its product code.
    typeInto(box, QStringLiteral("Lw"));
    // Typing "Lw" replaces the box's text with rb, which shows the hot key match ignores case.
    EXPECT_EQ(box->text(), QStringLiteral("rb"));

    QToolButton *arrow = nullptr;
    // The loop keeps the last visible tool button inside the box and treats it as the picker
    // arrow.
    for (QToolButton *button : box->findChildren<QToolButton *>())
        arrow = button->isVisible() ? button : arrow;
    ASSERT_NE(arrow, nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
    QTreeWidget *tree = window()->instrumentTree();
    ASSERT_TRUE(waitFor([&] { return tree->isVisible(); }));
    // In global coordinates, the picker window opens at or below the bottom edge of the box.
    EXPECT_GE(tree->window()->geometry().top(), box->mapToGlobal(QPoint(0, box->height())).y());

    QTreeWidgetItem *product = tree->topLevelItem(0);
    ASSERT_NE(product, nullptr);
    // The first product is expanded so that its first instrument has a rect that can be clicked.
    product->setExpanded(true);
    QTreeWidgetItem *instrument = product->child(0);
    ASSERT_NE(instrument, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(instrument).center());
    EXPECT_EQ(box->text(), instrument->text(0));
    EXPECT_FALSE(tree->isVisible());
    // After a pick, the picker closes and the cursor sits at the end of the filled code.
    EXPECT_EQ(box->cursorPosition(), box->text().size());
}

} // namespace
