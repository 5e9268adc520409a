// The price ladder in the running terminal against the simulated broker: it follows the order
// panel, a click on a bid row sends a group's order at that price, own orders show on their rows
// and a click on them cancels them, prices beyond the day's limit send nothing.
#include "support/TerminalFixture.h"

#include "forms/LayoutTemplates.h"
#include "forms/TfrmMain.h"
#include "gateway/Gateway.h"
#include "gateway/TThostControl.h"
#include "market/TEleInstrument.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"
#include "panels/ladder/PriceLadderLogic.h"
#include "panels/ladder/PriceLadderModel.h"
#include "panels/ladder/PriceLadderView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <map>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

class LadderTerminalTest : public TerminalFixture
{
protected:
    LadderTerminalTest()
        : TerminalFixture(
              {QStringLiteral("l5001"), QStringLiteral("l5002"), QStringLiteral("l5003")})
    {}

    PriceLadderPanel *ladder() const { return window()->findChild<PriceLadderPanel *>(); }
    PriceLadderView *rows() const { return ladder()->view(); }
    PriceLadderModel *ladderModel() const { return ladder()->logic().model(); }

    QModelIndex cellAt(double price, int column) const
    {
        const int row = ladderModel()->rowOfTicks(ladderModel()->ticksOf(price));
        return row < 0 ? QModelIndex() : ladderModel()->index(row, column);
    }
    QString cellText(double price, int column) const
    {
        return cellAt(price, column).data().toString();
    }
    // A real click on the cell, scrolled into sight first.
    void clickCell(double price, int column)
    {
        const QModelIndex index = cellAt(price, column);
        ASSERT_TRUE(index.isValid()) << price;
        rows()->scrollTo(index);
        QTest::mouseClick(rows()->viewport(), Qt::LeftButton, {},
                          rows()->visualRect(index).center());
    }

    // The broker's orders of the instrument at a price: account -> lots; with their status.
    std::map<QString, int> bookOrders(const QString &code, double price, char status = 0) const
    {
        std::map<QString, int> lots;
        for (const auto &order : bookRecords<CThostFtdcOrderField>(kOrderKind)) {
            if (code != QLatin1String(order.InstrumentID) ||
                std::abs(order.LimitPrice - price) > 1e-6)
                continue;
            if (status != 0 && order.OrderStatus != status)
                continue;
            lots[QString::fromLatin1(order.InvestorID)] += order.VolumeTotalOriginal;
        }
        return lots;
    }
};

