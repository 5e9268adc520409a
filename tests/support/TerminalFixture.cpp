/*
 * Drives the whole terminal against the simulated broker the way a trader would. SetUp resets the
 * broker and writes an account file into a temporary home. pressLogin, logIn and completeLogin
 * click through login, settlement confirmation and the first-run guide. The remaining helpers find
 * grid rows by their shown text and click, type into or open menus on the real widgets. Dialogs
 * and menus that run their own event loops are answered by 10 ms timers armed before the click
 * that opens them. TearDown and restart both end the terminal through exitTerminal.
 */
#include "support/TerminalFixture.h"

#include "support/NextDialog.h"
#include "support/SimTradingRig.h"
#include "support/WaitFor.h"

#include "config/MachineKey.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "forms/TfrmSettingGiude.h"
#include "gateway/Gateway.h"
#include "market/QuoteBoardModel.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "panels/TOrderPanel.h"
#include "session/SessionContext.h"
#include "session/TAccount.h"
#include "session/TAccountlist.h"
#include "session/TFrmLogin.h"
#include "session/TfrmConfirmSettlement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace velmora::test {

namespace {

// The broker time set on each SetUp and restart.
const char *const kClock = "2025-01-06 10:00:00";

// Brings a widget to the front of every tab page and dock it sits in, as a trader would by
// clicking the tabs, so that mouse events land where its geometry says.
void reveal(QWidget *widget)
{
    QWidget *child = widget;
    // Walks from the widget up to the top window, so nested pages and docks are all brought
    // forward. Each stacked widget is switched to the child on this path, not to the widget
    // itself.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(parent))
            stack->setCurrentWidget(child);
        if (auto *dock = qobject_cast<QDockWidget *>(parent)) {
            dock->show();
            dock->raise();
        }
        child = parent;
    }
    // Processing events lets the switched pages lay out before callers read their geometry.
    QCoreApplication::processEvents();
}

QString withoutAccelerator(QString text)
{
    // "Save(&S)" becomes "Save", and "&Open" becomes "Open".
    const qsizetype mark = text.indexOf(QStringLiteral("(&"));
    if (mark >= 0)
        text.truncate(mark);
    return text.remove(QLatin1Char('&')).trimmed();
}

} // namespace

TerminalFixture::TerminalFixture(QStringList accounts, QStringList withoutPassword)
    : m_accounts(std::move(accounts)), m_withoutPassword(std::move(withoutPassword))
{}

TerminalFixture::~TerminalFixture()
{
    delete m_guidePoll;
    app.reset(); // library down, worker stopped, window gone
    // The broker is reset after the application is down. The call is guarded because the library
    // may never have loaded.
    if (auto reset = SimTradingRig::sim<void (*)()>("simReset"))
        reset();
}

void TerminalFixture::SetUp()
{
    // CI builds the library beside the tests: a missing one is a failure, never a skip.
    const QString unavailable = SimTradingRig::unavailableReason();
    ASSERT_TRUE(unavailable.isEmpty()) << unavailable.toStdString();
    ASSERT_TRUE(m_home.isValid());
    // To start the real terminal on a test's home afterwards (screenshots, trying things out).
    if (qEnvironmentVariableIsSet("VELMORA_KEEP_TEST_HOME")) {
        m_home.setAutoRemove(false);
        std::fprintf(stderr, "home kept: %s\n", qPrintable(m_home.path()));
    }

    // These calls are unchecked because the assertion above has already returned from SetUp when
    // the library is missing. Every test then starts with an empty broker at the same fixed time.
    SimTradingRig::sim<void (*)()>("simReset")();
    SimTradingRig::sim<void (*)(int)>("simSetManualClock")(1);
    SimTradingRig::sim<int (*)(const char *)>("simSetTime")(kClock);
    SimTradingRig::sim<int (*)(double)>("simSetTickRate")(0);

    QDir(m_home.path()).mkpath(QStringLiteral("ini"));
    TAccountlist accounts;
    for (const QString &id : m_accounts) {
        TAccount account;
        account.setAccountId(id);
        // Ids listed in m_withoutPassword are saved with an empty password, for tests that type it
        // at login.
        account.setPassword(m_withoutPassword.contains(id) ? QString() : QStringLiteral("pw"));
        account.setBrokerId(QStringLiteral("9999"));
        account.setSectionName(QStringLiteral("模拟经纪"));
        account.setAddressGroup(QStringLiteral("模拟电信"));
        account.setActive(true);
        accounts.append(account);
    }
    // A failed save ends SetUp before any Application exists, so TearDown finds no app and does
    // nothing.
    ASSERT_TRUE(
        accounts.save(m_home.path() + QStringLiteral("/ini/velmora.dat"), MachineKey::value()));

    app = std::make_unique<Application>(Application::Options{m_home.path(), QString()});
    app->setPrompter(&prompter);
    // The process end is recorded here instead of exiting. restart puts it back to -1, which
    // TearDown reads as still running.
    app->setProcessEnd([this](int code) { m_endedWith = code; });
}

