/*
 * Turns order intents for one account or an account group into lists of order items and sends them
 * along the request road. submit checks the fields in a fixed order, sizes each member's volume
 * from funds or ratios, may confirm and split the list, then hands it to send. send runs every
 * item through screen, which gets one admission per item under a single submission tag, and
 * reports the failures as one summary. liveScope picks the settings and groups for a call: a
 * snapshot published by publishFacts when called off the object's thread, the live ones otherwise.
 * chase fills a ChaseTemplate so that send records each accepted plain limit order with the host.
 */
#include "orders/actOrder.h"

#include "config/Settings.h"
#include "core/road/GroupTally.h"
#include "gateway/TThostControl.h"
#include "market/DataDictionary.h"
#include "market/TEleInstrument.h"
#include "orders/OrderAsk.h"
#include "orders/OrderListText.h"
#include "orders/OrderPanelAccess.h"
#include "records/TEUserGroupMng.h"
#include "session/Prompter.h"
#include "session/worker/GuiHandOver.h"

#include <QThread>

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora {

namespace {

// Values at or above INT_MAX become INT_MAX; anything smaller is truncated toward zero. Callers
// pass a floored, non-negative value.
int clampToInt(double value)
{
    if (value >= double(INT_MAX))
        return INT_MAX;
    return int(value);
}

// Negative values become 0 and values above INT_MAX become INT_MAX, so a ratio product that
// overflows int still yields a usable volume.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, INT_MAX));
}

// An empty field becomes a space, so the single-character codes passed to the control and the
// request items are never taken from an empty string.
char firstChar(const QString &text)
{
    return text.isEmpty() ? ' ' : text.at(0).toLatin1();
}

// Copies only the order-related fields into a plain value. A snapshot can then outlive any later
// change to the live Settings.
OrderSettings orderSettingsOf(const Settings &settings)
{
    OrderSettings copy;
    copy.volumeLimit = settings.base.volumeLimit;
    copy.splitActive = settings.oper.splitActive;
    copy.tSplit = settings.oper.tSplit;
    copy.intTimes = settings.oper.intTimes;
    copy.intVolume = settings.oper.intVolume;
    copy.calcVolumeDecimal = settings.oper.calcVolumeDecimal;
    copy.orderBatchActive = settings.oper.orderBatchActive;
    return copy;
}

// An exact, case-sensitive match against each code in turn; an empty code list matches nothing.
bool isOneOf(const QString &text, std::initializer_list<const char *> codes)
{
    for (const char *code : codes) {
        if (text == QLatin1String(code))
            return true;
    }
    return false;
}

} // namespace

