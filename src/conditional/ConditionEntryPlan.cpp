/*
 * Turns the entry window's confirmed choices into orders. confirm runs its checks in a fixed order
 * and stops at the first failure with a message. A server choice then becomes one OrderIntent for
 * submitOrder, while a local choice becomes the entries of localEntries, each passed to addLocal.
 * localEntries starts every entry from baseEntry and adds an account and a volume: one entry for a
 * single account, or one per group member. All outside effects go through the Context callbacks,
 * and an empty callback is skipped or replaced by a fixed value.
 */
#include "conditional/ConditionEntryPlan.h"

#include "records/TEUserGroupMng.h"
#include "records/TUserGroupItem.h"

#include <QStringList>

#include <algorithm>

namespace velmora {

namespace {

const QString kNoPrice = QStringLiteral("请选择价格类型");

// Fills the fields every local entry shares, so callers only add the account and volume. A typed
// price (priceType -1) stores the price and floatValue -1, while a listed type stores -1 as the
// price and floatValue 0.
ParkedEntry baseEntry(const ConditionEntryPlan::Target &target,
                      const ConditionEntryPlan::Form &form, int priceType, double price)
{
    ParkedEntry entry;
    entry.instrument = target.instrument;
    entry.direction = target.direction;
    entry.offset = target.offset;
    entry.hedge = target.hedge;
    entry.priceType = priceType;
    entry.typedPrice = priceType == -1 ? price : -1.0;
    entry.floatValue = priceType == -1 ? -1 : 0;
    entry.overTicks = form.overEnabled ? form.overTicks : 0;
    entry.cancelFlag = form.cancelChecked;
    // Unchecked options store -1 instead of the form's values.
    entry.cancelSeconds = form.cancelChecked ? form.cancelSeconds : -1;
    // A typed price takes only the cancel option.
    const bool listed = priceType >= 0;
    entry.repeatFlag = listed && form.repeatChecked;
    entry.differenceFlag = listed && form.repeatChecked && form.differenceChecked;
    entry.repeatDifference = entry.differenceFlag ? form.differenceTicks : -1;
    entry.kind = form.kind;
    // Condition fields are copied only for the kind that uses them, so other kinds keep
    // ParkedEntry's -1 or empty defaults.
    if (form.kind == ParkedEntry::PriceCondition) {
        entry.priceSource = form.source;
        entry.tickCount = form.tickCount;
        entry.relation = form.relation;
        entry.conditionPrice = form.conditionPrice;
    }
    if (form.kind == ParkedEntry::TimeReached)
        entry.timeText = form.timeText;
    return entry;
}

} // namespace

int ConditionEntryPlan::listedPriceType(const QString &text)
{
    static const QStringList listed = {QStringLiteral("买一价"), QStringLiteral("卖一价"),
                                       QStringLiteral("涨停价"), QStringLiteral("跌停价")};
    // The index in this list is the price type: 买一价 gives 0, 跌停价 gives 3, and any other text gives
    // -1.
    return int(listed.indexOf(text.trimmed()));
}

bool ConditionEntryPlan::readPrice(const Form &form, int &priceType, double &price) const
{
    const QString text = form.priceText.trimmed();
    // Server orders never use a listed type, so there the text must be a number; 买一价 then fails to
    // parse and is refused.
    priceType = form.server ? -1 : listedPriceType(text);
    if (priceType >= 0) {
        price = -1.0;
        return true;
    }
    bool ok = false;
    price = text.toDouble(&ok); // "3500." reads as 3500
    return ok && price > 0.0;
}

QList<ParkedEntry> ConditionEntryPlan::localEntries(const Target &target, const Form &form,
                                                    QString &message) const
{
    QList<ParkedEntry> entries;
    int priceType = -1;
    double price = 0.0;
    if (!readPrice(form, priceType, price)) {
        message = kNoPrice;
        return entries;
    }
    const ParkedEntry base = baseEntry(target, form, priceType, price);
    if (!target.isGroup) {
        ParkedEntry entry = base;
        entry.account = target.accountOrGroup;
        entry.volume = form.volume;
        entries.append(entry);
        return entries;
    }

    const TUserGroupItem *group =
        m_context.groups ? m_context.groups->FindGroup(target.accountOrGroup) : nullptr;
    if (!group) {
        message = QStringLiteral("当前输入的账户组不存在,请返回确认");
        return entries;
    }
    // The first set flag picks the fund kind passed to fundValue; with none set, the members'
    // fixed ratios are used instead.
    QString kind;
    bool fundMode = true;
    if (group->moneyReferDynamic)
        kind = QString();
    else if (group->moneyReferStatic)
        kind = QStringLiteral("1");
    else if (group->moneyReferAvailable)
        kind = QStringLiteral("2");
    else
        fundMode = false;
    const auto fund = [this, &kind](const QString &account) {
        return m_context.fundValue ? m_context.fundValue(account, kind) : 0.0;
    };
    // Members are scaled against the reference account's fund or ratio, so a non-positive
    // reference refuses the whole group.
    const double refer =
        fundMode ? fund(group->referAccount) : double(group->ratioOf(group->referAccount));
    if (fundMode && !(refer > 0.0)) {
        message = QStringLiteral("参照用户资金为零,无法计算下单比率");
        return entries;
    }
    if (!fundMode && !(refer > 0.0)) {
        message = QStringLiteral("此用户组下单比率设置错误,请返回设置");
        return entries;
    }
    const auto round = [this](double x) {
        return m_context.roundVolume ? m_context.roundVolume(x) : int(x);
    };
    const bool opening = target.offset == QLatin1String("0");
    for (const TUserGroupItem::Member &member : group->members) {
        const double own = fundMode ? fund(member.account) : double(member.ratio);
        int volume = 0;
        // When opening, the reference account takes the form's volume exactly. Every other member
        // gets own × volume / refer, rounded by roundVolume or truncated without it; for example,
        // funds of 50000 against 100000 with volume 4 give 2.
        if (opening && member.account == group->referAccount) {
            volume = form.volume;
        } else {
            if (!(own > 0.0))
                continue;
            volume = round(own * form.volume / refer);
        }
        // Closing orders are capped at what the account can close, so a member with nothing
        // closable drops out at the next check.
        if (!opening && m_context.closable) {
            volume = std::min(volume, m_context.closable(member.account, target.hedge,
                                                         target.direction, target.instrument,
                                                         target.panelPrice, target.offset));
        }
        // Members whose volume comes to zero get no entry, so a group can yield an empty list
        // without a message.
        if (volume <= 0)
            continue;
        ParkedEntry entry = base;
        entry.account = member.account;
        entry.volume = volume;
        entries.append(entry);
    }
    return entries;
}

ConditionEntryPlan::Result ConditionEntryPlan::confirm(const Target &target, const Form &form) const
{
    int priceType = -1;
    double price = 0.0;
    // An empty price text is Refused and an unreadable one is BadPrice; both carry the same
    // message.
    if (form.priceText.trimmed().isEmpty())
        return {Outcome::Refused, kNoPrice};
    if (!readPrice(form, priceType, price))
        return {Outcome::BadPrice, kNoPrice};
    if (form.kind == ParkedEntry::PriceCondition && form.tickCount < 1 && !form.server)
        return {Outcome::Refused, QStringLiteral("连续笔数必须大于0")};
    if (m_context.tradingConnected && !m_context.tradingConnected())
        return {Outcome::Refused, QStringLiteral("网络已经中断,无法下条件预埋单")};

    if (form.server) {
        OrderIntent intent;
        intent.accountOrGroup = target.accountOrGroup;
        intent.isGroup = target.isGroup;
        intent.instrument = target.instrument;
        intent.direction = target.direction;
        intent.offset = target.offset;
        intent.hedge = target.hedge;
        intent.price = price;
        intent.volume = form.volume;
        // The entry kind sets the intent's flags: ExchangeOpen makes it parked, PriceCondition
        // makes it conditional, and the other kinds set neither.
        intent.isParked = form.kind == ParkedEntry::ExchangeOpen;
        intent.isConditional = form.kind == ParkedEntry::PriceCondition;
        intent.origin = RequestOrigin::ConditionEntry;
        intent.stopPrice = form.conditionPrice;
        intent.conditionComparison = form.relation == ParkedEntry::AtMost ? 3 : 1;
        // The engine's price kinds: 0 last, 1 ask, 2 bid.
        intent.conditionPriceKind = form.source == ParkedEntry::BidPrice   ? 2
                                    : form.source == ParkedEntry::AskPrice ? 1
                                                                           : 0;
        // Without submitOrder the order is refused with a fixed message; an empty reply counts as
        // sent and yields the default Done result.
        const QString message = m_context.submitOrder ? m_context.submitOrder(intent)
                                                      : QStringLiteral("下单功能不可用");
        if (!message.isEmpty())
            return {Outcome::Refused, message};
        return {};
    }

    QString message;
    const QList<ParkedEntry> entries = localEntries(target, form, message);
    if (!message.isEmpty())
        return {Outcome::Refused, message};
    for (const ParkedEntry &entry : entries) {
        if (m_context.addLocal)
            m_context.addLocal(entry);
    }
    return {};
}

} // namespace velmora