void TerminalFixture::TearDown()
{
    if (!app || !app->mainWindow())
        return; // never came up
    // A test that already ended the terminal must have ended it with code 0. Otherwise the
    // terminal is closed here through the exit question.
    if (m_endedWith == -1) {
        EXPECT_TRUE(exitTerminal());
    } else {
        EXPECT_EQ(m_endedWith, 0);
    }
}

::testing::AssertionResult TerminalFixture::exitTerminal()
{
    if (!app || !app->mainWindow())
        return ::testing::AssertionFailure() << "no main window to close";
    // Counting the yes/no questions shown so far lets the check below require exactly one new
    // question.
    const qsizetype asked = prompter.shown(ScriptedPrompter::Kind::YesNo).size();
    prompter.answer(true);
    // close() has to ask its question and finish the shutdown before returning, because the checks
    // right after read both the question and m_endedWith.
    app->mainWindow()->close();
    const QList<ScriptedPrompter::Shown> questions = prompter.shown(ScriptedPrompter::Kind::YesNo);
    // The expected text embeds the configured system caption.
    const QString question = QStringLiteral("确定要退出") +
                             app->session()->settings().caption.sysCaption + QStringLiteral("吗?");
    if (questions.size() != asked + 1 || questions.last().text != question)
        return ::testing::AssertionFailure()
               << "no exit question; boxes: "
               << prompter.texts().join(QLatin1Char('|')).toStdString();
    // An m_endedWith still at -1 also fails here: the shutdown never reached the process-end
    // callback.
    if (m_endedWith != 0)
        return ::testing::AssertionFailure() << "the shutdown ended with " << m_endedWith;
    return ::testing::AssertionSuccess();
}