// Publishing at construction means the off-thread branch of liveScope always finds a snapshot to
// dereference.
actOrder::actOrder(OrderEngineContext context, RequestRoad &road, QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_road(road)
{
    publishFacts();
}

// Builds a new snapshot and swaps it in whole. A caller that loaded the previous snapshot keeps it
// alive through its own shared_ptr until its call ends.
void actOrder::publishFacts()
{
    auto facts = std::make_shared<Facts>();
    facts->settings = orderSettingsOf(m_context.settings);
    facts->groups = m_context.groups;
    m_facts.store(std::move(facts));
}

// postBoxes is set when the caller runs on another thread. In that case settings and groups come
// from the snapshot, and scope.facts holds it so that scope.groups stays valid. On the object's
// own thread both are read live.
actOrder::CallScope actOrder::liveScope(RequestOrigin origin, bool unattended) const
{
    CallScope scope;
    scope.origin = origin;
    scope.unattended = unattended;
    scope.postBoxes = QThread::currentThread() != thread();
    if (scope.postBoxes) {
        scope.facts = m_facts.load();
        scope.settings = scope.facts->settings;
        scope.groups = &scope.facts->groups;
    } else {
        scope.settings = orderSettingsOf(m_context.settings);
        scope.groups = &m_context.groups;
    }
    return scope;
}

// --- helpers ---

const TEleInstrument &actOrder::instruments() const
{
    return m_context.instruments;
}

bool actOrder::listed(const QString &account) const
{
    return m_context.host.accountListed(account);
}

bool actOrder::loggedIn(const QString &account) const
{
    return m_context.host.accountLoggedIn(account);
}

// Returns true for fund mode and sets kind to "1" or "2", or to empty for dynamic equity. False
// means no fund reference is set, so the group is sized by ratio.
bool actOrder::fundKind(const TUserGroupItem &group, QString &kind)
{
    // Dynamic equity wins over static, static over available.
    if (group.moneyReferDynamic)
        kind = QString();
    else if (group.moneyReferStatic)
        kind = QStringLiteral("1");
    else if (group.moneyReferAvailable)
        kind = QStringLiteral("2");
    else
        return false;
    return true;
}

double actOrder::fund(const QString &account, const QString &kind) const
{
    return m_context.host.fundValue(account, kind);
}

// Hedge and direction are passed as their first characters. The control fills the openable,
// closable-today and closable counts for that account, instrument and price.
actOrder::Figures actOrder::figures(const QString &account, const QString &hedge,
                                    const QString &direction, const QString &instrument,
                                    double price) const
{
    Figures f;
    m_context.control.AccountInvestorOffset(account, firstChar(hedge), firstChar(direction),
                                            instrument, price, f.openable, f.closableToday,
                                            f.closable);
    return f;
}

// The panel's hedge takes priority. Without a panel, the configured hedge flag is normalized and
// used.
QString actOrder::panelHedge() const
{
    if (m_context.panel)
        return m_context.panel->PanelHedge();
    return BaseConfig::normalizedHedgeFlag(m_context.settings.base.hedgeFlag);
}

void actOrder::status(const QString &text)
{
    m_context.host.showEventStatus(text, true, true);
}

// Off-thread callers get a queued call that runs on this object's thread. The lambda captures a
// pointer to the prompter and a copy of the text.
void actOrder::information(const QString &text, const CallScope &scope)
{
    Prompter *prompter = &m_context.prompter;
    if (scope.postBoxes) {
        // The caller (an armed entry on the core tick thread) must not wait for the operator.
        QMetaObject::invokeMethod(
            this, [prompter, text] { prompter->information(text); }, Qt::QueuedConnection);
        return;
    }
    prompter->information(text);
}

// An empty summary means every request went out, so no box appears.
void actOrder::showFailures(const QString &summary, const CallScope &scope)
{
    if (!summary.isEmpty())
        information(summary, scope);
}

// Records the code for later readers of m_lastOrderError. Relaxed ordering suffices because only
// the value itself is shared. The text is returned together with the code.
actOrder::Result actOrder::refuse(int code, const char *text)
{
    m_lastOrderError.store(code, std::memory_order_relaxed);
    return {QString::fromUtf8(text), code};
}

// --- volumes ---

int actOrder::roundVolume(double x, const OrderSettings &settings)
{
    // The negated test also sends NaN to 0. With calcVolumeDecimal 1, fractions of .5 and above
    // round up (2.5 becomes 3); otherwise they are cut (2.7 becomes 2).
    if (!(x > 0.0))
        return 0;
    // Fund figures are decimals: 4 may arrive as 3.9999999997 and must stay 4.
    x += 1e-9 * std::max(1.0, x);
    double whole = std::floor(x);
    if (settings.calcVolumeDecimal == 1 && x - whole >= 0.5)
        whole += 1.0;
    return clampToInt(whole);
}

// All arithmetic stays in integers. Example: 22/4 gives 5 remainder 2, and 2*2 >= 4 rounds it to 6
// under calcVolumeDecimal 1. 21/4 stays 5 in either mode. A zero or negative operand gives 0.
int actOrder::roundRatio(qint64 numerator, qint64 denominator, const OrderSettings &settings)
{
    if (numerator <= 0 || denominator <= 0)
        return 0;
    qint64 whole = numerator / denominator;
    if (settings.calcVolumeDecimal == 1 && 2 * (numerator % denominator) >= denominator)
        ++whole;
    return clampToInt(whole);
}

// The public forms read the live settings on every call, so they see the latest values.
int actOrder::RoundVolume(double x) const
{
    return roundVolume(x, orderSettingsOf(m_context.settings));
}

int actOrder::RoundRatio(qint64 numerator, qint64 denominator) const
{
    return roundRatio(numerator, denominator, orderSettingsOf(m_context.settings));
}

// Lookup order: a group entry for the exact code returns at once. A group entry for the product is
// kept, and a later match overwrites an earlier one. After that come the code's own slot when it
// holds at least 1, then the product's slot, then the configured default.
int actOrder::DefaultVolume(const QString &instrument, const QString &group) const
{
    QString code = instrument.trimmed();
    if (code.isEmpty())
        return 0;
    // Typed text that has a stored code is replaced by it. Otherwise the trimmed text is kept as
    // typed.
    const QString stored = instruments().InstrumentCode(code);
    if (!stored.isEmpty())
        code = stored;
    const QString product = instruments().ProductOf(code);

    if (!group.isEmpty()) {
        int remembered = 0;
        for (const GroupVolumeList::Entry &entry : m_groupVolumes.entries()) {
            if (entry.group != group)
                continue;
            if (entry.code.compare(code, Qt::CaseInsensitive) == 0)
                return entry.volume;
            if (!product.isEmpty() && entry.code.compare(product, Qt::CaseInsensitive) == 0)
                remembered = entry.volume;
        }
        // A remembered volume of 0 counts as no entry, and the search falls through to the
        // per-code slots.
        if (remembered != 0)
            return remembered;
    }

    int volume = 0;
    const int slot = m_productVolumes.find(code);
    if (slot >= 0) {
        volume = m_productVolumes.slot(slot).volume;
        if (volume >= 1)
            return volume;
    }
    // With no product known, the code's slot is returned even when it holds less than 1. No slot
    // gives 0 and skips the at-least-1 rule below.
    if (product.isEmpty())
        return slot >= 0 ? volume : 0;
    const int productSlot = m_productVolumes.find(product);
    if (productSlot >= 0)
        volume = m_productVolumes.slot(productSlot).volume;
    if (volume < 1)
        volume = m_context.settings.base.orderDefaultVolume;
    return std::max(volume, 1);
}

// Opening returns the default volume, at least 1. Closing needs a logged-in account (otherwise 0)
// and uses the closable-today count for offset "3" and the closable count for any other offset.
int actOrder::CloseDefaultVolume(const QString &account, const QString &offset,
                                 const QString &direction, const QString &hedge,
                                 const QString &group, double price,
                                 const QString &instrument) const
{
    const int defaultVolume = DefaultVolume(instrument, group);
    if (offset == QLatin1String("0"))
        return std::max(defaultVolume, 1);
    if (!loggedIn(account))
        return 0;
    const Figures f =
        figures(account, hedge.isEmpty() ? panelHedge() : hedge, direction, instrument, price);
    int base = offset == QLatin1String("3") ? f.closableToday : f.closable;
    // With pOffsetVolumeFlag 0, the default caps the close. Example: closable 5 and default 2 give
    // 2, while another flag gives 5. Nothing closable still returns 1.
    if (m_context.settings.base.pOffsetVolumeFlag == 0 && defaultVolume < base)
        base = defaultVolume;
    return std::max(base, 1);
}

// --- over-price ---

int actOrder::OverPriceTicks(const QString &instrument, char direction, int range) const
{
    // An empty instrument or a range outside 0..5 gives 0 ticks without asking the host.
    if (instrument.isEmpty() || range < 0 || range > 5)
        return 0;
    return m_context.host.overPriceTicks(instrument, direction, range);
}

// Ticks times the tick size, negated for direction '1'. Example: 2 ticks at 0.2 give +0.4 for '0'
// and -0.4 for '1'. Zero ticks give 0 without looking up the tick size.
double actOrder::OverPriceOffset(const QString &instrument, char direction, int range) const
{
    const int ticks = OverPriceTicks(instrument, direction, range);
    if (ticks == 0)
        return 0.0;
    const double offset = ticks * instruments().PriceTick(instrument);
    return direction == '1' ? -offset : offset;
}

// --- building blocks ---

char actOrder::ConditionCode(int priceKind, int comparison)
{
    // A plain table lookup. Out-of-range indexes return 0, which submit treats as a bad condition.
    static const char codes[3][4] = {
        {'5', '6', '7', '8'}, {'9', 'A', 'B', 'C'}, {'D', 'E', 'F', 'H'}};
    if (priceKind < 0 || priceKind > 2 || comparison < 0 || comparison > 3)
        return 0;
    return codes[priceKind][comparison];
}

bool actOrder::ConfirmOrderList(const TOrderList &list, int mode)
{
    return OrderAsk::AskOrderList(&m_context.prompter, m_context.settings,
                                  OrderListText::Text(list), OrderListText::Title(list), mode);
}

// Hands out slices round-robin until every item is used up. Example: volumes A5 and B2 with 2 lots
// per slice give A2, B2, A2, A1. Items of volume 0 or less produce nothing, and a slice size below
// 1 becomes 1.
TOrderList actOrder::SplitByVolume(const TOrderList &list, int lotsPerSlice)
{
    lotsPerSlice = std::max(lotsPerSlice, 1);
    std::vector<int> left;
    left.reserve(list.size());
    for (const TOrderItem &item : list)
        left.push_back(item.volume);
    TOrderList result;
    bool emitted = true;
    while (emitted) {
        emitted = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (left[i] <= 0)
                continue;
            TOrderItem slice = list[i];
            slice.volume = std::min(left[i], lotsPerSlice);
            left[i] -= lotsPerSlice;
            result.push_back(slice);
            emitted = true;
        }
    }
    return result;
}

