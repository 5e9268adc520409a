// The screen lock, the event log window and the levels dialog of the running terminal, used
// with the mouse and the keyboard.
#include "support/TerminalFixture.h"

#include "core/road/RequestRoad.h"
#include "forms/RecordGridDelegate.h"
#include "forms/ScreenLockController.h"
#include "forms/TformUnLock.h"
#include "forms/Tformeventlog.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "gateway/GbkText.h"
#include "market/grid/RecordTableModel.h"
#include "orders/actOrder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace velmora;
using velmora::test::TerminalFixture;

namespace {

class LockTerminalTest : public TerminalFixture
{
protected:
    static TformUnLock *unlockWindow()
    {
        TformUnLock *found = nullptr;
        waitFor(
            [&found] {
                found = qobject_cast<TformUnLock *>(QApplication::activeModalWidget());
                return found != nullptr;
            },
            5000);
        return found;
    }

    static void typePassword(TformUnLock *lock, const QString &password)
    {
        QLineEdit *box = lock->passwordBox();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, password);
        QTest::keyClick(box, Qt::Key_Return);
    }

    bool locked() const
    {
        auto *controller = window()->findChild<ScreenLockController *>();
        return controller && controller->isLocked();
    }

    // Presses a button as assistive software does, through its accessible press action: it
    // works on a hidden window too.
    static void pressAccessibly(QAbstractButton *button)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // Types a new price into the first pending row's editor and closes it, as Enter does.
    void editPendingPrice(double price)
    {
        // the editor of an earlier edit goes first, so that the new one is the only one
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTableView *pending = view(GridId::GuaDan);
        const QModelIndex cell =
            pending->model()->index(0, model(GridId::GuaDan)->columnOf(u"colGuaDanPrice"));
        pending->setCurrentIndex(cell);
        pending->edit(cell);
        auto *editor = pending->findChild<QDoubleSpinBox *>();
        ASSERT_NE(editor, nullptr);
        editor->setValue(price);
        RecordGridDelegate *delegate = window()->gridDelegate(GridId::GuaDan);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
    }

    // The broker's orders of the account as "status price".
    QStringList bookOrders(const QString &account) const
    {
        QStringList found;
        for (const auto &order : bookRecords<CThostFtdcOrderField>(kOrderKind)) {
            if (GbkText::read(order.InvestorID).trimmed() == account)
                found << QStringLiteral("%1 %2")
                             .arg(QLatin1Char(order.OrderStatus))
                             .arg(order.LimitPrice);
        }
        found.sort();
        return found;
    }

    int lockedLines() const
    {
        int count = 0;
        for (const EventLogList::Entry &entry : window()->eventLog().entries())
            count += entry.text == QString::fromUtf8(RequestRoad::LockedText) ? 1 : 0;
        return count;
    }