void TerminalFixture::writeIni(const QString &fileName, const QByteArray &text)
{
    QFile file(m_home.path() + QStringLiteral("/ini/") + fileName);
    // Replaces any file of that name in the ini folder SetUp made. A failed open only returns from
    // writeIni, so the caller continues unless it checks HasFatalFailure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TerminalFixture::pressLogin(const QString &password)
{
    // start() runs only when neither window is up, so calling pressLogin again reuses a login
    // window that is still open.
    if (!app->loginWindow() && !app->mainWindow()) {
        ASSERT_TRUE(app->start());
    }
    TFrmLogin *login = app->loginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    // The field is cleared before typing, so the password typed replaces the stored one, and an
    // empty one leaves the field empty.
    typeInto(login->findChild<QLineEdit *>(QStringLiteral("edtPassword")), password);
    QAbstractButton *loginButton = button(login, QStringLiteral("登录"));
    ASSERT_NE(loginButton, nullptr);
    QTest::mouseClick(loginButton, Qt::LeftButton);
}

::testing::AssertionResult TerminalFixture::logIn()
{
    pressLogin();
    // pressLogin reports through ASSERTs that only return from it, so the fatal flag is checked
    // here.
    if (::testing::Test::HasFatalFailure())
        return ::testing::AssertionFailure() << "the login window could not be used";
    return completeLogin(true);
}

// After 登录: the settlement confirmation (when the broker asks for it), then the main window
// the login opens, the setting guide of a first run, and the start-up queries.
::testing::AssertionResult TerminalFixture::completeLogin(bool confirmationExpected)
{
    // Held as a QPointer because the login window can go away once the main window opens; status()
    // then says so.
    QPointer<TFrmLogin> login = app->loginWindow();
    const auto status = [&] {
        return login ? login->statusText().toStdString() : std::string("(login window gone)");
    };
    // Armed before the login can finish: the guide opens right after the main window, on a
    // first run only.
    m_guideAnswered = false;
    delete m_guidePoll;
    m_guidePoll = answerDialogWhen(
        [](QDialog *dialog) { return dynamic_cast<TfrmSettingGiude *>(dialog) != nullptr; },
        [this](QDialog *guide) {
            m_guideAnswered = true;
            // Every control in the guide must have an accessible name or a caption.
            EXPECT_EQ(unnamedControls(guide), QStringList{});
            if (m_guideAnswer)
                m_guideAnswer(guide);
            else
                QTest::mouseClick(button(guide, QStringLiteral("取消")), Qt::LeftButton);
        });
    const auto loggedIn = [&] { return app->mainWindow() != nullptr; };
    // The first wait ends on either outcome: the main window, or a confirmation window on the
    // login window that is still open.
    if (!waitFor([&] { return loggedIn() || (login && login->confirmationWindow()); }))
        return ::testing::AssertionFailure()
               << "no settlement confirmation; status: " << status()
               << "; boxes: " << prompter.texts().join(QLatin1Char('|')).toStdString();
    // A confirmation window is confirmed with a click. Logging in without one fails only when
    // confirmationExpected is true.
    if (!loggedIn()) {
        QAbstractButton *confirm = button(login->confirmationWindow(), QStringLiteral("确认"));
        if (!confirm)
            return ::testing::AssertionFailure() << "no 确认 button";
        QTest::mouseClick(confirm, Qt::LeftButton);
    } else if (confirmationExpected) {
        return ::testing::AssertionFailure() << "logged in without a settlement confirmation";
    }
    if (!waitFor(loggedIn))
        return ::testing::AssertionFailure() << "login did not finish: " << status();

    if (!app->wiringGaps().isEmpty())
        return ::testing::AssertionFailure()
               << "start-up left unwired: "
               << app->wiringGaps().join(QStringLiteral(", ")).toStdString();
    if (!QTest::qWaitForWindowExposed(app->mainWindow()))
        return ::testing::AssertionFailure() << "main window not shown";
    // On a first run the guide must have been answered and closed. On a later run the check at the
    // end fails if the guide opened anyway.
    if (app->isFirstRun() &&
        !waitFor([&] { return m_guideAnswered && !QApplication::activeModalWidget(); }))
        return ::testing::AssertionFailure() << "a first run without the setting guide";
    // Start-up counts as done when the funds grid has one row per account, for example 2 rows for
    // two accounts, and the instrument grid has any row.
    const auto started = [&] {
        return model(GridId::Money)->rowCount() == m_accounts.size() &&
               model(GridId::HeYue)->rowCount() > 0;
    };
    if (!waitFor(started))
        return ::testing::AssertionFailure()
               << "funds rows " << model(GridId::Money)->rowCount() << " of " << m_accounts.size()
               << ", instruments " << model(GridId::HeYue)->rowCount();
    delete m_guidePoll;
    if (!app->isFirstRun() && m_guideAnswered)
        return ::testing::AssertionFailure() << "the setting guide opened on a home with settings";
    return ::testing::AssertionSuccess();
}

TfrmMain *TerminalFixture::window() const
{
    // Null if the main window is not a TfrmMain. model, view and panel use it unchecked, so they
    // need a terminal that is logged in.
    return qobject_cast<TfrmMain *>(app->mainWindow());
}

RecordTableModel *TerminalFixture::model(GridId grid) const
{
    return window()->model(grid);
}

QTableView *TerminalFixture::view(GridId grid) const
{
    return window()->view(grid);
}

TOrderPanel *TerminalFixture::panel() const
{
    return window()->orderPanelPlace()->findChild<TOrderPanel *>();
}

QAbstractButton *TerminalFixture::button(QWidget *within, const QString &caption)
{
    // Captions are compared without their accelerator marks. The first match in findChildren order
    // wins, and the result is null when nothing matches.
    for (QAbstractButton *candidate : within->findChildren<QAbstractButton *>()) {
        if (withoutAccelerator(candidate->text()) == caption)
            return candidate;
    }
    return nullptr;
}

QString TerminalFixture::shownText(GridId grid, int shownRow, QStringView column) const
{
    // Reads the view's own model, so rows count as they are shown after any sorting proxy.
    return GetShownCell(view(grid)->model(), shownRow, column).toString().trimmed();
}

int TerminalFixture::findShownRow(GridId grid, QStringView column, const QString &text) const
{
    const QAbstractItemModel *shown = view(grid)->model();
    // The first shown row whose trimmed text equals text, or -1.
    for (int row = 0; row < shown->rowCount(); ++row) {
        if (shownText(grid, row, column) == text)
            return row;
    }
    return -1;
}

namespace {

QPoint cellCentre(QTableView *view, int row, QStringView column)
{
    // The view is revealed first, so visualRect refers to the page that is actually on screen.
    reveal(view);
    const QAbstractItemModel *shown = view->model();
    int col = 0;
    if (!column.isEmpty()) {
        // A named column is looked up on the RecordTableModel, either the view's model or the
        // source behind its proxy. With neither, col is -1 and the invalid index gives an empty
        // rectangle.
        const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(shown);
        const auto *records =
            qobject_cast<const RecordTableModel *>(proxy ? proxy->sourceModel() : shown);
        col = records ? records->columnOf(column) : -1;
    } else {
        // With no column named, the first visible column is used, so the click lands on a cell
        // that is shown.
        while (col < shown->columnCount() && view->isColumnHidden(col))
            ++col;
    }
    const QModelIndex index = shown->index(row, col);
    // Scrolled before measuring, so the centre lies inside the viewport.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

} // namespace

void TerminalFixture::showGrid(GridId grid)
{
    reveal(view(grid));
}

void TerminalFixture::clickRow(GridId grid, int shownRow, QStringView column)
{
    QTableView *table = view(grid);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(table, shownRow, column));
}

void TerminalFixture::doubleClickRow(GridId grid, int shownRow, QStringView column)
{
    QTableView *table = view(grid);
    const QPoint at = cellCentre(table, shownRow, column);
    // A plain click comes before the double click, as with a real mouse, so the row is current
    // when the double click arrives.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

void TerminalFixture::selectRows(GridId grid, const QList<int> &shownRows)
{
    QTableView *table = view(grid);
    // The first click replaces the selection and each later one adds to it with Ctrl. Rows {2, 5}
    // end up selected as exactly 2 and 5.
    for (qsizetype i = 0; i < shownRows.size(); ++i)
        QTest::mouseClick(table->viewport(), Qt::LeftButton,
                          i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                          cellCentre(table, shownRows[i], {}));
}

QString TerminalFixture::eventLineText() const
{
    const auto *line = window()->findChild<QLabel *>(QStringLiteral("lblEventStatus"));
    // Empty when the window has no event line label.
    return line ? line->text() : QString();
}

void TerminalFixture::typeInto(QWidget *edit, const QString &text)
{
    // An editable combo box takes the keys in its own line edit.
    if (auto *combo = qobject_cast<QComboBox *>(edit); combo && combo->lineEdit())
        edit = combo->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    // Ctrl+A then Backspace clears the old text, so the field holds only the new text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void TerminalFixture::typeIntoSpin(QAbstractSpinBox *spin, const QString &text)
{
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    QTest::mouseClick(edit, Qt::LeftButton);
    // The typed text replaces the selection without a Backspace. Tab then moves focus away, so the
    // spin box takes in the value.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

QString TerminalFixture::boardInstrument(const char *exchange) const
{
    const QAbstractItemModel *board = view(GridId::Info)->model();
    // Returns the first non-empty cell of the shown board that the instrument table places on this
    // exchange, or an empty string.
    for (int row = 0; row < board->rowCount(); ++row) {
        for (int column = 0; column < board->columnCount(); ++column) {
            const QString text = board->index(row, column).data().toString().trimmed();
            if (!text.isEmpty() && TEleInstrument::instance().ExchangeOf(text) == exchange)
                return text;
        }
    }
    return {};
}

QString TerminalFixture::boardPrice(const QString &code) const
{
    const QAbstractItemModel *board = view(GridId::Info)->model();
    int priceColumn = -1;
    // The price column is found by its name role, and the last column with that name wins. Without
    // one, priceColumn stays -1 and the invalid index reads as empty.
    for (int column = 0; column < board->columnCount(); ++column) {
        if (board->headerData(column, Qt::Horizontal, QuoteBoardModel::ColumnNameRole) ==
            QStringLiteral("colInfoNewPrice"))
            priceColumn = column;
    }
    for (int row = 0; row < board->rowCount(); ++row) {
        for (int column = 0; column < board->columnCount(); ++column) {
            if (board->index(row, column).data().toString().trimmed() == code)
                return board->index(row, priceColumn).data().toString().trimmed();
        }
    }
    return {};
}

bool TerminalFixture::clickQuote(const QString &code)
{
    QTableView *board = view(GridId::Info);
    const QAbstractItemModel *shown = board->model();
    // Clicks the first cell whose trimmed text is the code, scrolled into view first. Returns
    // false when no cell matches.
    for (int row = 0; row < shown->rowCount(); ++row) {
        for (int column = 0; column < shown->columnCount(); ++column) {
            const QModelIndex index = shown->index(row, column);
            if (index.data().toString().trimmed() != code)
                continue;
            board->scrollTo(index);
            QTest::mouseClick(board->viewport(), Qt::LeftButton, {},
                              board->visualRect(index).center());
            return true;
        }
    }
    return false;
}

void TerminalFixture::raiseDockTab(const QString &caption)
{
    for (QTabBar *bar : window()->findChildren<QTabBar *>()) {
        for (int i = 0; i < bar->count(); ++i) {
            // Only a visible tab bar is clicked. Nothing happens when no tab has this caption.
            if (bar->tabText(i) == caption && bar->isVisible()) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                return;
            }
        }
    }
}

void TerminalFixture::sendPanelOrder(const QString &account, const QString &instrument,
                                     const QString &price, const QString &volume)
{
    TOrderPanel *orders = panel();
    reveal(orders);
    // Each field is cleared and typed in turn: account or group, instrument, price, then volume,
    // before the order button is clicked.
    typeInto(orders->findChild<QWidget *>(QStringLiteral("cmbUsergroup")), account);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("txtEnHeYueCode")), instrument);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("EdtEnPrice")), price);
    typeInto(orders->findChild<QWidget *>(QStringLiteral("edtEnNumber")), volume);
    QTest::mouseClick(orders->findChild<QAbstractButton *>(QStringLiteral("btnEnOrder")),
                      Qt::LeftButton);
}