// Cuts each item into `times` near-equal slices, with the earlier rounds taking the remainder.
// Example: 7 in 3 gives 3, 2, 2. Slices from different items alternate round by round, and an
// empty list yields an empty result.
TOrderList actOrder::SplitByCount(const TOrderList &list, int times)
{
    times = std::max(times, 1);
    int largest = 0;
    for (const TOrderItem &item : list)
        largest = std::max(largest, item.volume);
    // Beyond `largest` rounds every slice is empty; a huge count must not spin.
    const int rounds = std::min(times, largest);
    TOrderList result;
    for (int round = 1; round <= rounds; ++round) {
        for (const TOrderItem &item : list) {
            if (item.volume <= 0)
                continue;
            TOrderItem slice = item;
            // When a volume is smaller than times, the first `volume` rounds each get 1 lot and
            // later rounds get 0. Those empty slices are dropped below.
            slice.volume = item.volume / times + (item.volume % times >= round ? 1 : 0);
            if (slice.volume > 0)
                result.push_back(slice);
        }
    }
    return result;
}

// tSplit 1 splits by count; any other value splits by lots per slice.
void actOrder::splitList(TOrderList &list, const OrderSettings &settings)
{
    if (settings.tSplit == 1)
        list = SplitByCount(list, settings.intTimes);
    else
        list = SplitByVolume(list, settings.intVolume);
}

void actOrder::SplitOrderList(TOrderList &list) const
{
    splitList(list, orderSettingsOf(m_context.settings));
}

// A panel send is attended, so risk questions may be asked on the object's thread.
QString actOrder::SendOrderList(const TOrderList &list, bool trackBatch)
{
    return send(list, trackBatch, liveScope(RequestOrigin::Panel, false));
}

// Kind precedence is parked, then conditional, then market, then limit. A parked market order
// keeps its own kind.
OrderRequest actOrder::requestOf(const TOrderItem &item)
{
    OrderRequest request;
    using K = OrderRequest::Kind;
    if (item.isParked)
        request.kind = item.isMarket ? K::ParkedMarket : K::Parked;
    else if (item.isConditional)
        request.kind = K::Conditional;
    else if (item.isMarket)
        request.kind = K::Market;
    else
        request.kind = K::Limit;
    request.account = item.account;
    request.instrument = item.instrument;
    request.offset = item.offset;
    request.hedge = item.hedge;
    request.direction = item.direction;
    request.priceType = item.priceType;
    request.condition = item.condition;
    request.volume = item.volume;
    request.overTicks = item.overTicks;
    request.price = item.price;
    request.stopPrice = item.stopPrice;
    return request;
}

