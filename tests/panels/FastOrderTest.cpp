// The fast order window and the field order dialog, driven with mouse clicks and keys.
#include "../orders/OrderTestRig.h"
#include "../support/NextDialog.h"

#include "PanelHostDouble.h"
#include "controls/TFloatUpDown.h"
#include "market/teleHangQing.h"
#include "panels/FastOrderRules.h"
#include "panels/FieldOrderList.h"
#include "panels/TOrderPanel.h"
#include "panels/TfrmJSDOrder.h"
#include "panels/TfrmOrder.h"
#include "panels/TfrmOrderIndex.h"
#include "panels/actBussFastOrder.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "support/QuoteSources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

using Control = FastOrderRules::Control;
using Move = FastOrderRules::Move;

// A depth quote with the last price at the midpoint of bid and ask, 3 lots bid and 4 asked, and
// limit prices of 3900 up and 3100 down. The window tests read these back off the labels.
CThostFtdcDepthMarketDataField fastQuote(const char *code, double bid, double ask)
{
    CThostFtdcDepthMarketDataField record{};
    GbkText::write(record.InstrumentID, QString::fromLatin1(code));
    record.LastPrice = (bid + ask) / 2;
    record.BidPrice1 = bid;
    record.AskPrice1 = ask;
    record.BidVolume1 = 3;
    record.AskVolume1 = 4;
    record.UpperLimitPrice = 3900;
    record.LowerLimitPrice = 3100;
    return record;
}

// --- Rules without a window ---

