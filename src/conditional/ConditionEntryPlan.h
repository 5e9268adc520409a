#pragma once

#include "conditional/ParkedEntry.h"
#include "orders/OrderIntent.h"

#include <QString>

#include <functional>

namespace velmora {

class TEUserGroupMng;

// What the entry window "条件预埋单设置" does when confirmed, apart from its widgets: the
// checks in their order, then either one server order through the order engine or one local
// entry per account (a group fanned out by its ratios or funds).
class ConditionEntryPlan
{
public:
    // The order the panel prepared.
    struct Target
    {
        QString accountOrGroup;
        bool isGroup = false;
        QString instrument;
        QString direction;
        QString offset;
        QString hedge;
        double panelPrice = 0.0;
    };
    // The window's choices as read from its controls.
    struct Form
    {
        bool server = false;
        QString priceText; // "买一价" ... "跌停价" or a typed number
        bool overEnabled = false;
        int overTicks = 0;
        int volume = 1;
        int kind = ParkedEntry::PriceCondition;
        int source = ParkedEntry::LastPrice;
        int tickCount = 1;
        int relation = ParkedEntry::AtLeast;
        double conditionPrice = 0.0;
        QString timeText;
        bool cancelChecked = false;
        int cancelSeconds = 5;
        bool repeatChecked = false;
        bool differenceChecked = false;
        int differenceTicks = 5;
    };
    struct Context
    {
        const TEUserGroupMng *groups = nullptr;
        std::function<bool()> tradingConnected;
        // Funds store: dynamic equity (kind ""), static ("1"), available ("2").
        std::function<double(const QString &account, const QString &kind)> fundValue;
        // The closable (offset "1") or closable-today figure of an account.
        std::function<int(const QString &account, const QString &hedge, const QString &direction,
                          const QString &instrument, double price, const QString &offset)>
            closable;
        std::function<int(double volume)> roundVolume;
        // actOrder::SubmitOrder: the engine's message, empty when it went out.
        std::function<QString(const OrderIntent &intent)> submitOrder;
        // TEleParkedCondition::AddLocalEntry.
        std::function<bool(const ParkedEntry &entry)> addLocal;
    };
    enum class Outcome { Done, Refused, BadPrice };
    struct Result
    {
        Outcome outcome = Outcome::Done;
        QString message; // for the window's message box
    };

    // The price types of the list, in the order of the price box.
    static int listedPriceType(const QString &text);

    explicit ConditionEntryPlan(Context context) : m_context(std::move(context)) {}

    Result confirm(const Target &target, const Form &form) const;

    // The local entries a confirmation makes (without adding them); empty with `message` set
    // when refused.
    QList<ParkedEntry> localEntries(const Target &target, const Form &form, QString &message) const;

private:
    bool readPrice(const Form &form, int &priceType, double &price) const;

    Context m_context;
};

} // namespace velmora
