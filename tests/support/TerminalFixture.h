#pragma once

#include "app/Application.h"
#include "gateway/ThostRecords.h"
#include "market/grid/GridCatalog.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/SimTradingRig.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAbstractSpinBox;
class QDialog;
class QMenu;
class QTableView;
class QWidget;

namespace velmora {
class RecordTableModel;
class TfrmMain;
class TOrderPanel;
class TfrmMnuMain;
} // namespace velmora

namespace velmora::test {

// The whole terminal as a trader starts it: the real Application start-up and main window
// against the simulated broker (libtraderapi.so), in a fresh home folder, with the message
// boxes scripted. It is driven with real key and mouse events only.
//
// The broker starts afresh in the home folder with its clock stopped at 2025-01-06 10:00:00
// (SHFE trading) and no random ticks. A test fails, not skips, when the library is missing.
//
// Life: construct with the account ids; write settings files with writeIni(); logIn() (the
// terminal's own start(): on a fresh home the setting guide opens and is answered); drive the
// window. Every terminal that came up leaves through the operator's exit (the main window
// closed, the exit question answered yes, the shutdown ending with code 0), checked in
// TearDown; the destructor takes the broker down.
class TerminalFixture : public ::testing::Test
{
protected:
    // Every account is active (on the login list) with the password "pw"; an account listed
    // in `withoutPassword` gets none, so the broker refuses its login.
    explicit TerminalFixture(QStringList accounts = {QStringLiteral("t1001"),
                                                     QStringLiteral("t1002")},
                             QStringList withoutPassword = {});
    ~TerminalFixture() override;

    void SetUp() override;
    void TearDown() override;

    // A settings file of the home folder's "ini", written before logIn().
    void writeIni(const QString &fileName, const QByteArray &text);

    // Starts the terminal (Application::start()) unless its login window is up, types the
    // operator password into the login window and presses 登录.
    void pressLogin(const QString &password = QStringLiteral("531642"));
    // pressLogin, confirms the settlement statements, waits for the main window the login
    // opens (and, on a first run, for the setting guide, answered as answerSettingGuide()
    // says) and until every account has its funds row and the instruments are listed. Fails
    // when start-up left a collaborator the running terminal needs unwired.
    ::testing::AssertionResult logIn();
    // How the setting guide of a first run is answered; by default with 取消.
    void answerSettingGuide(std::function<void(QDialog *)> answer)
    {
        m_guideAnswer = std::move(answer);
    }
    // Closes the main window as the operator does and answers the exit question yes: the
    // shutdown must end the terminal with code 0.
    ::testing::AssertionResult exitTerminal();

    TfrmMain *window() const;
    RecordTableModel *model(GridId grid) const;
    QTableView *view(GridId grid) const;
    TOrderPanel *panel() const;
    // The button with this caption (accelerator marks ignored) inside `within`.
    static QAbstractButton *button(QWidget *within, const QString &caption);

    // A text cell of a grid as shown (the view's row order), by column name.
    QString shownText(GridId grid, int shownRow, QStringView column) const;
    // The first shown row whose column holds `text`; -1 when none.
    int findShownRow(GridId grid, QStringView column, const QString &text) const;
    // Mouse clicks on a shown row (its first visible cell, or the named column's).
    void clickRow(GridId grid, int shownRow, QStringView column = {});
    // Brings the grid's tab and dock to the front, as a click on its tab does.
    void showGrid(GridId grid);
    void doubleClickRow(GridId grid, int shownRow, QStringView column = {});
    // Selects shown rows with the mouse in the given order: a click on the first, Ctrl+clicks
    // on the others (the last one clicked holds the focus).
    void selectRows(GridId grid, const QList<int> &shownRows);
    // The text of the event line in the status bar.
    QString eventLineText() const;

    // Types into a line edit (or an editable combo box) as an operator does: focus, select
    // all, type.
    static void typeInto(QWidget *edit, const QString &text);
    // Types into a spin box's edit and leaves it with Tab, so the value is taken.
    static void typeIntoSpin(QAbstractSpinBox *spin, const QString &text);
    // An instrument of the quote board on this exchange (so its ticks reach the terminal);
    // empty when the board shows none.
    QString boardInstrument(const char *exchange = "SHFE") const;
    // The last price the quote board shows for an instrument, as text; empty when no row
    // shows it.
    QString boardPrice(const QString &code) const;
    // Clicks the quote board cell that shows the instrument code; false when none does.
    bool clickQuote(const QString &code);
    // Clicks the tab of a tabified dock panel.
    void raiseDockTab(const QString &caption);
    // An order from the main order panel, typed field by field and sent with 下单.
    void sendPanelOrder(const QString &account, const QString &instrument, const QString &price,
                        const QString &volume);

    // Input controls and buttons below `root` without an accessible name (a button's caption
    // serves as its name), as "objectName (class)".
    static QStringList unnamedControls(QWidget *root);
    // Runs `answer` on the modal dialog the next click opens, after checking that its controls
    // are named. Set up before the click: the dialog runs its own event loop, which runs the
    // poll.
    static void onNextDialog(std::function<void(QDialog *)> answer);
    // The main window's menu bar.
    TfrmMnuMain *mainMenu() const;
    // Opens a menu of the menu bar with the mouse and clicks one of its items (by object
    // name), which must be enabled.
    void clickMainMenuItem(const QString &menuCaption, const QString &itemName);
    // Right-clicks a grid and clicks the item with this caption in the menu that opens.
    void clickGridMenuItem(GridId grid, const QString &caption);
    // Right-clicks a grid and returns the menu that opened (still open), or null.
    QMenu *openGridMenu(GridId grid);

    // With VELMORA_SHOTS set, writes the widget as it is drawn to $VELMORA_SHOTS/<name>.png
    // (to look at a window after a change); otherwise nothing.
    static void saveShot(QWidget *widget, const QString &name);

    // Shuts the terminal down as the operator's exit does and starts it again on the same
    // home folder, logged in with the main window shown.
    ::testing::AssertionResult restart();

    // Waits, handling events, until the condition holds; false on time-out.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000);

    // The broker's control functions (SimControl.h).
    static QString simInstrument(const char *product, int index = 0);
    static bool simSetQuote(const QString &instrument, double last, double bid, int bidVolume,
                            double ask, int askVolume);
    static bool simSetExchangeStatus(const char *exchange, char status);
    static bool simIdle(int milliseconds = 5000);

    // The broker's books (its SQLite database): the latest stored record of each key of one
    // record kind.
    static constexpr int kOrderKind = KindOrder;                   // CThostFtdcOrderField
    static constexpr int kTradeKind = KindTrade;                   // CThostFtdcTradeField
    static constexpr int kPositionDetailKind = KindPositionDetail; // ...PositionDetailField
    template<class Record>
    static std::vector<Record> bookRecords(int kind)
    {
        return SimTradingRig::bookRecords<Record>(kind);
    }

    const QStringList &accountIds() const { return m_accounts; }
    // The code the terminal ended the process with; -1 while it runs.
    int endedWith() const { return m_endedWith; }
    QString home() const { return m_home.path(); }

    ScriptedPrompter prompter;
    std::unique_ptr<Application> app;

private:
    ::testing::AssertionResult completeLogin(bool confirmationExpected);

    QTemporaryDir m_home;
    QStringList m_accounts;
    QStringList m_withoutPassword;
    int m_endedWith = -1;
    std::function<void(QDialog *)> m_guideAnswer;
    bool m_guideAnswered = false;
    QPointer<QTimer> m_guidePoll;
};

} // namespace velmora::test