TEST(FastOrderRulesTest, ProportionOfTheMaximumVolume)
{
    // The item is a percentage of the maximum, rounded down: 10 × 15% = 1.5 gives 1, 10 × 5% = 0.5
    // gives 0, and 7 × 25% = 1.75 gives 1 with the leading '&' ignored. A maximum that is zero,
    // negative, fractional or not a number gives no value, and so does an item without a number
    // before its '%' or without the '%'.
    const struct
    {
        const char *max;
        const char *item;
        std::optional<int> volume;
    } cases[] = {
        {"10", "15%", 1}, {"10", "5%", 0},    {"200", "40%", 80}, {"7", "&25%", 1},
        {"0", "10%", {}}, {"-10", "10%", {}}, {"abc", "10%", {}}, {"10", "x%", {}},
        {"10", "10", {}}, {"2.5", "10%", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            FastOrderRules::ProportionVolume(QString::fromLatin1(c.max), QString::fromUtf8(c.item)),
            c.volume)
            << c.max << " " << c.item;
}

TEST(FastOrderRulesTest, HedgeAndMaximumVolumeFigures)
{
    // The first flag gives "3", the second "2", and neither gives "1".
    EXPECT_EQ(FastOrderRules::HedgeCode(true, false), QStringLiteral("3"));
    EXPECT_EQ(FastOrderRules::HedgeCode(false, true), QStringLiteral("2"));
    EXPECT_EQ(FastOrderRules::HedgeCode(false, false), QStringLiteral("1"));
    // Chosen by offset code: "0" gives the first figure, "3" the second, and "1" or an empty code
    // the third. With the figures 10, 3 and 7, the window later shows 10, 3 and 7 for open, close
    // today and close.
    EXPECT_EQ(FastOrderRules::MaxVolumeFor(QStringLiteral("0"), 10, 3, 7), 10);
    EXPECT_EQ(FastOrderRules::MaxVolumeFor(QStringLiteral("3"), 10, 3, 7), 3);
    EXPECT_EQ(FastOrderRules::MaxVolumeFor(QStringLiteral("1"), 10, 3, 7), 7);
    EXPECT_EQ(FastOrderRules::MaxVolumeFor(QString(), 10, 3, 7), 7);
}

TEST(FastOrderRulesTest, NavigationTable)
{
    // An empty expected move means the key is not handled.
    const struct
    {
        Control focus;
        int key;
        Control direction;
        Control offset;
        Move move;
    } cases[] = {
        {Control::Batch,
         Qt::Key_Return,
         Control::Sale,
         Control::Close,
         {Move::Focus, Control::Fast}},
        {Control::Batch, Qt::Key_Up, Control::Sale, Control::Close, {Move::Focus, Control::Parked}},
        {Control::Instrument,
         Qt::Key_Tab,
         Control::Buy,
         Control::Close,
         {Move::Focus, Control::Buy}},
        {Control::Instrument,
         Qt::Key_Down,
         Control::Sale,
         Control::Open,
         {Move::Focus, Control::Sale}},
        {Control::Buy, Qt::Key_Right, Control::Buy, Control::Open, {Move::Focus, Control::Sale}},
        {Control::Sale, Qt::Key_Left, Control::Sale, Control::Open, {Move::Focus, Control::Buy}},
        {Control::Sale,
         Qt::Key_Return,
         Control::Sale,
         Control::CloseToday,
         {Move::Focus, Control::CloseToday}},
        {Control::Hedge, Qt::Key_Up, Control::Buy, Control::Open, {Move::Focus, Control::Buy}},
        {Control::Open, Qt::Key_Down, Control::Buy, Control::Open, {Move::Focus, Control::Volume}},
        {Control::Open, Qt::Key_Left, Control::Buy, Control::Open, {}},
        {Control::CloseAll,
         Qt::Key_Up,
         Control::Buy,
         Control::Close,
         {Move::Focus, Control::Close}},
        {Control::Volume,
         Qt::Key_Left,
         Control::Buy,
         Control::Open,
         {Move::StepDown, Control::Volume}},
        {Control::Volume,
         Qt::Key_Up,
         Control::Buy,
         Control::CloseToday,
         {Move::Focus, Control::CloseToday}},
        {Control::Price,
         Qt::Key_Right,
         Control::Buy,
         Control::Open,
         {Move::StepUp, Control::Price}},
        {Control::Price, Qt::Key_Enter, Control::Buy, Control::Open, {Move::Focus, Control::Order}},
        {Control::Order,
         Qt::Key_Return,
         Control::Buy,
         Control::Open,
         {Move::Click, Control::Order}},
        {Control::Order, Qt::Key_Down, Control::Buy, Control::Open, {Move::Focus, Control::Cancel}},
        {Control::Parked, Qt::Key_Tab, Control::Buy, Control::Open, {Move::Focus, Control::Batch}},
        {Control::Cancel, Qt::Key_Up, Control::Buy, Control::Open, {Move::Focus, Control::Order}},
        {Control::Account, Qt::Key_A, Control::Buy, Control::Open, {}},
        {Control::None, Qt::Key_Return, Control::Buy, Control::Open, {}},
    };
    // Moving into the direction or offset group lands on its checked button: Tab from Instrument
    // with Buy checked focuses Buy, and Up from Volume with CloseToday checked focuses CloseToday.
    // Left and Right on Volume and Price step the value instead of moving focus.
    for (const auto &c : cases) {
        const Move move = FastOrderRules::Navigate(c.focus, c.key, c.direction, c.offset);
        EXPECT_TRUE(move == c.move)
            << int(c.focus) << " key " << c.key << " gave " << move.kind << "/" << int(move.target);
    }
}

TEST(FieldOrderListTest, MovesAndTheirButtons)
{
    // With nothing selected neither move is possible; selecting the last row, 5, allows only up.
    FieldOrderList list;
    EXPECT_FALSE(list.canMoveUp());
    EXPECT_FALSE(list.canMoveDown()); // nothing selected
    list.setCurrent(5);
    EXPECT_TRUE(list.canMoveUp());
    EXPECT_FALSE(list.canMoveDown()); // last position
    // Five moves up carry field 5 to the top, giving {5, 0, 1, 2, 3, 4}, and the selection follows
    // it to row 0.
    for (int i = 0; i < 5; ++i)
        list.moveUp();
    EXPECT_EQ(list.order(), (FieldOrderList::Order{5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(list.current(), 0);
    EXPECT_FALSE(list.canMoveUp()); // first position
    list.moveUp();
    EXPECT_EQ(list.order(), (FieldOrderList::Order{5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(list.names().first(), QStringLiteral("委托数量"));
    // moveDown swaps the selected row with the one below it, so 5 and 0 change places.
    list.moveDown();
    EXPECT_EQ(list.order(), (FieldOrderList::Order{0, 5, 1, 2, 3, 4}));
    list.reset();
    EXPECT_EQ(list.order(), FieldOrderList::DefaultOrder);
    EXPECT_EQ(list.current(), 0);

    // A damaged order from the file starts from the default.
    EXPECT_EQ(FieldOrderList({0, 0, 1, 2, 3, 4}).order(), FieldOrderList::DefaultOrder);
    EXPECT_EQ(FieldOrderList({0, 1, 2, 3, 4, 9}).order(), FieldOrderList::DefaultOrder);
}

// Hands window-level key presses to the fast order window's navigation, as the terminal's
// application key hook does.
class FastKeyHook : public QObject
{
public:
    explicit FastKeyHook(std::function<bool(QKeyEvent *)> keys) : m_keys(std::move(keys)) {}
    // Only key presses sent to a window object are passed on. The hook's result decides whether
    // the event stops here; everything else goes on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            return m_keys(static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    std::function<bool(QKeyEvent *)> m_keys;
};

class FastOrderTest : public ::testing::Test
{
protected:
    // Members are built in declaration order. rig and quoteSources therefore exist before fields
    // and engine use them, and host exists before buss receives panelContext(). fast is made in
    // the body because it needs the main panel and the places.
    FastOrderTest()
        : fields(rig.settings), engine(engineContext(), rig.road),
          board(rig.instruments, quoteSources.subscriptions, quoteSources.market),
          buss(panelContext(), fields)
    {
        rig.accounts.insert(QStringLiteral("A"));
        // G has the single member B with ratio 1, so B is its refer account and is added to the
        // rig's accounts.
        rig.addGroup(QStringLiteral("G"), {{"B", 1}});
        // Turns off the confirmation prompt before an order, so a click on the order button
        // reaches the library without a question.
        rig.settings.base.confirmBeforeOrder = false;
        mainPlace.setLayout(new QVBoxLayout);
        main = new TOrderPanel(&mainPlace);
        mainPlace.layout()->addWidget(main);
        dockPlace.setLayout(new QVBoxLayout);
        buss.attachMainPanel(main);
        board.setPanelLink(&buss);
        FastOrderPlaces places;
        places.mainPanelPlace = &mainPlace;
        places.dockPlace = &dockPlace;
        // The window reports dock visibility and the chosen style through these callbacks; the
        // tests read dockShown and markedStyle.
        places.showDock = [this](bool shown) { dockShown = shown; };
        places.markStyle = [this](int style) { markedStyle = style; };
        fast = std::make_unique<actBussFastOrder>(panelContext(), fields, buss, main, places);
        // The same window object moves into the floating frame when it floats, as the lock test
        // checks.
        w = fast->window();
    }

    // Removed here because qApp outlives the fixture while keyHook dies with it.
    ~FastOrderTest() override { qApp->removeEventFilter(&keyHook); }

    OrderEngineContext engineContext()
    {
        OrderEngineContext c = rig.context();
        // The engine reads panel values from fields, the same object that buss and the fast window
        // are given.
        c.panel = &fields;
        return c;
    }

    OrderPanelContext panelContext()
    {
        // Only A counts as logged in. The field order dialog is opened through fast, which exists
        // by the time the sort button can be clicked.
        host.loggedIn = {QStringLiteral("A")};
        host.fieldOrderDialog = [this] { fast->OpenFieldOrderDialog(); };
        return {engine,     rig.control, rig.settings, rig.instruments,
                rig.groups, board,       rig.prompter, host};
    }

    // The fast order window as the active panel, shown and focused.
    void showFastWindow()
    {
        // Style 1 hides the main panel's place and shows the dock, as the first test checks.
        fast->ApplyPanelStyle(1);
        dockPlace.show();
        dockPlace.activateWindow();
        // Later keys go to the dock's window handle, so that window must be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dockPlace));
        qApp->installEventFilter(&keyHook);
    }

    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // Clicks into the edit, clears it and types, so the edit's own handlers see keystrokes as they
    // would from a user, unlike setText.
    static void type(QLineEdit *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    OrderTestRig rig;
    test::QuoteSources quoteSources;
    uiCtrlOrderPanel fields;
    actOrder engine;
    teleHangQing board;
    PanelHostDouble host{rig.accounts};
    actBussOrderPanel buss;
    QWidget mainPlace;
    QWidget dockPlace;
    TOrderPanel *main = nullptr;
    std::unique_ptr<actBussFastOrder> fast;
    TfrmJSDOrder *w = nullptr;
    // Forwards to fast, which exists whenever showFastWindow has installed the hook.
    FastKeyHook keyHook{[this](QKeyEvent *event) { return fast->FastWindowKey(event); }};
    bool dockShown = false;
    int markedStyle = -1;
};

TEST_F(FastOrderTest, StartsSellingToCloseAndStylesCarryTheValuesBothWays)
{
    EXPECT_TRUE(w->RbSale()->isChecked());
    EXPECT_TRUE(w->RbClose()->isChecked());
    EXPECT_EQ(w->priceMode(), 0);
    EXPECT_FALSE(w->isLocked());
    EXPECT_EQ(w->udJSDNumber()->min(), 0);

    // These values are set in the main panel before the switch and must appear in the fast window:
    // a buy to open of 3 rb2410 at 3500, in fast mode.
    main->setInstrumentText(QStringLiteral("rb2410"));
    main->setDirectionCode(QStringLiteral("0"));
    main->setOffsetCode(QStringLiteral("0"));
    main->setPriceText(QStringLiteral("3500"));
    main->setVolumeText(QStringLiteral("3"));
    main->chbEnFast()->setChecked(true);
    showFastWindow();
    EXPECT_TRUE(mainPlace.isHidden());
    EXPECT_TRUE(dockShown);
    EXPECT_EQ(markedStyle, 1);
    // Choosing a style also stores it as the default style in the settings.
    EXPECT_EQ(rig.settings.orderPanelSeq.defStyle, 1);
    EXPECT_EQ(w->instrumentText(), QStringLiteral("rb2410"));
    EXPECT_TRUE(w->RbBuy()->isChecked());
    EXPECT_TRUE(w->RbOpen()->isChecked());
    // fields holds the shared panel values, so it matches both windows after the switch.
    EXPECT_EQ(fields.PanelPriceText(), QStringLiteral("3500"));
    EXPECT_EQ(fields.PanelVolume(), 3);
    EXPECT_TRUE(fields.PanelIsFast());

    // Back to the main panel: 平今 stays 平今 and 平仓 stays 平仓.
    const std::pair<QRadioButton *, const char *> offsets[] = {
        {w->RbCloseToday(), "3"}, {w->RbClose(), "1"}, {w->RbOpen(), "0"}};
    // Each pass switches to the fast window, clicks one offset, and switches back, expecting the
    // codes "3", "1" and "0".
    for (const auto &[button, code] : offsets) {
        fast->ApplyPanelStyle(1);
        click(button);
        fast->ApplyPanelStyle(0);
        EXPECT_EQ(main->offsetCode(), QLatin1String(code)) << button->text().toStdString();
    }
    EXPECT_FALSE(mainPlace.isHidden());
    EXPECT_FALSE(dockShown);
    EXPECT_EQ(markedStyle, 0);
    EXPECT_EQ(fields.PanelInstrument(), QStringLiteral("rb2410"));
    EXPECT_EQ(main->volumeText(), w->volumeText());

    // Start-up in the main panel's style leaves the main panel its own values.
    fast->ApplyPanelStyle(1);
    click(w->RbSale());
    // With false as the second argument, no values are carried: the sell clicked in the fast
    // window does not reach the main panel, which keeps buy, "0".
    fast->ApplyPanelStyle(0, false);
    EXPECT_EQ(main->directionCode(), QStringLiteral("0"));
    EXPECT_EQ(fields.panelStyle(), 0);

    // A style out of range is the main panel.
    fast->ApplyPanelStyle(1);
    fast->ApplyPanelStyle(7);
    EXPECT_EQ(fields.panelStyle(), 0);

    // The style in use chosen again carries nothing: the unused window's 卖出 stays there.
    fast->ApplyPanelStyle(1);
    click(w->RbSale());
    fast->ApplyPanelStyle(0, false);
    ASSERT_EQ(main->directionCode(), QStringLiteral("0"));
    fast->ApplyPanelStyle(0);
    EXPECT_EQ(main->directionCode(), QStringLiteral("0"));
    EXPECT_FALSE(mainPlace.isHidden());
}

TEST_F(FastOrderTest, LockKeepsTheWindowInPlaceAndClosingTheFloatingWindowDocksItBack)
{
    showFastWindow();
    // The volume of 4 typed now must survive floating and docking back.
    type(w->EdtJSDNumber(), QStringLiteral("4"));

    click(w->btnLock());
    EXPECT_TRUE(w->isLocked());
    EXPECT_TRUE(w->btnLock()->isHidden());
    EXPECT_FALSE(w->btnUnlock()->isHidden());
    // While the window is locked the float button does nothing, and no floating window is made.
    click(w->btnJSDFloat());
    EXPECT_FALSE(fast->isFloating());
    EXPECT_EQ(fast->floatingWindow(), nullptr);

    click(w->btnUnlock());
    EXPECT_FALSE(w->isLocked());
    click(w->btnJSDFloat());
    ASSERT_TRUE(fast->isFloating());
    TfrmOrder *floating = fast->floatingWindow();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isVisible());
    // The window now sits inside the floating frame, which is a top-level, always-on-top window
    // with no parent.
    EXPECT_EQ(w->window(), floating);
    EXPECT_EQ(floating->windowTitle(), QStringLiteral("下单板"));
    EXPECT_TRUE(floating->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(floating->parentWidget(), nullptr);
    EXPECT_TRUE(w->btnJSDFloat()->isHidden());
    EXPECT_TRUE(w->btnLock()->isHidden());
    EXPECT_FALSE(dockShown);

    // The close request is refused and docks the window back, values and all.
    EXPECT_FALSE(floating->close());
    EXPECT_FALSE(fast->isFloating());
    EXPECT_FALSE(floating->isVisible());
    EXPECT_EQ(w->parentWidget(), &dockPlace);
    EXPECT_TRUE(dockShown);
    EXPECT_FALSE(w->btnJSDFloat()->isHidden());
    EXPECT_FALSE(w->btnLock()->isHidden());
    EXPECT_EQ(fields.PanelVolume(), 4);

    // The second float reuses the window; a style change docks it back first.
    click(w->btnJSDFloat());
    EXPECT_EQ(fast->floatingWindow(), floating);
    // The style change also carries the window's volume of 4 to the main panel.
    fast->ApplyPanelStyle(0);
    EXPECT_FALSE(fast->isFloating());
    EXPECT_EQ(main->volumeText(), QStringLiteral("4"));
}

TEST_F(FastOrderTest, HedgeBoxesExcludeEachOtherColourAndReachTheOrder)
{
    showFastWindow();
    // Checking chKHedge after chKAgiotage unchecks chKAgiotage, and only the checked box turns
    // yellow (230, 230, 0).
    click(w->chKAgiotage());
    click(w->chKHedge());
    EXPECT_TRUE(w->chKHedge()->isChecked());
    EXPECT_FALSE(w->chKAgiotage()->isChecked());
    EXPECT_EQ(w->chKHedge()->palette().color(QPalette::Button), QColor(230, 230, 0));
    EXPECT_NE(w->chKAgiotage()->palette().color(QPalette::Button), QColor(230, 230, 0));
    // A checked chKHedge gives hedge code "3", matching HedgeCode(true, false).
    EXPECT_EQ(fields.PanelHedge(), QStringLiteral("3"));

    // Selected choices carry their colours.
    click(w->RbBuy());
    click(w->RbCloseToday());
    EXPECT_EQ(w->RbBuy()->palette().color(QPalette::Button), QColor(252, 163, 187));
    EXPECT_EQ(w->RbCloseToday()->palette().color(QPalette::Button), QColor(126, 235, 151));
    EXPECT_NE(w->RbSale()->palette().color(QPalette::Button), QColor(126, 235, 151));
    click(w->RbClose());
    EXPECT_EQ(w->RbClose()->palette().color(QPalette::Button), QColor(157, 150, 243));

    // The 下单 button sends what the window shows.
    click(w->RbOpen());
    // setEditText sets the account text directly, without picking from the combo's list.
    w->cmbUsergroup()->setEditText(QStringLiteral("A"));
    type(w->edtJSDInstrument(), QStringLiteral("rb2410"));
    type(w->EdtJSDPrice(), QStringLiteral("3500"));
    type(w->EdtJSDNumber(), QStringLiteral("2"));
    click(w->btnJSDOrder());
    const auto calls = rig.fake.calls(QStringLiteral("ReqNormalOrderInsert"));
    // If this fails, the message shows the prompter's texts, which tell why nothing was sent.
    ASSERT_EQ(calls.size(), 1) << rig.prompter.texts().join(QLatin1Char('|')).toStdString();
    const QStringList args = calls.at(0).arguments;
    // Argument 0 is the account, 2 the direction, 3 the offset, 4 the volume and 6 the hedge: a
    // buy "0", an open "0" and the checked hedge box's "3".
    EXPECT_EQ(args.at(0), QStringLiteral("A"));
    EXPECT_EQ(args.at(2), QStringLiteral("0"));
    EXPECT_EQ(args.at(3), QStringLiteral("0"));
    EXPECT_EQ(args.at(4).toInt(), 2);
    EXPECT_EQ(args.at(6), QStringLiteral("3"));
}

TEST_F(FastOrderTest, MaximumVolumeFollowsTheOffsetAndTheProportionMenuSetsTheVolume)
{
    // A can open 10, close 3 today and close 7 in all; B, the refer account of G, can open 40.
    investorFigures()[QStringLiteral("A")] = {10, 3, 7};
    investorFigures()[QStringLiteral("B")] = {40, 0, 0};
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3500);
    showFastWindow();
    w->cmbUsergroup()->setEditText(QStringLiteral("A"));
    type(w->edtJSDInstrument(), QStringLiteral("rb2410"));
    type(w->EdtJSDPrice(), QStringLiteral("3500"));
    click(w->RbOpen());
    EXPECT_EQ(w->lblMaxNumber()->text(), QStringLiteral("10"));
    click(w->RbCloseToday());
    EXPECT_EQ(w->lblMaxNumber()->text(), QStringLiteral("3"));
    click(w->RbClose());
    EXPECT_EQ(w->lblMaxNumber()->text(), QStringLiteral("7"));
    // A group trades through its reference account; an unknown name gives 0.
    click(w->RbOpen());
    w->cmbUsergroup()->setEditText(QStringLiteral("G"));
    EXPECT_EQ(w->lblMaxNumber()->text(), QStringLiteral("40"));
    w->cmbUsergroup()->setEditText(QStringLiteral("nobody"));
    EXPECT_EQ(w->lblMaxNumber()->text(), QStringLiteral("0"));
    w->cmbUsergroup()->setEditText(QStringLiteral("A"));
    ASSERT_EQ(w->lblMaxNumber()->text(), QStringLiteral("10"));

    // Opens the proportion menu with a click on the maximum label, then clicks the item with the
    // given text; the menu must be closed afterwards.
    const auto choose = [&](const QString &item) {
        QTest::mouseClick(w->lblMaxNumber(), Qt::LeftButton);
        QMenu *menu = w->pmProportion();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction *action : menu->actions()) {
            if (action->text() == item)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
        EXPECT_FALSE(menu->isVisible());
    };
    // With a maximum of 10: 15% gives 1 and leaves it selected, 5% gives 0, and 40% gives 4.
    choose(QStringLiteral("15%"));
    EXPECT_EQ(w->volumeText(), QStringLiteral("1"));
    EXPECT_EQ(w->EdtJSDNumber()->selectedText(), QStringLiteral("1"));
    choose(QStringLiteral("5%"));
    EXPECT_EQ(w->volumeText(), QStringLiteral("0"));
    choose(QStringLiteral("40%"));
    EXPECT_EQ(w->volumeText(), QStringLiteral("4"));
    // A maximum of 0 leaves the volume alone.
    w->cmbUsergroup()->setEditText(QStringLiteral("nobody"));
    // A maximum of 0 gives no proportion, as the rules test shows, so 40% leaves the volume at 4.
    choose(QStringLiteral("40%"));
    EXPECT_EQ(w->volumeText(), QStringLiteral("4"));
}

TEST_F(FastOrderTest, FollowingPriceTakesTheBestAskForABuyAndTheMarketBoxFeedsThePrice)
{
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3501);
    showFastWindow();
    w->cmbUsergroup()->setEditText(QStringLiteral("A"));
    // One click on the price control switches it to following price.
    click(w->pnlJSDPriceCtrl());
    ASSERT_EQ(w->pnlJSDPriceCtrl()->text(), QStringLiteral("跟盘价"));
    click(w->RbBuy());
    type(w->edtJSDInstrument(), QStringLiteral("rb2410"));
    // Typing the instrument links the quote board to it on side "1", the ask for a buy, and the
    // price takes the library's 3501 at once.
    EXPECT_EQ(board.linkedInstrument(), QStringLiteral("rb2410"));
    EXPECT_EQ(board.linkedSide(), QStringLiteral("1"));
    EXPECT_EQ(w->priceText(), QStringLiteral("3501"));
    // The step is rb2410's tick of 1.0, as set up by the rig.
    EXPECT_EQ(w->UDJSDPrice()->increment(), 1.0);

    // A new quote moves the following price to the new ask of 3512 and fills the labels: bid 3509,
    // upper limit 3900, ask volume 4.
    board.ApplyMarketData(fastQuote("rb2410", 3509, 3512));
    EXPECT_EQ(w->priceText(), QStringLiteral("3512"));
    EXPECT_EQ(w->LblSalePrice()->text(), QStringLiteral("3512"));
    EXPECT_EQ(w->lblBuyPrice()->text(), QStringLiteral("3509"));
    EXPECT_EQ(w->lblHighStop()->text(), QStringLiteral("3900"));
    EXPECT_EQ(w->lblSaleNumber()->text(), QStringLiteral("4"));

    // A click on a market figure takes it as the price, typed by hand (指定价).
    click(w->lblLowStop());
    EXPECT_EQ(w->priceText(), QStringLiteral("3100"));
    click(w->lblBuyPrice());
    EXPECT_EQ(w->priceText(), QStringLiteral("3509"));
    EXPECT_TRUE(w->EdtJSDPrice()->hasFocus());
}

TEST_F(FastOrderTest, KeysWalkTheWindowAndStepTheEdits)
{
    showFastWindow();
    // No account: a direction change then leaves the offset alone.
    w->cmbUsergroup()->setEditText(QString());
    click(w->RbSale());
    click(w->RbClose());
    w->edtJSDInstrument()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->edtJSDInstrument()->hasFocus(); }));

    // Keys go to the dock's window handle, where FastKeyHook hands them to FastWindowKey.
    QWindow *keys = dockPlace.windowHandle();
    // Return on the instrument moves to the checked direction, sell.
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_TRUE(w->RbSale()->hasFocus());
    QTest::keyClick(keys, Qt::Key_Left);
    EXPECT_TRUE(w->RbBuy()->hasFocus());
    EXPECT_TRUE(w->RbBuy()->isChecked()) << "moving onto a direction selects it";
    // Tab from a direction goes to the checked offset, close. Close is still checked because, with
    // no account, selecting buy left the offset alone.
    QTest::keyClick(keys, Qt::Key_Tab);
    EXPECT_TRUE(w->RbClose()->hasFocus());
    QTest::keyClick(keys, Qt::Key_Down);
    EXPECT_TRUE(w->EdtJSDNumber()->hasFocus());
    w->EdtJSDNumber()->setText(QStringLiteral("5"));
    // Right and Left step the volume by one: 5 → 6, then 6 → 5 → 4.
    QTest::keyClick(keys, Qt::Key_Right);
    EXPECT_EQ(w->volumeText(), QStringLiteral("6"));
    QTest::keyClick(keys, Qt::Key_Left);
    QTest::keyClick(keys, Qt::Key_Left);
    EXPECT_EQ(w->volumeText(), QStringLiteral("4"));
    // Return moves from volume to price, then to the order button.
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_TRUE(w->EdtJSDPrice()->hasFocus());
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_TRUE(w->btnJSDOrder()->hasFocus());
    QTest::keyClick(keys, Qt::Key_Down);
    EXPECT_TRUE(w->btnJSDCancel()->hasFocus());
    // Enter on 取消 clicks it: the volume becomes 0.
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_EQ(w->volumeText(), QStringLiteral("0"));
    EXPECT_TRUE(rig.fake.calls(QStringLiteral("ReqNormalOrderInsert")).empty());

    // In the main panel's style the window takes no keys.
    fast->ApplyPanelStyle(0);
    // Called directly because the hook is still installed; false means the window leaves the key
    // to Qt.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(fast->FastWindowKey(&down));
}

TEST_F(FastOrderTest, FastModeLocksTheFieldsOnlyWithTheSetting)
{
    showFastWindow();
    for (bool lock : {true, false}) {
        // Set before each click, so each pass turns fast mode on under a different setting.
        rig.settings.base.lockOrderWhenFast = lock;
        click(w->chbJSDFast());
        ASSERT_TRUE(w->isFast());
        // When locked, the choice controls are disabled while price and volume become read-only
        // instead; unticking fast mode unlocks them again.
        EXPECT_EQ(w->edtJSDInstrument()->isEnabled(), !lock);
        EXPECT_EQ(w->RbBuy()->isEnabled(), !lock);
        EXPECT_EQ(w->chKHedge()->isEnabled(), !lock);
        EXPECT_EQ(w->EdtJSDPrice()->isReadOnly(), lock);
        EXPECT_EQ(w->EdtJSDNumber()->isReadOnly(), lock);
        click(w->chbJSDFast());
        EXPECT_TRUE(w->edtJSDInstrument()->isEnabled());
        EXPECT_FALSE(w->EdtJSDNumber()->isReadOnly());
    }

    // The batch box names the first field of both panels.
    click(w->chbJSDBatch());
    EXPECT_EQ(w->lblInvestor()->text(), QStringLiteral("批次号"));
    EXPECT_EQ(main->lblEnUserID()->text(), QStringLiteral("批次号"));
    EXPECT_EQ(w->cmbUsergroup()->itemText(0), QStringLiteral("G"));
}

TEST_F(FastOrderTest, FieldOrderDialogMovesTheVolumeFirstAndCancelKeepsTheOrder)
{
    main->show();
    bool upOnFirst = true;
    bool downOnLast = true;
    // The handler runs on the dialog opened by the next click; the two flags it sets are checked
    // after that click returns.
    velmora::test::answerNextDialog([&](QDialog *dialog) {
        auto *index = static_cast<TfrmOrderIndex *>(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("下单板顺序调整"));
        // No row is selected yet, so both move buttons are off.
        EXPECT_FALSE(index->btnUp()->isEnabled());
        EXPECT_FALSE(index->btnDown()->isEnabled());
        QListWidget *list = index->lbOrder();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(5)).center());
        // Selecting the last row, 5, turns Down off and Up on.
        downOnLast = index->btnDown()->isEnabled();
        EXPECT_EQ(list->currentRow(), 5);
        EXPECT_TRUE(index->btnUp()->isEnabled());
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(index->btnUp(), Qt::LeftButton);
        upOnFirst = index->btnUp()->isEnabled();
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("委托数量"));
        // OK stores the new order; the main panel's navigation then holds the volume edit at
        // position 2.
        QTest::mouseClick(index->btnOk(), Qt::LeftButton);
    });
    click(main->btnEnSort());
    EXPECT_FALSE(downOnLast);
    EXPECT_FALSE(upOnFirst);
    EXPECT_EQ(rig.settings.orderPanelSeq.fieldOrder[0],
              (OrderPanelSeq::FieldOrder{5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(main->navigationTable().at(2), main->edtEnNumber());

    // 取消 keeps the order as it was, whatever was moved.
    velmora::test::answerNextDialog([](QDialog *dialog) {
        auto *index = static_cast<TfrmOrderIndex *>(dialog);
        // Default puts 账户 first again inside the dialog, but Cancel discards that, and the stored
        // order stays {5, 0, 1, 2, 3, 4}.
        QTest::mouseClick(index->btnDefault(), Qt::LeftButton);
        EXPECT_EQ(index->lbOrder()->item(0)->text(), QStringLiteral("账户"));
        QTest::mouseClick(index->btnCancel(), Qt::LeftButton);
    });
    click(main->btnEnSort());
    EXPECT_EQ(rig.settings.orderPanelSeq.fieldOrder[0],
              (OrderPanelSeq::FieldOrder{5, 0, 1, 2, 3, 4}));
}

} // namespace
