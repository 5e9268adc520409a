// The fast order window and the field order dialog in the running terminal against the
// simulated broker, driven with mouse clicks and typed keys.
#include "support/SimTradingRig.h"
#include "support/TerminalFixture.h"

#include "forms/TfrmMain.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"
#include "panels/TfrmJSDOrder.h"
#include "session/TFrmLogin.h"
#include "session/TfrmConfirmSettlement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

using namespace velmora;
using velmora::test::SimTradingRig;
using velmora::test::TerminalFixture;

namespace {

// Helpers read the fast order window, the dock holding it, and the pending-order (GuaDan) grid as
// shown.
class FastOrderTerminalTest : public TerminalFixture
{
protected:
    TfrmJSDOrder *fastWindow() const { return window()->findChild<TfrmJSDOrder *>(); }

    // Looks up the dock by its object name through the main window's dockPanel.
    QDockWidget *orderBoard() const { return window()->dockPanel(QStringLiteral("dckOrderBoard")); }

    int pendingRows(const QString &account, int volume) const
    {
        int rows = 0;
        // A row counts only when both the shown account and the shown lot count match, each match
        // adding 1.
        for (int row = 0; row < view(GridId::GuaDan)->model()->rowCount(); ++row)
            rows += shownText(GridId::GuaDan, row, u"colNotTradeUserID") == account &&
                    shownText(GridId::GuaDan, row, u"colGuaDanNumber").toInt() == volume;
        return rows;
    }
};

TEST_F(FastOrderTerminalTest, AnOrderFromTheFastWindowReachesTheBrokerAndFloatingKeepsTheValues)
{
    // The settings are written before logIn so the terminal starts with them: no confirmation
    // before ordering or fast cancelling, and order panel style 1, under which the test expects
    // the order panel hidden and the 下单板 dock shown.
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nFastConfirmBeforeCancelOrder=0\n[OrderPanelSeq]"
             "\ndefStyle=1\n");
    writeIni(QStringLiteral("HotKey.ini"), "[CancelOrderFastkeys]\nAllKeyCode=114\n"); // F3
    ASSERT_TRUE(logIn());
    TfrmJSDOrder *fast = fastWindow();
    ASSERT_NE(fast, nullptr);
    EXPECT_FALSE(window()->orderPanelPlace()->isVisible());
    EXPECT_TRUE(orderBoard()->isVisible());
    ASSERT_TRUE(fast->isVisible());

    const QString cu = simInstrument("cu");
    // The ask is 75010, so the 74900 buy entered below rests as a pending order instead of
    // filling.
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    typeInto(fast->cmbUsergroup(), QStringLiteral("t1001"));
    QTest::mouseClick(fast->RbBuy(), Qt::LeftButton);
    typeInto(fast->edtJSDInstrument(), cu);
    // the instrument's quote as its subscription's first tick arrives
    EXPECT_TRUE(waitFor([&] { return fast->LblSalePrice()->text() == QStringLiteral("75010"); }))
        << fast->LblSalePrice()->text().toStdString();
    QTest::mouseClick(fast->RbOpen(), Qt::LeftButton);
    typeInto(fast->EdtJSDPrice(), QStringLiteral("74900"));
    typeInto(fast->EdtJSDNumber(), QStringLiteral("2"));
    QTest::mouseClick(fast->btnJSDOrder(), Qt::LeftButton);
    // Exactly one pending row of 2 lots for t1001 must appear; if not, the prompter's texts
    // explain why.
    ASSERT_TRUE(waitFor([&] { return pendingRows(QStringLiteral("t1001"), 2) == 1; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shownText(GridId::GuaDan, 0, u"colGuaDanInstrument"), cu);

    // Float: the window leaves the dock with what it shows.
    QTest::mouseClick(fast->btnJSDFloat(), Qt::LeftButton);
    // After floating, the fast window's top-level window is no longer the main window.
    QWidget *floating = fast->window();
    ASSERT_NE(floating, window());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(floating));
    EXPECT_EQ(floating->windowTitle(), QStringLiteral("下单板"));
    EXPECT_FALSE(orderBoard()->isVisible());
    EXPECT_EQ(fast->instrumentText(), cu);
    EXPECT_EQ(fast->priceText(), QStringLiteral("74900"));
    EXPECT_EQ(fast->volumeText(), QStringLiteral("2"));

    // The floating window takes the main window's hot keys: with the fast box ticked, F3
    // cancels every pending order.
    QTest::mouseClick(fast->chbJSDFast(), Qt::LeftButton);
    floating->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(floating));
    // The key goes to the floating window's handle so that window's shortcut handling receives it,
    // not the main window's.
    QTest::keyClick(floating->windowHandle(), Qt::Key_F3);
    EXPECT_TRUE(waitFor([&] { return pendingRows(QStringLiteral("t1001"), 2) == 0; }))
        << prompter.texts().join(QLatin1Char('|')).toStdString();

    // Closing the floating window docks it back, values and all.
    EXPECT_FALSE(floating->close());
    EXPECT_EQ(fast->window(), window());
    EXPECT_FALSE(floating->isVisible());
    EXPECT_TRUE(orderBoard()->isVisible());
    EXPECT_EQ(fast->instrumentText(), cu);
    EXPECT_EQ(fast->priceText(), QStringLiteral("74900"));
    EXPECT_EQ(fast->volumeText(), QStringLiteral("2"));
    EXPECT_TRUE(fast->RbBuy()->isChecked());
    EXPECT_TRUE(fast->RbOpen()->isChecked());
}

TEST_F(FastOrderTerminalTest, FieldOrderDialogPutsTheVolumeFirstAndTheOrderSurvivesARestart)
{
    ASSERT_TRUE(logIn());
    EXPECT_FALSE(orderBoard()->isVisible()) << "the main panel's style hides 下单板";
    // The handler is registered before the button click, since the click opens the order dialog
    // that the handler then drives.
    onNextDialog([](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("下单板顺序调整"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lbOrder"));
        ASSERT_NE(list, nullptr);
        // Item 5 (the sixth) is selected and moved up five times, which puts it first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(5)).center());
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(button(dialog, QStringLiteral("上移")), Qt::LeftButton);
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
    });
    QTest::mouseClick(panel()->btnEnSort(), Qt::LeftButton);

    const auto volumeFirst = [this] {
        const auto left = [this](const char *name) {
            // Each panel's left edge is mapped into the order panel, so the comparison is x order
            // within the panel.
            return panel()->findChild<QWidget *>(QLatin1String(name))->mapTo(panel(), QPoint()).x();
        };
        return left("pnlEnNumber") < left("pnlUserGroup") &&
               left("pnlUserGroup") < left("pnlEnHeYue");
    };
    EXPECT_TRUE(waitFor(volumeFirst, 2000));

    // The right arrow from the batch box reaches the volume first.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    panel()->chbEnBatch()->setFocus();
    QTest::keyClick(window()->windowHandle(), Qt::Key_Right);
    EXPECT_TRUE(panel()->edtEnNumber()->hasFocus());

    // After a restart the layout must come back from the saved configuration.
    ASSERT_TRUE(restart());
    EXPECT_TRUE(waitFor(volumeFirst, 2000));
    QFile base(home() + QStringLiteral("/ini/BaseConfig.ini"));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    // The saved key records that the first slot holds item 5, the one moved to the top.
    EXPECT_TRUE(base.readAll().contains("YS_OrderPanel0=5"));
}

} // namespace