// All items share one submission tag, and the result holds one optional admission per item; an
// empty slot is not sent. Questions are asked only when attended and on the object's thread, and
// duplicate questions are shown once.
actOrder::Admitted
actOrder::screen(const TOrderList &list, const CallScope &scope, bool &locked,
                 const std::function<void(const QString &, const QString &)> &refused)
{
    using Verdict = RequestRoad::Admission::Verdict;
    Admitted go(list.size());
    locked = false;
    const RequestTag tag{scope.origin, m_road.newSubmission(), false};
    const bool canAsk = !scope.unattended && !scope.postBoxes;
    std::vector<std::size_t> asked;
    QStringList questions;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].volume <= 0)
            continue;
        RequestRoad::Admission admitted = m_road.admit(requestOf(list[i]), tag);
        switch (admitted.verdict()) {
        case Verdict::Go:
            go[i].emplace(std::move(admitted));
            continue;
        case Verdict::Locked:
            // locked since the submission began: none of it goes
            locked = true;
            return Admitted(list.size());
        case Verdict::Ask:
            if (canAsk) {
                asked.push_back(i);
                if (!questions.contains(admitted.question()))
                    questions.append(admitted.question());
                continue;
            }
            // An Ask that cannot be put to anyone falls through and is reported like a refusal.
            break;
        case Verdict::Refused:
            break;
        }
        refused(list[i].account, admitted.refusal());
    }
    // If the operator cancels, the asked items stay empty and no refusal is reported for them.
    if (asked.empty() ||
        !m_context.prompter.okCancel(questions.join(QLatin1Char('\n')), QStringLiteral("风控提示")))
        return go;
    // The operator's yes covers the asking limits only; the counting ones still hold.
    RequestTag answered = tag;
    answered.asksAnswered = true;
    for (const std::size_t i : asked) {
        RequestRoad::Admission admitted = m_road.admit(requestOf(list[i]), answered);
        if (admitted.verdict() == Verdict::Go)
            go[i].emplace(std::move(admitted));
        else if (admitted.verdict() == Verdict::Locked)
            locked = true;
        else
            refused(list[i].account, admitted.refusal());
    }
    if (locked)
        return Admitted(list.size());
    return go;
}

// clearBatch runs before anything is sent. Batch tracking needs both the caller's request and
// orderBatchActive.
QString actOrder::send(const TOrderList &list, bool trackBatch, const CallScope &scope)
{
    m_context.host.clearBatch();
    const bool handOverBatch = trackBatch && scope.settings.orderBatchActive;
    QStringList failed;
    QString firstFailure;
    auto fail = [&](const QString &account, const QString &text) {
        failed.append(account);
        if (firstFailure.isEmpty())
            firstFailure = text;
    };
    bool locked = false;
    Admitted go = screen(list, scope, locked, [&](const QString &account, const QString &limit) {
        const QString text = QStringLiteral(": 下单失败,") + limit;
        fail(account, text);
        status(QStringLiteral("账户 ") + account + text);
    });
    if (locked) {
        status(QString::fromUtf8(ScreenLockedText));
        return {};
    }

    // A group's orders end with one summary line once every member's answer came; parked and
    // server-side conditional orders are answered otherwise and are left out.
    const bool plainInserts = std::none_of(list.begin(), list.end(), [](const TOrderItem &item) {
        return item.isParked || item.isConditional;
    });
    // The tally receives a null target when any item is parked or conditional.
    GroupTally::Action tally(plainInserts ? m_context.groupTally : nullptr,
                             GroupTally::Kind::Order);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TOrderItem &item = list[i];
        try {
            if (item.volume <= 0 || !go[i])
                continue;
            if (!listed(item.account)) {
                // A member that left the account list must not vanish without a word.
                fail(item.account, QStringLiteral(": 下单失败,账户不在账户列表中"));
                continue;
            }
            const bool normal = !item.isParked && !item.isConditional && !item.isMarket;
            // The admission is moved out, so each go slot is consumed by exactly one send.
            const int result = m_road.send(std::move(*go[i]));

            // A positive result is an order reference and is expected under its key. A zero result
            // is expected with no key, and a negative result sets up no expectation.
            if (result > 0)
                tally.expect(item.account, GroupTally::OrderKey(item.account, result));
            else if (result == 0)
                tally.expect(item.account, QString());

            // A missing contract shows a status line and fails the tally, but the account is not
            // added to failed, so no box appears.
            if (result == TRADERAPI_NO_MARKET_DATA) {
                tally.fail(item.account);
                status(QStringLiteral("账户 ") + item.account +
                       QStringLiteral(": 行情中不存在此合约数据 ") + item.instrument);
            } else if (result == TRADERAPI_NO_MARKET_PRICE) {
                // A missing price puts the account in the summary box but shows no status line.
                fail(item.account, QStringLiteral(": 下单失败,无法取得行情价格"));
            } else if (result == TRADERAPI_NO_DATA_CONNECTION) {
                const QString text =
                    QStringLiteral(": 下单失败,系统初始化数据连接错误,请退出后重新登录");
                fail(item.account, text);
                status(QStringLiteral("账户 ") + item.account + text);
            } else if (result < 0) {
                const QString text = QStringLiteral(": 下单失败,系统网络连接或其它原因,请检查");
                fail(item.account, text);
                status(QStringLiteral("账户 ") + item.account + text);
            } else if (normal) {
                if (handOverBatch)
                    m_context.host.trackBatchOrder(item);
                if (scope.chase)
                    m_context.host.recordChaseOrder(*scope.chase, item.account, result);
            }
        } catch (...) {
            // One request's trouble must not stop the others.
        }
    }

    // Every failed account is reported to the tally once the loop ends, including screen refusals
    // and unlisted members.
    for (const QString &account : failed)
        tally.fail(account);
    if (failed.isEmpty())
        return {};
    // Accounts are joined with commas, and each comma in the first failure text becomes a line
    // break. Example: "A,B" plus ": 下单失败,X" gives "A,B: 下单失败" and "X" on the next line.
    return failed.join(QLatin1Char(',')) +
           firstFailure.replace(QLatin1Char(','), QStringLiteral("\r\n"));
}