    // Every text file of the home folder that holds `text`.
    QStringList filesHolding(const QString &text) const
    {
        QStringList found;
        QDirIterator files(home(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                found << path;
        }
        return found;
    }
};

TEST_F(LockTerminalTest, LockedFromTheMenuRefusesAPanelOrderAndOpensOnlyWithThePassword)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nWriteLog=1\nLockScreenTime=0\n");
    ASSERT_TRUE(logIn());
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));

    clickMainMenuItem(QStringLiteral("系统(&S)"), QStringLiteral("mnusysLock"));
    ASSERT_TRUE(waitFor([&] { return locked() && !window()->isVisible(); }));
    TformUnLock *lock = unlockWindow(); // no system tray here: the lock window stays up
    ASSERT_NE(lock, nullptr);

    // A panel order while locked goes nowhere.
    lock->hide(); // its modality would keep the typed keys from the panel
    sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("75010"), QStringLiteral("1"));
    EXPECT_TRUE(waitFor(
        [&] { return prompter.texts().contains(QString::fromUtf8(actOrder::ScreenLockedText)); },
        5000))
        << prompter.texts().join('|').toStdString();
    simIdle(300);
    EXPECT_EQ(model(GridId::WeiTuo)->rowCount(), 0);
    lock->show();

    // A wrong password: still locked, the box emptied, the operator told.
    const QString wrong = QStringLiteral("Wr0ngPassw0rd");
    typePassword(lock, wrong);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(lock->passwordBox()->text().isEmpty());
    EXPECT_TRUE(prompter.texts().contains(QString::fromUtf8(TformUnLock::WrongPasswordText)));

    // The operator password opens it again.
    typePassword(lock, QStringLiteral("531642"));
    ASSERT_TRUE(waitFor([&] { return !locked() && window()->isVisible(); }));

    // The event log window shows what happened; a click on the event line opens it.
    auto *statusLabel = window()->findChild<QLabel *>(QStringLiteral("lblEventStatus"));
    ASSERT_NE(statusLabel, nullptr);
    QTest::mouseClick(statusLabel, Qt::LeftButton);
    Tformeventlog *log = nullptr;
    ASSERT_TRUE(waitFor([&] {
        log = window()->findChild<Tformeventlog *>();
        return log && log->isVisible();
    }));
    QStringList texts;
    for (int row = 0; row < log->grid()->model()->rowCount(); ++row)
        texts << log->grid()->model()->index(row, 3).data().toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("系统已锁定"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("系统已解锁")));
    QTest::mouseClick(statusLabel, Qt::LeftButton); // a second opening adds nothing twice
    EXPECT_EQ(log->grid()->model()->rowCount(), log->shownCount());
    EXPECT_EQ(texts.count(QStringLiteral("系统已解锁")), 1);
    // levels and kinds in words, over the main window like other windows, not on top of all
    QSet<QString> levels;
    for (int row = 0; row < log->grid()->model()->rowCount(); ++row) {
        levels << log->grid()->model()->index(row, 0).data().toString();
        EXPECT_EQ(log->grid()->model()->index(row, 1).data().toString(), QStringLiteral("状态"));
    }
    EXPECT_EQ(levels, QSet<QString>({QStringLiteral("信息"), QStringLiteral("错误")}));
    EXPECT_FALSE(log->windowFlags() & Qt::WindowStaysOnTopHint);
    const QPoint offCentre = log->frameGeometry().center() - window()->frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 40);
    const QWidget *menuBar = mainMenu()->menuBar();
    EXPECT_GT(log->geometry().top(), menuBar->mapToGlobal(QPoint(0, menuBar->height())).y());
    saveShot(log, QStringLiteral("event-log"));
    QTest::keyClick(log, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !log->isVisible(); }));

    // The day's log file has the events, and no file of the home holds the wrong password,
    // before or after the settings are written at exit.
    const QString logFile = QDir(home()).filePath(
        QStringLiteral("log/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
        QStringLiteral(".log"));
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << logFile.toStdString();
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("解锁系统失败")));
    EXPECT_EQ(filesHolding(wrong), QStringList{});
    ASSERT_TRUE(exitTerminal());
    EXPECT_EQ(filesHolding(wrong), QStringList{});
}

