// The screen lock, the unlock window, the event log window and its daily file.
#include "forms/ScreenLock.h"
#include "forms/AppEventFilter.h"
#include "forms/EventLogFile.h"
#include "forms/EventLogList.h"
#include "forms/ScreenLockController.h"
#include "forms/TformUnLock.h"
#include "forms/Tformeventlog.h"
#include "session/testing/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The lock reads time from the injected clock. idleLimitReached is true once the seconds since
// noteActivity reach limit×60. For example, 1799 s against 30 minutes is not due and 1800 s is
// due. A limit of 0 or below never locks.
TEST(ScreenLock, LocksAfterTheIdleMinutesOnlyWithALimitAboveZero)
{
    QDateTime now(QDate(2025, 1, 6), QTime(10, 0, 0));
    LockState flag;
    ScreenLock lock(flag, [&now] { return now; });
    const struct
    {
        int idleSeconds;
        int limit;
        bool due;
    } cases[] = {
        {29 * 60 + 59, 30, false}, {30 * 60, 30, true}, {10 * 3600, 0, false},
        {10 * 3600, -5, false},    {60, 1, true},
    };
    for (const auto &c : cases) {
        // The clock is reset and activity noted before each case, so the idle time is exactly
        // idleSeconds.
        now = QDateTime(QDate(2025, 1, 6), QTime(10, 0, 0));
        lock.noteActivity();
        now = now.addSecs(c.idleSeconds);
        EXPECT_EQ(lock.idleLimitReached(c.limit), c.due) << c.idleSeconds << " " << c.limit;
    }
    // Once the screen is locked, the idle check never reports due.
    lock.setLocked(true);
    EXPECT_FALSE(lock.idleLimitReached(1)); // already locked
}

// eventFilter is called directly. A move must not count, while a press, a double click and a press
// on a window frame each count once.
TEST(AppEventFilter, MouseButtonsAndKeysCountAsActivityButAMoveDoesNot)
{
    AppEventFilter filter;
    int activity = 0;
    filter.setActivityHandler([&activity] { ++activity; });
    QWidget widget;
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    filter.eventFilter(&widget, &move);
    EXPECT_EQ(activity, 0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                              QEvent::NonClientAreaMouseButtonPress}) {
        QMouseEvent press(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        filter.eventFilter(&widget, &press);
    }
    EXPECT_EQ(activity, 3); // a click on a dialog's frame counts too
}

class LockControllerTest : public ::testing::Test
{
protected:
    // The password check records every password it is given and accepts only "secret". The lock
    // minutes are read from `minutes` at each call, so tests can change them later. With no tray,
    // the unlock window opens by itself. `state` reads `clock`, so tests move time by changing it.
    LockControllerTest()
    {
        main.resize(300, 200);
        main.show();
        ScreenLockController::Parts parts;
        parts.mainWindow = &main;
        parts.checkPassword = [this](const QString &password) {
            checked << password;
            return password == QStringLiteral("secret");
        };
        parts.prompter = &prompter;
        parts.lockMinutes = [this] { return minutes; };
        parts.trayAvailable = [] { return false; };
        controller = std::make_unique<ScreenLockController>(state, std::move(parts));
    }

    // The unlock window is created through the event loop, so this waits for it and returns null
    // if it never appears.
    TformUnLock *waitForUnlockWindow()
    {
        if (!QTest::qWaitFor([this] { return controller->unlockWindow() != nullptr; }))
            return nullptr;
        return controller->unlockWindow();
    }

    // Typing the text and pressing Return submits it, so each call leads to one password check.
    void type(TformUnLock *window, const QString &text)
    {
        QLineEdit *box = window->passwordBox();
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QMainWindow main;
    // This separate top-level window shows that locking hides windows other than the main one and
    // that unlocking brings them back.
    QWidget floating{nullptr, Qt::Window};
    QDateTime clock = QDateTime::currentDateTime();
    LockState flag;
    ScreenLock state{flag, [this] { return clock; }};
    ScriptedPrompter prompter;
    QStringList checked;
    int minutes = 30;
    std::unique_ptr<ScreenLockController> controller;
};

TEST_F(LockControllerTest, AWrongPasswordKeepsItLockedAndTheRightOneBringsTheWindowsBack)
{
    floating.show();
    controller->LockScreen();
    EXPECT_TRUE(controller->isLocked());
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(floating.isVisible());

    // no tray: the unlock window comes up by itself
    TformUnLock *window = waitForUnlockWindow();
    ASSERT_NE(window, nullptr);
    // A wrong password keeps the screen locked, empties the box, and shows one message with the
    // fixed text and caption. The typed password is not echoed in that message.
    type(window, QStringLiteral("wrong"));
    EXPECT_TRUE(controller->isLocked());
    EXPECT_TRUE(window->passwordBox()->text().isEmpty());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QString::fromUtf8(TformUnLock::WrongPasswordText));
    EXPECT_EQ(prompter.shown()[0].caption, QString::fromUtf8(TformUnLock::WrongPasswordTitle));
    EXPECT_FALSE(prompter.shown()[0].text.contains(QStringLiteral("wrong")));
    EXPECT_FALSE(main.isVisible());