// --- SubmitOrder ---

actOrder::Result actOrder::SubmitOrder(const OrderIntent &intent, std::stop_token stop)
{
    Result result;
    // This is measured on the calling thread before the hand-over. Inside work it overrides the
    // postBoxes that liveScope computes there.
    const bool elsewhere = QThread::currentThread() != thread();
    // no question about an order the lock would refuse
    if (m_road.refuses(intent.origin))
        return {QString::fromUtf8(ScreenLockedText), ScreenLocked};
    const auto work = [&] {
        CallScope scope = liveScope(intent.origin, false);
        scope.postBoxes = elsewhere; // the caller waits: it must not wait for the operator too
        result = submit(intent, scope);
    };
    // A false return marks the result Abandoned, whatever work may have filled in.
    if (!GuiHandOver::run(this, work, std::move(stop)))
        result.code = Abandoned;
    return result;
}

// Checks run in a fixed order, and the first failure returns its text and code. The result is
// empty once the list is built, even when sends failed; those failures reach the operator through
// the summary box.
actOrder::Result actOrder::submit(const OrderIntent &in, const CallScope &scope)
{
    m_lastOrderError.store(NoError, std::memory_order_relaxed);
    const OrderSettings &settings = scope.settings;
    TThostControl &control = m_context.control;

    // 1: account or group.
    const TUserGroupItem *group = nullptr;
    QString kind;
    bool fundMode = false;
    double referFund = 0.0;
    int referRatio = 0;
    if (in.isGroup) {
        // scope.groups points into the snapshot for off-thread callers, so a group added since the
        // last publish is not found there.
        group = scope.groups ? scope.groups->FindGroup(in.accountOrGroup) : nullptr;
        if (!group)
            return refuse(GroupMissing, "当前输入的账户组不存在,请返回确认");
        fundMode = fundKind(*group, kind);
        if (fundMode) {
            referFund = fund(group->referAccount, kind);
            if (!(referFund > 0.0))
                return refuse(ReferFundZero, "参照用户资金为零,无法计算下单比率");
        } else {
            referRatio = group->ratioOf(group->referAccount);
            if (referRatio <= 0)
                return refuse(ReferRatioInvalid, "此用户组下单比率设置错误,请返回设置");
        }
    } else if (!listed(in.accountOrGroup)) {
        return refuse(AccountMissing, "当前输入的账户不存在,请返回确认");
    }

    // 2-14: the fields.
    const QString instrument = instruments().InstrumentCode(in.instrument.trimmed()).trimmed();
    if (instrument.isEmpty())
        return refuse(BadInstrument, "合约代码输入有误,请重新检查");
    if (!isOneOf(in.direction, {"0", "1"}))
        return refuse(BadDirection, "买卖方向选择有错误,请重新检查");
    if (!isOneOf(in.offset, {"0", "1", "3", "4"}))
        return refuse(BadOffset, "开仓平仓选择有错误,请重新检查");
    if (in.volume <= 0)
        return refuse(BadVolume, "委托数量输入有误, 请重新检查");
    const bool opening = in.offset == QLatin1String("0");
    // Only opening orders are checked against the limit. Group members are clipped to it one by
    // one below.
    if (opening && in.volume > settings.volumeLimit)
        return refuse(OverVolumeLimit, "下单手数大于最大下单数量, 请重新检查");
    // A market flag overrides any price mode, and follow applies only when the order is not
    // market.
    const bool market = in.isMarket || in.priceMode == OrderIntent::MarketPrice;
    const bool follow = !market && in.priceMode == OrderIntent::FollowPrice;
    if (market && ExchangeText(instruments().ExchangeOf(instrument)) == QStringLiteral("上期所"))
        return refuse(MarketOnShfe, "上期所不支持市价单功能");
    // Market and follow orders carry no typed price, so only plain limit orders are checked
    // against the price limits.
    if (!market && !follow && !control.PriceIsRight(instrument, in.price))
        return refuse(PriceOutOfLimits, "价格不允许超出涨停价,跌停价,请返回确认");
    if (in.isParked && follow)
        return refuse(ParkedFollowPrice, "预埋单不支持跟盘价");
    if (!isOneOf(in.hedge, {"1", "2", "3"}))
        return refuse(BadHedge, "投机保值选择有误, 请重新检查");
    char condition = ' ';
    if (in.isConditional) {
        condition = ConditionCode(in.conditionPriceKind, in.conditionComparison);
        if (condition == 0)
            return refuse(BadCondition, "条件设置错误,请返回重新设置");
        if (follow)
            return refuse(ConditionalFollowPrice, "条件单不支持跟盘价,请返回重新设置");
    }
    const bool closeOne = in.offset == QLatin1String("1");
    const bool closeToday = in.offset == QLatin1String("3");
    Figures accountFigures;
    // A single account's close-all figures are fetched once here. Group members fetch their own in
    // the loop.
    if (!in.isGroup && in.closeAll && (closeOne || closeToday)) {
        accountFigures = figures(in.accountOrGroup, in.hedge, in.direction, instrument, in.price);
        if (closeOne && accountFigures.closable <= 0)
            return refuse(NothingToClose, "可平仓数量为零,无法执行此操作");
        if (closeToday && accountFigures.closableToday <= 0)
            return refuse(NothingToCloseToday, "可平今仓数量为零,无法执行此操作");
    }

    // The common fields of every request.
    TOrderItem common;
    common.direction = firstChar(in.direction);
    common.condition = condition;
    common.instrument = instrument;
    common.offset = in.offset;
    common.hedge = in.hedge;
    common.stopPrice = in.stopPrice;
    common.isParked = in.isParked;
    common.isConditional = in.isConditional;
    // Follow and market orders leave the price at 0. Follow sends price type '1' with the
    // over-price ticks of the follow range.
    if (follow) {
        common.priceType = '1';
        common.overTicks = OverPriceTicks(instrument, common.direction, RangeFollowPrice);
    } else if (market) {
        common.isMarket = true;
    } else {
        common.price = in.price;
    }

    TOrderList list;
    // Volumes of 0 or less are dropped, so a member with nothing to close leaves the list.
    auto add = [&](const QString &account, int volume) {
        if (volume <= 0)
            return;
        TOrderItem item = common;
        item.account = account;
        item.volume = volume;
        list.push_back(std::move(item));
    };

    if (!in.isGroup) {
        int volume = in.volume;
        if (in.closeAll && closeOne)
            volume = accountFigures.closable;
        else if (in.closeAll && closeToday)
            volume = accountFigures.closableToday;
        add(in.accountOrGroup, volume);
    } else {
        list.reserve(group->members.size());
        for (const TUserGroupItem::Member &member : group->members) {
            int volume = 0;
            // Close-all ignores ratios and funds. Each member closes its own closable (offset "1")
            // or closable-today (offset "3") count; offset "4" gives 0 and is dropped.
            if (!opening && in.closeAll) {
                const Figures f =
                    figures(member.account, in.hedge, in.direction, instrument, in.price);
                volume = closeOne ? f.closable : closeToday ? f.closableToday : 0;
                add(member.account, volume);
                continue;
            }
            // The reference account takes the typed volume. Example in fund mode: member fund
            // 200000, reference 100000 and volume 3 give 6. In ratio mode, ratio 3 against 2 with
            // volume 5 gives 15/2, which is 8 under decimal rounding and 7 otherwise.
            if (member.account == group->referAccount) {
                volume = in.volume;
            } else if (fundMode) {
                const double memberFund = fund(member.account, kind);
                if (!(memberFund > 0.0))
                    continue;
                volume = roundVolume(memberFund * in.volume / referFund, settings);
            } else {
                if (member.ratio <= 0)
                    continue;
                volume = roundRatio(qint64(member.ratio) * in.volume, referRatio, settings);
            }
            // Opening volumes are capped by the volume limit. Closing volumes are capped by the
            // closable count for offset "1" and by the closable-today count for any other offset.
            if (opening) {
                volume = std::min(volume, settings.volumeLimit);
            } else if (volume > 0) {
                const Figures f =
                    figures(member.account, in.hedge, in.direction, instrument, in.price);
                volume = std::min(volume, closeOne ? f.closable : f.closableToday);
            }
            add(member.account, volume);
        }
    }

    // A negative confirmMode skips the confirmation. A cancel returns an empty result without
    // sending anything.
    if (in.confirmMode >= 0 && !ConfirmOrderList(list, in.confirmMode))
        return {};
    // Only group orders are split, and never parked or conditional ones.
    if (in.isGroup && settings.splitActive && !in.isParked && !in.isConditional)
        splitList(list, settings);

    const QString failures = send(list, true, scope);
    showFailures(failures, scope);
    // AfterOrderSent runs only when every request went out and the order came from a panel.
    if (failures.isEmpty() && in.fromPanel && m_context.panel)
        m_context.panel->AfterOrderSent();
    return {};
}

