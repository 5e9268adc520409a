// Shows one window of the order engine for a screenshot under Xvfb and quits after a while:
//   panels_screenshot_harness panel|confirm|notice [seconds]
// "panel": a quote board row clicked on its ask price fills the order panel below it;
// "confirm": the confirmation dialog of a three-account group order; "notice": the notice
// window with three notices, paged back to the second; "fieldorder": the field order dialog
// with the volume moved to the top.
#include "../orders/OrderTestRig.h"

#include "PanelHostDouble.h"
#include "config/MessageTypes.h"
#include "market/QuoteBoardModel.h"
#include "market/teleHangQing.h"
#include "orders/ui/TFrmAckMsg.h"
#include "orders/ui/TFrmMsgDlg.h"
#include "panels/TOrderPanel.h"
#include "panels/TfrmOrderIndex.h"
#include "panels/actBussOrderPanel.h"
#include "panels/uiCtrlOrderPanel.h"
#include "support/QuoteSources.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace velmora;
using namespace velmora::test;

namespace {

// Every price is derived from last and tick. For example, with last 3612 and tick 1, bid is 3611,
// ask is 3613, pre-settlement is 3600, and the limits are 3600 × 1.07 = 3852 and 3600 × 0.93 =
// 3348.
CThostFtdcDepthMarketDataField quote(const char *code, double last, double tick)
{
    CThostFtdcDepthMarketDataField record{};
    GbkText::write(record.InstrumentID, QString::fromLatin1(code));
    record.LastPrice = last;
    record.PreSettlementPrice = last - 12 * tick;
    record.PreClosePrice = last - 10 * tick;
    record.OpenPrice = last - 5 * tick;
    record.HighestPrice = last + 8 * tick;
    record.LowestPrice = last - 14 * tick;
    record.BidPrice1 = last - tick;
    record.AskPrice1 = last + tick;
    record.BidVolume1 = 37;
    record.AskVolume1 = 52;
    record.UpperLimitPrice = record.PreSettlementPrice * 1.07;
    record.LowerLimitPrice = record.PreSettlementPrice * 0.93;
    record.Volume = 183422;
    record.OpenInterest = 1562040;
    record.PreOpenInterest = 1558700;
    record.Turnover = 6.42e10;
    // Close and settlement are set to kNoValue, so the board shows them as not yet known.
    record.ClosePrice = kNoValue;
    record.SettlementPrice = kNoValue;
    record.AveragePrice = last - 2 * tick;
    return record;
}

// Shows the order list in the real dialog, without blocking, and refuses.
class ShowingPrompter : public ScriptedPrompter
{
public:
    // The dialog is kept in a member so it stays on screen after the call returns; a local would
    // be destroyed at once. It is shown without a modal loop, and the default Answer is returned.
    Answer orderList(const QString &text, const QString &caption) override
    {
        dialog = std::make_unique<TFrmMsgDlg>();
        dialog->setText(text);
        dialog->setWindowTitle(caption);
        dialog->resize(660, 300);
        dialog->move(60, 60);
        dialog->show();
        return {};
    }
    std::unique_ptr<TFrmMsgDlg> dialog;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With no arguments the mode is "panel" and the run lasts 6 seconds. A non-numeric seconds
    // argument makes atoi give 0, so the quit fires on the first pass of the event loop.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("panel");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 6;
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);

    OrderTestRig rig;
    rig.settings.base.confirmBeforeOrder = false;
    // The group's ratios are 2, 3 and 1, so the confirm mode's volume 4 is spread across three
    // members.
    rig.addGroup(QStringLiteral("批次一"), {{"80010001", 2}, {"80010002", 3}, {"80010003", 1}});
    investorFigures()[QStringLiteral("80010001")] = {48, 0, 6};
    // The key is the instrument code followed by "0" and the number of RangeQuoteFill.
    rig.overPrice[QStringLiteral("rb2410") + QLatin1Char('0') +
                  QString::number(actOrder::RangeQuoteFill)] = 1;
    uiCtrlOrderPanel fields(rig.settings);
    OrderEngineContext engineContext = rig.context();
    engineContext.panel = &fields;
    actOrder engine(engineContext, rig.road);