QStringList TerminalFixture::unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // Only inputs and buttons are checked. Each needs an accessible name, or, for a button, a
        // caption that is not blank.
        const bool input = qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget) ||
                           qobject_cast<QAbstractSpinBox *>(widget);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!input && !button)
            continue;
        // parts of other controls: a combo box's or spin box's own edit, an edit's icon
        // button, tab bar arrows, the grids' corner buttons, the menu bar's overflow button
        QWidget *owner = widget->parentWidget();
        // A qt_ prefix marks Qt's own internal widgets.
        if (widget->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QComboBox *>(owner) || qobject_cast<QAbstractSpinBox *>(owner) ||
            qobject_cast<QLineEdit *>(owner) || qobject_cast<QTabBar *>(owner) ||
            qobject_cast<QAbstractItemView *>(owner) ||
            qobject_cast<QAbstractItemView *>(owner ? owner->parentWidget() : nullptr))
            continue;
        const QString caption = button ? button->text() : QString();
        // Listed as the object name and class, for example "edtPrice (QLineEdit)".
        if (widget->accessibleName().trimmed().isEmpty() && caption.trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(
                widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
    }
    return unnamed;
}

::testing::AssertionResult TerminalFixture::restart()
{
    // Fails without restarting when the exit question or the end code was wrong.
    if (::testing::AssertionResult ended = exitTerminal(); !ended)
        return ended;
    // The old application goes before the broker is reset, the same order the destructor uses.
    app.reset();
    SimTradingRig::sim<void (*)()>("simReset")();
    SimTradingRig::sim<void (*)(int)>("simSetManualClock")(1);
    SimTradingRig::sim<int (*)(const char *)>("simSetTime")(kClock);
    SimTradingRig::sim<int (*)(double)>("simSetTickRate")(0);
    // -1 marks the new application as running for TearDown.
    m_endedWith = -1;
    // The same home is used, so the second start reads what the first run saved.
    app = std::make_unique<Application>(Application::Options{home(), QString()});
    app->setPrompter(&prompter);
    app->setProcessEnd([this](int code) { m_endedWith = code; });
    pressLogin();
    if (::testing::Test::HasFatalFailure())
        return ::testing::AssertionFailure() << "the login window could not be used";
    // The broker remembers today's settlement confirmation: the second login may go
    // straight through.
    return completeLogin(false);
}