TEST_F(LockTerminalTest, LevelsOfAPositionAreRecordedFromItsMenuAndTheAboutBoxOpens)
{
    writeIni(QStringLiteral("BaseConfig.ini"), "[BaseConfig]\nConfirmBeforeOrder=0\n");
    ASSERT_TRUE(logIn());
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    // A position of 2 lots: the order fills at once when the panel's direction sells; a buy
    // rests and a second one at the ask fills.
    sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("74000"), QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] {
        return model(GridId::GuaDan)->rowCount() == 1 ||
               model(GridId::ChiCangCollect)->rowCount() == 1;
    })) << prompter.texts().join(QLatin1Char('|')).toStdString();
    if (model(GridId::ChiCangCollect)->rowCount() == 0)
        sendPanelOrder(QStringLiteral("t1001"), cu, QStringLiteral("75010"), QStringLiteral("2"));
    ASSERT_TRUE(waitFor([&] { return model(GridId::ChiCangCollect)->rowCount() == 1; }));

    QString caption;
    int rows = -1;
    onNextDialog([&](QDialog *dialog) {
        caption = dialog->findChild<QLabel *>(QStringLiteral("lblCaption"))->text();
        auto *grid = dialog->findChild<QTableView *>(QStringLiteral("cxGridLossProfit"));
        rows = grid->model()->rowCount();
        // a click on the empty 止损 cell takes the last price
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 2)).center());
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
    });
    clickGridMenuItem(GridId::ChiCangCollect, QStringLiteral("止损止盈(&P)"));
    ASSERT_TRUE(waitFor([&] { return rows >= 0 && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(caption.startsWith(QStringLiteral("账户:t1001,合约:") + cu))
        << caption.toStdString();
    EXPECT_EQ(rows, 1);
    QFile levels(QDir(home()).filePath(QStringLiteral("ini/LossProfit.ini")));
    ASSERT_TRUE(levels.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(levels.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("|t1001|") + cu + QStringLiteral("|")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("|2|75000|0|0"))) << text.toStdString();

    QString title;
    onNextDialog([&title](QDialog *dialog) {
        title = dialog->windowTitle();
        QTest::mouseClick(button(dialog, QStringLiteral("确定")), Qt::LeftButton);
    });
    clickMainMenuItem(QStringLiteral("帮助(&H)"), QStringLiteral("mnuHelpAbout"));
    ASSERT_TRUE(waitFor([&] { return !title.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(title.startsWith(QStringLiteral("关于"))) << title.toStdString();
}

// Cancels and modifies are the operator's: while the screen is locked neither 全撤 (pressed
// through the accessibility interface, which reaches the hidden window) nor a price edit gets to
// the broker, and the event line says why; after the unlock both work.
TEST_F(LockTerminalTest, CancelAllAndModifyAreRefusedWhileLockedAndWorkAfterTheUnlock)
{
    writeIni(QStringLiteral("BaseConfig.ini"),
             "[BaseConfig]\nConfirmBeforeOrder=0\nConfirmBeforeCancelOrder=0\nChangeOrder=1\n"
             "ConfirmUpdateOrder=0\nLockScreenTime=0\n");
    ASSERT_TRUE(logIn());
    const QString account = QStringLiteral("t1001");
    const QString cu = simInstrument("cu");
    ASSERT_TRUE(simSetQuote(cu, 75000, 74990, 50, 75010, 50));
    sendPanelOrder(account, cu, QStringLiteral("74000"), QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] { return model(GridId::GuaDan)->rowCount() == 1; }));
    ASSERT_EQ(bookOrders(account), QStringList{QStringLiteral("3 74000")});

    clickMainMenuItem(QStringLiteral("系统(&S)"), QStringLiteral("mnusysLock"));
    ASSERT_TRUE(waitFor([&] { return locked() && !window()->isVisible(); }));
    TformUnLock *lock = unlockWindow();
    ASSERT_NE(lock, nullptr);
    lock->hide(); // its modality would keep the editor from closing

    auto *cancelAll = window()->findChild<QPushButton *>(QStringLiteral("btnGuaDanCancelAll"));
    ASSERT_NE(cancelAll, nullptr);
    pressAccessibly(cancelAll);
    ASSERT_TRUE(waitFor([&] { return lockedLines() == 1; }, 5000));
    editPendingPrice(74010);
    ASSERT_TRUE(waitFor([&] { return lockedLines() == 2; }, 5000));
    simIdle(300);
    EXPECT_EQ(bookOrders(account), QStringList{QStringLiteral("3 74000")});
    const RecordTableModel *pending = model(GridId::GuaDan);
    EXPECT_DOUBLE_EQ(pending->cell(0, pending->columnOf(u"colGuaDanPrice")).toDouble(), 74000);

    lock->show();
    typePassword(lock, QStringLiteral("531642"));
    ASSERT_TRUE(waitFor([&] { return !locked() && window()->isVisible(); }));

    // the modify replaces the order at the new price, then 全撤 cancels that one
    editPendingPrice(74010);
    ASSERT_TRUE(waitFor([&] {
        return bookOrders(account) == QStringList{"3 74010", "5 74000"};
    })) << bookOrders(account).join('|').toStdString();
    ASSERT_TRUE(waitFor([&] {
        return pending->rowCount() == 1 &&
               pending->cell(0, pending->columnOf(u"colGuaDanPrice")).toDouble() == 74010;
    }));
    pressAccessibly(cancelAll);
    EXPECT_TRUE(waitFor([&] {
        return bookOrders(account) == QStringList{"5 74000", "5 74010"};
    })) << bookOrders(account).join('|').toStdString();
    EXPECT_EQ(lockedLines(), 2);
}

} // namespace