    type(window, QStringLiteral("secret"));
    // Unlocking completes through the event loop, hence the wait. The windows are visible again
    // and the unlock window is gone.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->isLocked(); }));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(floating.isVisible());
    EXPECT_EQ(checked, (QStringList{"wrong", "secret"})); // one check per press of Return
    EXPECT_EQ(controller->unlockWindow(), nullptr);
}

TEST_F(LockControllerTest, ClosingTheUnlockWindowLocksAgainAndTheTrayClickDoesNothingUnlocked)
{
    // UnlockScreen does nothing when the screen is not locked.
    controller->UnlockScreen(); // not locked: nothing
    EXPECT_EQ(controller->unlockWindow(), nullptr);
    controller->LockScreen();
    TformUnLock *window = waitForUnlockWindow();
    ASSERT_NE(window, nullptr);
    // Escape closes the unlock window, but the screen stays locked and a new window with an empty
    // box follows.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(controller->isLocked());
    EXPECT_FALSE(main.isVisible());
    // shown again, a fresh window with an empty box
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->unlockWindow() != nullptr; }));
    EXPECT_TRUE(controller->unlockWindow()->passwordBox()->text().isEmpty());
    controller->unlockWindow()->reject();
    // Gives the event loop 20 ms to process the rejected window before the fixture is destroyed.
    QTest::qWait(20);
}

TEST_F(LockControllerTest, TheIdleCheckLocksAtTheLimitAndNeverWithoutOne)
{
    // With a one-minute limit, 59 s of idle time does not lock and the 60th second does.
    minutes = 1;
    state.noteActivity();
    clock = clock.addSecs(59);
    controller->CheckIdleLock();
    EXPECT_FALSE(controller->isLocked());
    clock = clock.addSecs(1);
    controller->CheckIdleLock();
    EXPECT_TRUE(controller->isLocked());
    TformUnLock *window = waitForUnlockWindow();
    ASSERT_NE(window, nullptr);
    type(window, QStringLiteral("secret"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller->isLocked(); }));

    // the unlock restarted the idle time; without a limit it never locks by itself
    controller->CheckIdleLock();
    EXPECT_FALSE(controller->isLocked());
    minutes = 0;
    clock = clock.addSecs(24 * 3600);
    controller->CheckIdleLock();
    EXPECT_FALSE(controller->isLocked());
}

TEST_F(LockControllerTest, AQuestionOpenWhenItLocksEndsUnansweredAndStaysClosed)
{
    QDialog question(&main);
    // The zero timer runs LockScreen once exec's loop starts, so the question is open when the
    // lock happens. The 3 s accept would make exec return Accepted if the lock had left the
    // question open.
    QTimer::singleShot(0, &main, [this] { controller->LockScreen(); });
    QTimer::singleShot(3000, &question, &QDialog::accept); // would answer "OK" if still open
    EXPECT_EQ(question.exec(), QDialog::Rejected);
    TformUnLock *window = waitForUnlockWindow();
    ASSERT_NE(window, nullptr);
    type(window, QStringLiteral("secret"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !controller->isLocked(); }));
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(question.isVisible());
}

// Clicking 解锁 with an empty box still calls the check once. The refusal leaves the dialog Rejected
// and shows one message. The box hides what is typed.
TEST(UnlockWindow, AnEmptyInputIsCheckedLikeAnyOtherAndRefusedByTheLoginRule)
{
    // The check is the login's: an empty text never matches a stored or default password.
    ScriptedPrompter prompter;
    int calls = 0;
    TformUnLock window(
        [&calls](const QString &password) {
            ++calls;
            return !password.isEmpty() && password == QStringLiteral("531642");
        },
        &prompter);
    window.show();
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnUnlock")), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("解锁系统"));
    EXPECT_EQ(window.passwordBox()->echoMode(), QLineEdit::Password);
}