void TerminalFixture::onNextDialog(std::function<void(QDialog *)> answer)
{
    answerNextDialog([answer = std::move(answer)](QDialog *dialog) {
        // Qt's own file, colour and font dialogs are not ours to name
        const bool qtOwn = qobject_cast<QFileDialog *>(dialog) ||
                           qobject_cast<QColorDialog *>(dialog) ||
                           qobject_cast<QFontDialog *>(dialog);
        // Every dialog of the terminal must give each input and button a name, and the failure
        // message lists the unnamed ones.
        EXPECT_TRUE(qtOwn || unnamedControls(dialog).isEmpty())
            << dialog->windowTitle().toStdString() << ": "
            << unnamedControls(dialog).join(QStringLiteral(", ")).toStdString();
        // The answer runs whether the check passed or not.
        answer(dialog);
    });
}

TfrmMnuMain *TerminalFixture::mainMenu() const
{
    return window()->findChild<TfrmMnuMain *>();
}

void TerminalFixture::clickMainMenuItem(const QString &menuCaption, const QString &itemName)
{
    QMenuBar *bar = mainMenu()->menuBar();
    QMenu *menu = mainMenu()->menu(menuCaption);
    ASSERT_NE(menu, nullptr) << menuCaption.toStdString();
    // Opens the menu by clicking its title in the bar and waits for it to show. The item must then
    // exist and be enabled before it is clicked.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    QAction *item = mainMenu()->action(itemName);
    ASSERT_NE(item, nullptr) << itemName.toStdString();
    ASSERT_TRUE(item->isEnabled()) << itemName.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// The click on the menu item is set up before the right click, so it also works for a menu
// that runs its own event loop.
void TerminalFixture::clickGridMenuItem(GridId grid, const QString &caption)
{
    QTableView *table = view(grid);
    const QPoint at = table->viewport()->rect().center();
    bool found = false;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, caption, &found] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->stop();
        poll->deleteLater();
        // The item must match caption exactly, accelerator marks included. When none matches, the
        // menu is closed so that a menu running its own loop returns.
        for (QAction *item : menu->actions()) {
            if (item->text() == caption) {
                found = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                return;
            }
        }
        menu->close();
    });
    poll->start();
    // the press of the right button, then the context-menu event the platform sends with it
    QTest::mousePress(table->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &request);
    QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, at);
    // found is set inside the poll, so this wait covers a menu shown either inside sendEvent or
    // after it.
    EXPECT_TRUE(waitFor([&found] { return found; }, 5000)) << "no item " << caption.toStdString();
}