TEST_F(LadderTerminalTest, AGroupTradesAndCancelsFromTheLadderWithinTheDayLimits)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nConfirmBeforeCancelOrder=0\n");
    writeIni(QStringLiteral("userGroup.ini"),
             "[Group0]\ngroupname=E\ngroupRefer=l5001\nmoneyRefer=0\n"
             "UserList=l5001:1;l5002:2;l5003:3;\n");
    ASSERT_TRUE(logIn());
    ASSERT_NE(ladder(), nullptr);
    QDockWidget *dock = window()->findChild<QDockWidget *>(QStringLiteral("dckpnlPriceLadder"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("价格阶梯"));
    EXPECT_TRUE(rows()->isVisible());
    EXPECT_TRUE(unnamedControls(ladder()).isEmpty())
        << unnamedControls(ladder()).join(", ").toStdString();

    // The ladder follows the instrument a quote click puts into the panel.
    const QString code = boardInstrument("SHFE");
    ASSERT_FALSE(code.isEmpty());
    const double tick = TEleInstrument::instance().PriceTick(code);
    const auto *now = app->gateway()->control().getOneMarketData(code);
    ASSERT_NE(now, nullptr);
    const double last = now->LastPrice;
    const double upper = now->UpperLimitPrice;
    ASSERT_TRUE(simSetQuote(code, last, last - tick, 40, last + tick, 30));
    ASSERT_TRUE(clickQuote(code));
    ASSERT_TRUE(waitFor([&] {
        return ladder()->logic().instrument() == code &&
               cellText(last - tick, PriceLadderModel::BidVolume) == QStringLiteral("40");
    }));
    // Five levels of depth from the broker.
    EXPECT_FALSE(cellText(last - 5 * tick, PriceLadderModel::BidVolume).isEmpty());
    EXPECT_FALSE(cellText(last + 5 * tick, PriceLadderModel::AskVolume).isEmpty());
    EXPECT_TRUE(cellText(last - 6 * tick, PriceLadderModel::BidVolume).isEmpty());

    // The group "E" with one lot: 1, 2 and 3 lots at the clicked bid row.
    TOrderPanel *orders = panel();
    QTest::mouseClick(orders->findChild<QAbstractButton *>(QStringLiteral("chbEnBatch")),
                      Qt::LeftButton);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("cmbUsergroup")), QStringLiteral("E"));
    typeInto(orders->findChild<QWidget *>(QStringLiteral("edtEnNumber")), QStringLiteral("1"));
    const double price = last - 3 * tick;
    ASSERT_TRUE(waitFor([&] {
        const PriceLadderLogic::Target &target = ladder()->logic().target();
        return target.isGroup && target.accountOrGroup == "E" && target.volume == 1;
    }));
    clickCell(price, PriceLadderModel::BidVolume);
    const std::map<QString, int> sent{{"l5001", 1}, {"l5002", 2}, {"l5003", 3}};
    ASSERT_TRUE(waitFor([&] { return bookOrders(code, price) == sent; }))
        << prompter.texts().join('|').toStdString();

    // They come back as the group's own buy orders on that row.
    ASSERT_TRUE(waitFor([&] { return cellText(price, PriceLadderModel::OwnBuy) == "6"; }));
    EXPECT_TRUE(cellText(price, PriceLadderModel::OwnSell).isEmpty());
    EXPECT_TRUE(cellText(last - 2 * tick, PriceLadderModel::OwnBuy).isEmpty());

    // A click on them cancels all three.
    clickCell(price, PriceLadderModel::OwnBuy);
    ASSERT_TRUE(waitFor([&] { return bookOrders(code, price, '5') == sent; }));
    ASSERT_TRUE(waitFor([&] { return cellText(price, PriceLadderModel::OwnBuy).isEmpty(); }));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join('|').toStdString();

    // The market at its upper limit; the centre key brings the ladder there. Above the limit
    // nothing is sent, at the limit a click sells.
    ASSERT_TRUE(simSetQuote(code, upper, upper - tick, 10, upper, 10));
    ASSERT_TRUE(waitFor([&] {
        return ladderModel()->quote().hasLast &&
               ladderModel()->quote().last == ladderModel()->ticksOf(upper);
    }));
    rows()->setFocus();
    QTest::keyClick(rows(), PriceLadderView::CentreKey);
    EXPECT_TRUE(rows()->viewport()->rect().contains(
        rows()->visualRect(cellAt(upper, PriceLadderModel::Price)).center()));
    // Up and Down scroll a row.
    const int top = rows()->verticalScrollBar()->value();
    QTest::keyClick(rows(), Qt::Key_Down);
    EXPECT_EQ(rows()->verticalScrollBar()->value(), top + 1);
    QTest::keyClick(rows(), Qt::Key_Up);
    EXPECT_EQ(rows()->verticalScrollBar()->value(), top);
    ASSERT_TRUE(cellAt(upper + tick, PriceLadderModel::AskVolume).isValid());
    const auto before = bookRecords<CThostFtdcOrderField>(kOrderKind).size();
    clickCell(upper + tick, PriceLadderModel::AskVolume);
    clickCell(upper + 2 * tick, PriceLadderModel::BidVolume);
    EXPECT_TRUE(waitFor([] { return simIdle(50); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bookRecords<CThostFtdcOrderField>(kOrderKind).size(), before);
    clickCell(upper, PriceLadderModel::AskVolume);
    EXPECT_TRUE(waitFor([&] { return bookOrders(code, upper) == sent; }))
        << prompter.texts().join('|').toStdString();

    // A docking layout saved before the ladder existed leaves it on show beside the board.
    const auto layout = LayoutTemplates::load(LayoutTemplates::names().first());
    ASSERT_TRUE(layout.has_value());
    LayoutTemplates::apply(*window(), *layout);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(dock->isFloating());
    EXPECT_GT(dock->width(), 100);
    EXPECT_GT(rows()->viewport()->height(), 10 * PriceLadderView::RowHeight);
}

} // namespace