// A line is the time, two spaces, the text and CRLF. The values after keyid=, passwd=, 资金密码:,
// 银行密码： (full-width colon) and password= become ***, while companyID and userid are kept. The
// day's file name is yyyyMMdd.log.
TEST(EventLogFile, LinesAreTimeTwoBlanksAndTextWithSecretsMasked)
{
    const struct
    {
        const char *text;
        const char *line;
    } cases[] = {
        {"委托成功", "09:30:01  委托成功\r\n"},
        {"打开 https://x/login?companyID=1&userid=u&keyid=K9&passwd=p@ss",
         "09:30:01  打开 https://x/login?companyID=1&userid=u&keyid=***&passwd=***\r\n"},
        {"资金密码:123456 银行密码：654321", "09:30:01  资金密码:*** 银行密码：***\r\n"},
        {"password=abc, 完成", "09:30:01  password=***, 完成\r\n"},
    };
    for (const auto &c : cases) {
        EventLogList::Entry entry;
        entry.time = QStringLiteral("09:30:01");
        entry.text = QString::fromUtf8(c.text);
        EXPECT_EQ(QString::fromUtf8(EventLogFile::line(entry)), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(EventLogFile::fileName(QDate(2025, 1, 6)), QStringLiteral("20250106.log"));
}

TEST(EventLogFile, AppendsToTheDaysFileAndCreatesTheFolder)
{
    QTemporaryDir home;
    // The "log" folder does not exist yet, and append creates it. The second append adds to the
    // same day's file.
    const QString dir = home.filePath(QStringLiteral("log"));
    EventLogFile file(dir);
    QList<EventLogList::Entry> entries;
    for (int i = 0; i < 250; ++i) // more than two blocks
        entries.append({1, false, QStringLiteral("10:00:00"), QString::number(i)});
    ASSERT_TRUE(file.append(QDate(2025, 1, 6), entries));
    ASSERT_TRUE(file.append(QDate(2025, 1, 6), {{1, true, QStringLiteral("10:00:01"), "last"}}));
    QFile written(file.path(QDate(2025, 1, 6)));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Splitting on '\n' leaves each '\r' in place and an empty piece after the final line.
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_EQ(lines.size(), 252); // 251 lines and the empty rest after the last
    EXPECT_EQ(lines[0], QByteArray("10:00:00  0\r"));
    EXPECT_EQ(lines[249], QByteArray("10:00:00  249\r"));
    EXPECT_EQ(lines[250], QByteArray("10:00:01  last\r"));
}

TEST(EventLogWindow, ShowsEachEntryOnceAndCountsTheRows)
{
    EventLogList log;
    QList<QString> appended;
    log.setAppended([&appended](const EventLogList::Entry &entry) { appended << entry.text; });
    // Text is cut to 150 characters, so the 200 'x' entry keeps 150. The appended callback runs
    // once per entry.
    log.append(QString(200, QLatin1Char('x')), true, QTime(9, 0, 0));
    log.append(QStringLiteral("second"), false, QTime(9, 0, 1));
    ASSERT_EQ(appended.size(), 2);
    EXPECT_EQ(appended[0].size(), 150);

    Tformeventlog window(log);
    // Calling showLog twice does not repeat rows. The columns are level, kind, time and text.
    window.showLog();
    window.showLog();
    QTableView *grid = window.grid();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("09:00:01"));
    EXPECT_EQ(grid->model()->index(1, 3).data().toString(), QStringLiteral("second"));
    // levels and kinds in words
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("错误"));
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), QStringLiteral("信息"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("状态"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblTotal"))->text(),
              QStringLiteral("合计:2"));
    // After a new entry, showLog adds only that row, and the total label follows to 3.
    log.append(QStringLiteral("third"), false, QTime(9, 0, 2));
    window.showLog();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblTotal"))->text(),
              QStringLiteral("合计:3"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    // The save question is replaced. It checks that the proposed name starts with 日志 and answers a
    // temporary path, and the exported file holds the latest row.
    window.setSaveFileQuestion([&path](QWidget *, const QString &proposed) {
        EXPECT_TRUE(proposed.startsWith(QStringLiteral("日志")));
        return path;
    });
    ASSERT_TRUE(window.exportRows());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("third")));
}

} // namespace
