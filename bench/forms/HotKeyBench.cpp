// A quick-order key for a 100-account group: from the key press event to the return of the last
// library insert call, with the test double as the library and no confirmation.
// Goal: under 2 ms (the order panel's own path takes about 0.1 ms).
#include "../../tests/orders/OrderTestRig.h"

#include "../../tests/forms/QuickOrderDoubles.h"
#include "forms/HotKeyDispatch.h"

#include <QKeyEvent>

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::test;

namespace {

void BM_QuickOrderKeyGroup100(benchmark::State &state)
{
    OrderTestRig rig;
    rig.table.getPriceFromMarketData = fixedQuote;
    std::vector<std::pair<QString, int>> members;
    for (int i = 0; i < 100; ++i) {
        const QString account = QStringLiteral("88%1").arg(i, 6, 10, QLatin1Char('0'));
        members.emplace_back(account, 1 + i % 4);
        rig.accounts.insert(account);
    }
    rig.addGroup(QStringLiteral("G100"), members);
    rig.settings.base.orderDefaultVolume = 1;
    rig.settings.base.volumeLimit = 1000;
    rig.settings.hotKeys.orderKeys.sPriceBuy = 'B';
    rig.fake.setResult(QStringLiteral("GetOffsetFlagByFilter"), '0');

    PanelDouble panel;
    panel.batch = true; // the account box names a group
    OrderEngineContext engineContext = rig.context();
    engineContext.panel = &panel;
    actOrder engine(engineContext, rig.road);

    // A fast panel naming the group, a focused quote row, nothing pending.
    struct GroupPanel : HotKeyDispatch::Targets
    {
        explicit GroupPanel(const OrderTestRig &r) : rig(r) {}
        bool fastChecked() const override { return true; }
        QString panelAccount() const override { return QStringLiteral("G100"); }
        QString focusedQuoteInstrument() const override { return QStringLiteral("rb2410"); }
        bool accountListed(const QString &a) const override { return rig.accounts.contains(a); }
        bool pendingEmpty() const override { return true; }
        void cancelSelected() override {}
        void cancelAll() override {}
        void cancelOldest() override {}
        void cancelNewest() override {}
        void showPanel(HotKeyDispatch::Panel) override {}
        const OrderTestRig &rig;
    } targets(rig);
    HotKeyDispatch dispatch({rig.settings, engine, rig.control, rig.prompter, rig.instruments},
                            targets, rig.parts.lock);

    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        const bool acted = dispatch.KeyDown(press.key(), press.modifiers());
        benchmark::DoNotOptimize(acted);
        state.PauseTiming();
        rig.fake.clearCalls(); // the double's call log would otherwise grow without end
        state.ResumeTiming();
    }
    dispatch.KeyDown(Qt::Key_B, Qt::NoModifier);
    static std::string why;
    if (!rig.prompter.shown().isEmpty()) {
        why = "the quick order was refused: " + rig.prompter.texts().join('|').toStdString();
        state.SkipWithError(why.c_str());
    } else if (const int sent = rig.fake.callCount(QStringLiteral("ReqNormalOrderInsert"));
               sent != 100) {
        why = "the quick order reached " + std::to_string(sent) + " members, not 100";
        state.SkipWithError(why.c_str());
    }
}

} // namespace

BENCHMARK(BM_QuickOrderKeyGroup100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
