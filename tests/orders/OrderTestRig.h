/*
 * Builds a double of everything the order engine reads and calls. It copies the fake trader
 * library's function table and swaps in a position query that reads a process-wide table of
 * per-account volumes, then hands that table to the control wrapper. A test fills accounts, funds,
 * over-price ticks, groups and instruments on the rig and passes context() to the engine. The
 * engine then calls back into the rig through the OrderEngineHost overrides, and the std::function
 * hooks let a test watch batch and chase notifications. sent() reads back what reached the fake
 * library.
 */
#pragma once

#include "config/Settings.h"
#include "gateway/GbkText.h"
#include "gateway/SessionFlags.h"
#include "gateway/TThostControl.h"
#include "gateway/testing/FakeTraderApi.h"
#include "market/TEleInstrument.h"
#include "orders/actOrder.h"
#include "records/TEUserGroupMng.h"
#include "session/testing/ScriptedPrompter.h"
#include "support/QtPrinters.h"
#include "support/RoadParts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace velmora::test {

// Closable volumes per account, read by the rig's AccountInvestorOffset.
struct InvestorFigures
{
    int openable = 0;
    int closableToday = 0;
    int closable = 0;
};

// A function-local static, so the captureless lambda installed below can reach it. It is shared by
// every rig in the process, which is why each rig's constructor empties it.
inline QHash<QString, InvestorFigures> &investorFigures()
{
    static QHash<QString, InvestorFigures> figures;
    return figures;
}

// Everything the order engine talks to: the fake library (with closable volumes per account),
// the wrapper, the request road, settings, instruments, groups, accounts, funds and a scripted
// prompter. It answers the engine's questions of the terminal itself.
class OrderTestRig : public OrderEngineHost
{
public:
    // table and flags are declared before control, so their addresses are valid when control takes
    // them. table is only filled in the body, and from then on whatever control reads through that
    // address includes the replaced position query.
    OrderTestRig() : control(&table, flags)
    {
        investorFigures().clear();
        // Copies the fake's whole table first, so every other entry still reaches the fake; only
        // the position query is replaced next.
        table = *fake.table();
        table.AccountInvestorOffset = [](const char *account, char, char, const char *, double,
                                         int *openable, int *closableToday, int *closable) {
            // An account missing from investorFigures() gets a default InvestorFigures, so all
            // three volumes come back 0 and the call still returns 0.
            const InvestorFigures f = investorFigures().value(QString::fromUtf8(account));
            *openable = f.openable;
            *closableToday = f.closableToday;
            *closable = f.closable;
            return 0;
        };
        flags.online = true;
        // A no-op sleeper, so waits inside the wrapper return at once.
        control.setSleeper([](int) {});
        control.setEventLine([this](const QString &text, bool, bool) { statusLines << text; });
        // Ticks differ per instrument: 1.0 for rb2410 and m2501, 0.2 for IF2409.
        addInstrument("rb2410", "SHFE", "rb", 1.0);
        addInstrument("m2501", "DCE", "m", 1.0);
        addInstrument("IF2409", "CFFEX", "IF", 0.2);
    }

    // Every instrument gets product class '1' and a volume multiple of 10; codes go through
    // GbkText into the record's fixed-size fields.
    void addInstrument(const char *code, const char *exchange, const char *product, double tick)
    {
        CThostFtdcInstrumentField record{};
        GbkText::write(record.InstrumentID, QString::fromLatin1(code));
        GbkText::write(record.ExchangeID, QString::fromLatin1(exchange));
        GbkText::write(record.ProductID, QString::fromLatin1(product));
        record.ProductClass = '1';
        record.PriceTick = tick;
        record.VolumeMultiple = 10;
        instruments.AddInstrument(&record);
    }

    // A ratio group: members in order with their ratios; the first is the refer account.
    void addGroup(const QString &name, const std::vector<std::pair<QString, int>> &members)
    {
        // Members are added in the given order, which makes the first pair the refer account. Each
        // member also goes into accounts, so accountListed and accountLoggedIn accept it.
        groups.AddGroup(name);
        for (const auto &[account, ratio] : members) {
            accounts.insert(account);
            groups.AddMember(name, account, ratio);
        }
    }

    OrderEngineContext context()
    {
        return OrderEngineContext(control, settings, prompter, instruments, groups, *this);
    }

    // Listing and login share one set: an account is either both listed and logged in, or neither.
    bool accountListed(const QString &a) const override { return accounts.contains(a); }
    bool accountLoggedIn(const QString &a) const override { return accounts.contains(a); }
    double fundValue(const QString &a, const QString &kind) const override
    {
        // A missing key gives 0.0. For example, funds["A|k"] = 5000 makes fundValue("A", "k")
        // return 5000.
        return funds.value(a + QLatin1Char('|') + kind);
    }
    void showEventStatus(const QString &text, bool, bool) override { statusLines << text; }
    int overPriceTicks(const QString &instrument, char direction, int range) const override
    {
        // The key has no separator: "rb2410", direction '0' and range 1 give "rb241001". A missing
        // key gives 0 ticks.
        return overPrice.value(instrument + QLatin1Char(direction) + QString::number(range));
    }
    void clearBatch() override
    {
        // An unset hook turns the notification into a no-op.
        if (onClearBatch)
            onClearBatch();
    }
    void trackBatchOrder(const TOrderItem &item) override
    {
        if (onTrackBatchOrder)
            onTrackBatchOrder(item);
    }
    void recordChaseOrder(const ChaseTemplate &chase, const QString &account, int orderRef) override
    {
        if (onChaseOrder)
            onChaseOrder(chase, account, orderRef);
    }

    // (account, volume) of every call of one insert function, in order.
    std::vector<std::pair<QString, int>> sent(const char *name = "ReqNormalOrderInsert") const
    {
        std::vector<std::pair<QString, int>> result;
        // For each recorded call, argument 0 is the account and argument 4 the volume.
        for (const auto &call : fake.calls(QString::fromLatin1(name)))
            result.emplace_back(call.arguments.at(0), call.arguments.at(4).toInt());
        return result;
    }

    FakeTraderApi fake;
    TraderApiTable table{};
    SessionFlags flags;
    TThostControl control;
    Settings settings;
    TEleInstrument instruments;
    TEUserGroupMng groups;
    ScriptedPrompter prompter;
    QSet<QString> accounts;
    // account + "|" + kind -> fund figure
    QHash<QString, double> funds;
    // instrument + direction + range -> ticks
    QHash<QString, int> overPrice;
    QStringList statusLines;
    // The batch window's and the re-order manager's side, when a test looks.
    std::function<void()> onClearBatch;
    std::function<void(const TOrderItem &item)> onTrackBatchOrder;
    std::function<void(const ChaseTemplate &chase, const QString &account, int orderRef)>
        onChaseOrder;
    // Declared after control and instruments, so both exist when parts is built from them; road
    // then refers into parts.
    RoadParts parts{control, instruments};
    RequestRoad &road = parts.road;
};

} // namespace velmora::test