QMenu *TerminalFixture::openGridMenu(GridId grid)
{
    QTableView *table = view(grid);
    reveal(table);
    const QPoint at = table->viewport()->rect().center();
    QTest::mousePress(table->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &request);
    QTest::mouseRelease(table->viewport(), Qt::RightButton, {}, at);
    QMenu *menu = nullptr;
    // The wait starts only after sendEvent returns, so a menu that runs its own loop inside it
    // needs clickGridMenuItem instead. Null if no popup shows within 5 seconds.
    waitFor(
        [&menu] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        },
        5000);
    return menu;
}

void TerminalFixture::saveShot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    // Runs only when VELMORA_SHOTS names a folder. Otherwise, or for a null widget, nothing is
    // written.
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    // Pending paints are processed first, so the picture shows current contents.
    QCoreApplication::processEvents();
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

bool TerminalFixture::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    return test::waitFor(condition, milliseconds);
}

QString TerminalFixture::simInstrument(const char *product, int index)
{
    return SimTradingRig::instrument(product, index);
}

bool TerminalFixture::simSetQuote(const QString &instrument, double last, double bid, int bidVolume,
                                  double ask, int askVolume)
{
    // The failure message is dropped and only success or failure remains.
    return bool(SimTradingRig::setQuote(instrument, last, bid, bidVolume, ask, askVolume));
}

bool TerminalFixture::simSetExchangeStatus(const char *exchange, char status)
{
    auto set = SimTradingRig::sim<int (*)(const char *, char)>("simSetExchangeStatus");
    // False when the library lacks simSetExchangeStatus or when the call returns anything but 0.
    return set && set(exchange, status) == 0;
}

bool TerminalFixture::simIdle(int milliseconds)
{
    return SimTradingRig::idle(milliseconds);
}

} // namespace velmora::test