// --- SubmitChaseOrder ---

actOrder::Result actOrder::SubmitChaseOrder(const ChaseIntent &intent)
{
    // A local conditional order fires by itself: nobody is there to answer a question, and
    // it goes on the thread it fired on.
    return chase(intent, liveScope(RequestOrigin::ConditionalFire, true));
}

// Resolves the instrument, computes the price, checks it against the limits, and optionally arms a
// chase before handing an OrderIntent to submit on the current thread.
actOrder::Result actOrder::chase(const ChaseIntent &in, const CallScope &scope)
{
    TThostControl &control = m_context.control;
    const QString stored = instruments().InstrumentCode(in.instrument.trimmed());
    const QString instrument = stored.isEmpty() ? in.instrument.trimmed() : stored;

    double price = in.givenPrice;
    static const char sides[] = {'0', '1', 'U', 'W'};
    // Sources 0 to 3 take a price from the market data; any other source keeps givenPrice.
    if (in.priceSource >= 0 && in.priceSource <= 3)
        price = control.getPriceFromMarketData(instrument, sides[in.priceSource]);
    // The ticks are added for direction "0" and subtracted otherwise. Example: 100 with 2 ticks of
    // 0.5 gives 101 for a buy and 99 for a sell. The limit check applies to the moved price.
    if (in.overTicks != 0) {
        const double move = in.overTicks * instruments().PriceTick(instrument);
        price += in.direction == QLatin1String("0") ? move : -move;
    }
    if (!control.PriceIsRight(instrument, price))
        return refuse(PriceOutOfLimits, "价格不允许超出涨停价,跌停价,请返回确认");

    // The template lives on this stack frame. callScope.chase points to it only during the submit
    // call below, while send records the chases.
    ChaseTemplate chaseTemplate;
    CallScope callScope = scope;
    if (in.armReorder) {
        chaseTemplate.reorder = in.reorder;
        chaseTemplate.limitChase = in.limitChase;
        chaseTemplate.accountOrGroup = in.accountOrGroup;
        chaseTemplate.instrument = instrument;
        chaseTemplate.direction = in.direction;
        chaseTemplate.offset = in.offset;
        chaseTemplate.hedge = in.hedge;
        chaseTemplate.volume = in.volume;
        chaseTemplate.waitSeconds = in.waitSeconds;
        chaseTemplate.maxChaseTicks = in.maxChaseTicks;
        chaseTemplate.overTicks = in.overTicks;
        chaseTemplate.priceSource = in.priceSource;
        // firstPrice is the price after the tick move, the same price the order is sent at.
        chaseTemplate.firstPrice = price;
        callScope.chase = &chaseTemplate;
    }

    OrderIntent order;
    order.accountOrGroup = in.accountOrGroup;
    order.isGroup = in.isGroup;
    // The untrimmed input is passed on; submit resolves and trims it again.
    order.instrument = in.instrument;
    order.direction = in.direction;
    order.offset = in.offset;
    order.hedge = in.hedge;
    order.priceMode = in.priceMode;
    order.price = price;
    order.volume = in.volume;
    order.isMarket = in.isMarket;
    order.confirmMode = in.confirmMode;
    order.fromPanel = in.fromPanel;
    order.origin = RequestOrigin::ConditionalFire;
    return submit(order, callScope);
}