    if (mode == QLatin1String("notice")) {
        MessageTypes tips;
        TFrmAckMsg window(tips);
        window.ShowNotice(7, "80010001", "       12873", "rb2410", 5, 3612, 0, 0);
        window.ShowNotice(6, "80010002", "       12874", "rb2410", 8, 3612, 0, 0);
        window.ShowNotice(8, "80010003", "       12871", "m2501", 2, 2875, 1, 1);
        // One step back from the last of the three notices leaves the second one showing.
        window.previousButton()->click();
        window.resize(560, 200);
        window.move(80, 80);
        return app.exec();
    }

    if (mode == QLatin1String("fieldorder")) {
        // The list passed in puts entry 5 first, followed by 0 to 4, and row 0 is selected so the
        // moved entry is highlighted.
        TfrmOrderIndex dialog({5, 0, 1, 2, 3, 4});
        dialog.move(80, 80);
        dialog.show();
        dialog.lbOrder()->setCurrentRow(0);
        return app.exec();
    }

    if (mode == QLatin1String("confirm")) {
        // The confirmation shows for real: an engine that asks through real boxes.
        ShowingPrompter prompter;
        // This engine is built around ShowingPrompter instead of the rig's scripted one, so the
        // order list appears in a real dialog.
        OrderEngineContext asking(rig.control, rig.settings, prompter, rig.instruments, rig.groups,
                                  rig);
        asking.panel = &fields;
        actOrder askingEngine(asking, rig.road);
        OrderIntent in;
        in.accountOrGroup = QStringLiteral("批次一");
        in.isGroup = true;
        in.instrument = QStringLiteral("rb2410");
        in.direction = QStringLiteral("0");
        in.offset = QStringLiteral("0");
        in.hedge = QStringLiteral("1");
        in.price = 3612;
        in.volume = 4;
        in.confirmMode = 0;
        // The group order goes straight to the engine, and the confirmation dialog appears while
        // it asks.
        askingEngine.SubmitOrder(in);
        return app.exec();
    }

    // The quote board over the order panel.
    QWidget window;
    window.setWindowTitle(QStringLiteral("行情与下单板"));
    QuoteBoardModel model;
    model.ResetRows({QStringLiteral("rb2410"), QStringLiteral("m2501"), QStringLiteral("IF2409")},
                    {0, 0, 1});
    model.ApplyRecord(0, quote("rb2410", 3612, 1));
    model.ApplyRecord(1, quote("m2501", 2875, 1));
    // IF2409 uses tick 0.2, so its derived prices land on tenths, for example ask 3386.4.
    model.ApplyRecord(2, quote("IF2409", 3386.2, 0.2));
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.resizeColumnsToContents();
    view.selectRow(0);

    test::QuoteSources quoteSources;
    teleHangQing board(rig.instruments, quoteSources.subscriptions, quoteSources.market);
    // The host keeps a reference to rig.accounts, which works because rig is declared earlier and
    // outlives host.
    test::PanelHostDouble host(rig.accounts);
    const OrderPanelContext context{engine,     rig.control, rig.settings, rig.instruments,
                                    rig.groups, board,       rig.prompter, host};
    actBussOrderPanel buss(context, fields);
    TOrderPanel panel;
    buss.attachMainPanel(&panel);
    // Linking the board to the panel logic is what lets a quote click fill the panel.
    board.setPanelLink(&buss);

    fields.SetPanelBatch(true);
    // 3613 is the ask that quote("rb2410", 3612, 1) produces, so the filled price matches the
    // clicked cell.
    rig.fake.setResult(QStringLiteral("getPriceFromMarketData"), 3613);
    rig.settings.base.orderDefaultVolume = 3;
    // The click on the sell-price column of the rb2410 row fills the panel, with the default
    // volume of 3 set just above.
    buss.OnQuoteClick(QStringLiteral("rb2410"), QuoteBoardModel::colInfoSellPrice, false);
    investorFigures()[QStringLiteral("80010001")] = {48, 0, 6};
    // The volume field is entered after the investor figures are set again, so the panel works
    // from those figures.
    buss.FieldEntered(OrderPanelView::Field::Volume);

    // The layout is parented to the window, which then holds both the quote view and the panel.
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(&view, 1);
    layout->addWidget(&panel);
    window.resize(1300, 330);
    window.move(20, 20);
    window.show();
    return app.exec();
}