// --- quick entries ---

void actOrder::SubmitQuickOrder(const QString &accountOrGroup, const QString &instrument,
                                const QString &direction, const QString &offsetOrEmpty, int source,
                                bool confirm, double price)
{
    // The source picks the origin. A road that refuses that origin ends the call silently, before
    // any box is shown.
    CallScope scope = liveScope(
        source == HotKey ? RequestOrigin::HotKey : RequestOrigin::QuoteDoubleClick, false);
    if (m_road.refuses(scope.origin))
        return;
    const Settings &settings = m_context.settings;
    OrderPanelAccess *panel = m_context.panel;
    const bool isGroup = panel && panel->PanelIsBatch();
    const QString hedge = panelHedge();

    const TUserGroupItem *group = nullptr;
    QString kind;
    bool fundMode = false;
    double referFund = 0.0;
    int referRatio = 0;
    if (isGroup) {
        // Groups are read live here rather than through scope.groups.
        group = m_context.groups.FindGroup(accountOrGroup);
        if (!group) {
            information(QStringLiteral("当前输入的账户组不存在,请返回确认"), scope);
            if (panel)
                panel->FocusAccount();
            return;
        }
        fundMode = fundKind(*group, kind);
        if (fundMode) {
            referFund = fund(group->referAccount, kind);
            if (!(referFund > 0.0)) {
                information(QStringLiteral("参照用户资金为零,无法计算下单比率"), scope);
                return;
            }
        } else {
            referRatio = group->ratioOf(group->referAccount);
            if (referRatio <= 0) {
                information(QStringLiteral("此用户组下单比率设置错误,请返回设置"), scope);
                return;
            }
        }
    } else if (!listed(accountOrGroup)) {
        information(QStringLiteral("当前输入的账户不存在,请返回确认"), scope);
        if (panel)
            panel->FocusAccount();
        return;
    }
    if (!isOneOf(hedge, {"1", "2", "3"})) {
        information(QStringLiteral("投机保值选择有误, 请重新检查"), scope);
        if (panel)
            panel->FocusVolume();
        return;
    }

    // Batch rule: "1" an account that would open sends nothing while another closes; "2"
    // only the accounts with the greatest offset send.
    char batchRule = '0';
    if (isGroup) {
        if (source == HotKey && settings.base.fastKeyOrder == 0 && settings.base.fastNoOpen)
            batchRule = settings.base.fastClose ? '2' : '1';
        else if (source == QuoteDoubleClick && settings.base.marketNoOpen)
            batchRule = settings.base.marketClose ? '2' : '1';
    }

    const QString code = [&] {
        const QString stored = instruments().InstrumentCode(instrument.trimmed());
        return stored.isEmpty() ? instrument.trimmed() : stored;
    }();
    const char directionCode = firstChar(direction);
    TOrderItem common;
    common.direction = directionCode;
    common.instrument = code;
    common.hedge = hedge;
    common.price = price;

    TOrderList list;
    // Offsets compare as strings. For the single-character codes "0" < "1" < "3" < "4", so
    // greatestOffset ends up as the highest offset in the list.
    QString greatestOffset = QStringLiteral("0");
    int baseVolume = -1;
    // An explicit offset applies to every account. Without one, the control picks each account's
    // offset for this hedge, instrument and direction.
    auto offsetOf = [&](const QString &account) {
        if (!offsetOrEmpty.isEmpty())
            return offsetOrEmpty;
        const char automatic =
            m_context.control.GetOffsetFlagByFilter(account, firstChar(hedge), code, directionCode);
        return QString(QLatin1Char(automatic));
    };
    auto add = [&](const QString &account, const QString &offset, int volume) {
        if (volume <= 0)
            return;
        TOrderItem item = common;
        item.account = account;
        item.offset = offset;
        item.volume = volume;
        list.push_back(std::move(item));
        if (offset > greatestOffset)
            greatestOffset = offset;
    };

    if (!isGroup) {
        const QString offset = offsetOf(accountOrGroup);
        add(accountOrGroup, offset,
            CloseDefaultVolume(accountOrGroup, offset, direction, hedge, QString(), price, code));
    } else {
        for (const TUserGroupItem::Member &member : group->members) {
            const QString offset = offsetOf(member.account);
            const bool opening = offset == QLatin1String("0");
            // With pOffsetVolumeFlag 1, a closing member uses its own close default and skips the
            // group sizing.
            if (settings.base.pOffsetVolumeFlag == 1 && !opening) {
                add(member.account, offset,
                    CloseDefaultVolume(member.account, offset, direction, hedge, group->name, price,
                                       code));
                continue;
            }
            // The base volume is computed once, and only when a member needs it.
            if (baseVolume < 0)
                baseVolume = DefaultVolume(code, group->name);
            int volume = 0;
            if (member.account == group->referAccount) {
                volume = baseVolume;
            } else if (fundMode) {
                const double memberFund = fund(member.account, kind);
                if (!(memberFund > 0.0))
                    continue;
                // These forms read the live settings rather than scope.settings.
                volume = RoundVolume(memberFund * baseVolume / referFund);
            } else {
                if (member.ratio < 1)
                    continue;
                volume = RoundRatio(qint64(baseVolume) * member.ratio, referRatio);
            }
            if (opening) {
                volume = std::min(volume, settings.base.volumeLimit);
            } else if (volume > 0) {
                const Figures f = figures(member.account, hedge, direction, code, price);
                volume =
                    std::min(volume, offset == QLatin1String("1") ? f.closable : f.closableToday);
            }
            add(member.account, offset, volume);
        }
    }

    // Rule "1" keeps only the items with offset "1" or "3" once any offset above "0" exists. Rule
    // "2" keeps only the items at the greatest offset. Example: offsets "0", "1" and "3" leave the
    // "1" and "3" items under rule 1 and only the "3" items under rule 2.
    if (batchRule == '1' && greatestOffset > QLatin1String("0")) {
        for (TOrderItem &item : list) {
            if (!isOneOf(item.offset, {"1", "3"}))
                item.volume = 0;
        }
    } else if (batchRule == '2' && greatestOffset != QLatin1String("0")) {
        for (TOrderItem &item : list) {
            if (item.offset != greatestOffset)
                item.volume = 0;
        }
    }
    // The confirmation lists what goes out, so requests silenced by the batch rule leave now.
    std::erase_if(list, [](const TOrderItem &item) { return item.volume <= 0; });

    // The source doubles as the confirmation mode.
    if (confirm && !ConfirmOrderList(list, source))
        return;
    if (isGroup && settings.oper.splitActive)
        SplitOrderList(list);
    showFailures(send(list, true, scope), scope);
}

void actOrder::SubmitQuickClose(const QString &account, const QString &instrument,
                                const QString &direction, const QString &offset, int source,
                                bool confirm, double price, const QString &hedge)
{
    // A one-item close for a position: an account not in the list or a refusing road ends it
    // silently.
    CallScope scope = liveScope(RequestOrigin::PositionDoubleClick, false);
    if (m_road.refuses(scope.origin))
        return;
    if (!listed(account))
        return;
    const QString stored = instruments().InstrumentCode(instrument.trimmed());
    const QString code = stored.isEmpty() ? instrument.trimmed() : stored;
    TOrderItem item;
    item.account = account;
    item.instrument = code;
    item.direction = firstChar(direction);
    item.offset = offset;
    item.hedge = hedge;
    item.price = price;
    // The hedge is passed empty, so the closable figures use the panel's hedge.
    item.volume = CloseDefaultVolume(account, offset, direction, QString(), QString(), price, code);
    if (confirm &&
        !OrderAsk::AskOrderList(&m_context.prompter, m_context.settings, OrderListText::Line(item),
                                QStringLiteral("下单确认"), source))
        return;
    // The confirmation is shown before this check, so an empty hedge ends the call after the
    // operator confirms, without sending.
    if (hedge.isEmpty())
        return;
    item.hedge = hedge;
    bool locked = false;
    Admitted go = screen({item}, scope, locked, [&](const QString &, const QString &limit) {
        // the double click's own way: no box, a line on the event line
        status(QStringLiteral("账户 ") + account + QStringLiteral(": 下单失败,") + limit);
    });
    if (locked)
        status(QString::fromUtf8(ScreenLockedText));
    // The single slot is empty when the order was refused, locked, or its question was cancelled.
    if (!go.front())
        return;
    const int result = m_road.send(std::move(*go.front()));
    // No box for a double click, but a refused order is never passed over in silence.
    if (result < 0)
        status(QStringLiteral("账户 ") + account +
               QStringLiteral(": 下单失败,系统网络连接或其它原因,请检查"));
}

} // namespace velmora
