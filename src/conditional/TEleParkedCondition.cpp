#include "conditional/TEleParkedCondition.h"

#include "config/IniFile.h"
#include "gateway/EnvelopeReader.h"
#include "market/DataDictionary.h"
#include "market/TEleInstrument.h"
#include "market/grid/GridBinding.h"
#include "market/grid/RecordTableModel.h"
#include "records/RecordText.h"

#include <QFile>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

const QString kSection = QStringLiteral("LocalCondition");
constexpr int kFieldCount = 29;
constexpr int kDaySeconds = 24 * 60 * 60;

QString sourceText(int source)
{
    switch (source) {
    case ParkedEntry::LastPrice:
        return QStringLiteral("最新价");
    case ParkedEntry::BidPrice:
        return QStringLiteral("买一价");
    case ParkedEntry::AskPrice:
        return QStringLiteral("卖一价");
    }
    return {};
}

QString relationText(int relation)
{
    return relation == ParkedEntry::AtMost ? QStringLiteral("<=") : QStringLiteral(">=");
}

// The library marks a missing price with 1.7e308; an empty book side shows 0.
bool usablePrice(double price, bool bookSide)
{
    if (!std::isfinite(price) || price >= 1.7e308)
        return false;
    return !(bookSide && price == 0.0);
}

int secondsOf(const QString &hhmmss)
{
    const QTime time = QTime::fromString(hhmmss, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

// A time entry is due once the clock has gone at least as far from the arming time as the
// entry's own time is: the next time the clock reaches it, even past midnight.
bool timeDue(const ParkedEntry &entry, const QString &clock)
{
    const int target = secondsOf(entry.timeText);
    const int now = secondsOf(clock);
    const int armed = secondsOf(entry.armedClock);
    if (target < 0 || now < 0)
        return false;
    if (armed < 0)
        return entry.timeText <= clock;
    const int wait = (target - armed + kDaySeconds) % kDaySeconds;
    const int gone = (now - armed + kDaySeconds) % kDaySeconds;
    return gone >= wait;
}

template<typename T>
bool removeOne(std::vector<T *> &list, const T *item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

QString boolField(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString doubleField(double value)
{
    return QString::number(value, 'g', 15);
}

QString offsetText(const QString &code)
{
    const QString text = OffsetFlagText(code);
    return text.isEmpty() ? code : text;
}

QString directionWord(const QString &code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("买");
    if (code == QLatin1String("1"))
        return QStringLiteral("卖");
    return RecordText::dash();
}

} // namespace

TEleParkedCondition::TEleParkedCondition(ParkedConditionContext context)
    : m_context(std::move(context))
{
    // Statuses reported before the store existed are not a change.
    if (m_context.exchangeStatus) {
        for (int exchange = 0; exchange < 4; ++exchange)
            m_seenStatus[std::size_t(exchange)] = m_context.exchangeStatus(exchange);
    }
}

TEleParkedCondition::~TEleParkedCondition() = default;

const TEleInstrument &TEleParkedCondition::instruments() const
{
    return m_context.instruments ? *m_context.instruments : TEleInstrument::instance();
}

int TEleParkedCondition::exchangeIndex(const QString &exchangeText) const
{
    const QString code = ExchangeText(exchangeText);
    if (code == QLatin1String("SHFE") || code == QLatin1String("INE"))
        return 0;
    if (code == QLatin1String("DCE"))
        return 1;
    if (code == QLatin1String("CZCE"))
        return 2;
    if (code == QLatin1String("CFFEX"))
        return 3;
    return -1;
}

QString TEleParkedCondition::clockText(int exchange) const
{
    if (exchange < 0 || !m_context.exchangeClock)
        return {};
    QString digits = m_context.exchangeClock(exchange);
    digits.remove(QLatin1Char(':'));
    digits = digits.trimmed();
    if (digits.size() <= 5)
        return {};
    return digits.mid(0, 2) + QLatin1Char(':') + digits.mid(2, 2) + QLatin1Char(':') +
           digits.mid(4, 2);
}

QString TEleParkedCondition::exchangeTime(const QString &exchangeText) const
{
    const QDateTime now = m_context.now ? m_context.now() : QDateTime::currentDateTime();
    QString clock = clockText(exchangeIndex(exchangeText));
    if (clock.isEmpty())
        clock = now.time().toString(QStringLiteral("HH:mm:ss"));
    return now.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + clock;
}

double TEleParkedCondition::levelKey(const ParkedEntry &entry) const
{
    // The level is the condition price as the instrument writes it.
    const QString text =
        instruments().FormatInstrumentPrice(entry.instrument, entry.conditionPrice);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : entry.conditionPrice;
}

QString TEleParkedCondition::localKey(std::uint32_t number)
{
    return QStringLiteral("L") + QString::number(number);
}

void TEleParkedCondition::status(const QString &text, bool error) const
{
    if (m_context.showEventStatus)
        m_context.showEventStatus(text, error, true);
}

// --- texts ---

QString TEleParkedCondition::TriggerText(const ParkedEntry &entry) const
{
    switch (entry.kind) {
    case ParkedEntry::PriceCondition: {
        QString price = instruments().FormatInstrumentPrice(entry.instrument, entry.conditionPrice);
        if (price.isEmpty())
            price = QString::number(entry.conditionPrice, 'g', 15);
        return sourceText(entry.priceSource) + QStringLiteral(" 连续") +
               QString::number(entry.tickCount) + QStringLiteral("笔 ") +
               relationText(entry.relation) + QLatin1Char(' ') + price;
    }
    case ParkedEntry::ExchangeOpen:
        return QStringLiteral("交易所开盘时");
    case ParkedEntry::TimeReached:
        return QStringLiteral("时间达到 ") + entry.timeText;
    case ParkedEntry::Manual:
        return QStringLiteral("预埋，手动发出");
    }
    return {};
}

QString TEleParkedCondition::PriceText(const ParkedEntry &entry) const
{
    static const char *const listed[] = {"买一价", "卖一价", "涨停价", "跌停价"};
    if (entry.priceType >= 0 && entry.priceType <= 3)
        return QString::fromUtf8(listed[entry.priceType]);
    const QString text = instruments().FormatInstrumentPrice(entry.instrument, entry.typedPrice);
    return text.isEmpty() ? QString::number(entry.typedPrice, 'g', 15) : text;
}

QString TEleParkedCondition::ServerTriggerText(char condition, double stopPrice)
{
    QString source;
    QString relation;
    switch (condition) {
    case '5':
    case '6':
        source = QStringLiteral("最新价");
        relation = QStringLiteral(">=");
        break;
    case '7':
    case '8':
        source = QStringLiteral("最新价");
        relation = QStringLiteral("<=");
        break;
    case '9':
    case 'A':
        source = QStringLiteral("卖一价");
        relation = QStringLiteral(">=");
        break;
    case 'B':
    case 'C':
        source = QStringLiteral("卖一价");
        relation = QStringLiteral("<=");
        break;
    case 'D':
    case 'E':
        source = QStringLiteral("买一价");
        relation = QStringLiteral(">=");
        break;
    case 'F':
    case 'H':
        source = QStringLiteral("买一价");
        relation = QStringLiteral("<=");
        break;
    default:
        return {};
    }
    return source + QLatin1Char(' ') + relation + QString::number(stopPrice, 'f', 2);
}

// --- adding and the lists ---

bool TEleParkedCondition::AddLocalEntry(ParkedEntry entry, bool fromFile)
{
    if (entry.kind < ParkedEntry::PriceCondition || entry.kind > ParkedEntry::Manual)
        return false;
    if (entry.account.trimmed().isEmpty() || entry.instrument.trimmed().isEmpty() ||
        entry.volume <= 0)
        return false;
    if (entry.kind == ParkedEntry::PriceCondition &&
        (entry.conditionPrice == -1.0 || entry.priceSource < 0 || entry.priceSource > 2 ||
         entry.relation < 0 || entry.relation > 1 || entry.tickCount < 1))
        return false;
    if (entry.kind == ParkedEntry::TimeReached && secondsOf(entry.timeText) < 0)
        return false;

    const QString exchange = ExchangeText(instruments().ExchangeOf(entry.instrument));
    if (!exchange.isEmpty())
        entry.exchange = exchange;
    if (entry.createTime.isEmpty())
        entry.createTime = exchangeTime(entry.exchange);
    if (entry.status.isEmpty())
        entry.status = armedStatus();
    entry.remainingTicks = entry.tickCount;
    if (entry.kind == ParkedEntry::TimeReached)
        entry.armedClock = clockText(exchangeIndex(entry.exchange));

    ParkedEntry *added = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (entry.number > 0 && !m_byNumber.contains(entry.number))
            m_nextNumber = std::max(m_nextNumber, entry.number);
        else
            entry.number = ++m_nextNumber;
        m_all.push_back(std::make_unique<ParkedEntry>(std::move(entry)));
        added = m_all.back().get();
        m_byNumber.insert(added->number, added);
        if (added->status == armedStatus())
            arm(added);
        else
            m_finished.push_back(added);
    }
    writeRow(*added);
    if (!fromFile) {
        const QString type =
            added->kind == ParkedEntry::PriceCondition ? localConditionType() : localParkedType();
        status(added->account + QLatin1Char(' ') + type + QStringLiteral("下单成功 ") +
                   added->instrument + QLatin1Char(' ') + directionWord(added->direction) +
                   QLatin1Char(' ') + offsetText(added->offset) + QStringLiteral(" 数量：") +
                   QString::number(added->volume) + QStringLiteral("手 价格：") +
                   PriceText(*added) + QStringLiteral(" 触发条件：") + TriggerText(*added),
               false);
    }
    return true;
}

void TEleParkedCondition::arm(ParkedEntry *entry)
{
    switch (entry->kind) {
    case ParkedEntry::PriceCondition: {
        InstrumentLists &lists = m_priceLists[entry->instrument];
        lists.lists[std::size_t(entry->priceSource * 2 + entry->relation)]
            .levels[levelKey(*entry)]
            .entries.push_back(entry);
        ++lists.armed;
        break;
    }
    case ParkedEntry::ExchangeOpen:
        m_openLists[entry->exchange].push_back(entry);
        break;
    case ParkedEntry::TimeReached:
        m_timeLists[entry->exchange][entry->timeText].push_back(entry);
        break;
    case ParkedEntry::Manual:
        m_manual.push_back(entry);
        break;
    }
}

bool TEleParkedCondition::disarm(ParkedEntry *entry)
{
    switch (entry->kind) {
    case ParkedEntry::PriceCondition: {
        const auto lists = m_priceLists.find(entry->instrument);
        if (lists == m_priceLists.end())
            return false;
        PriceList &list = lists->lists[std::size_t(entry->priceSource * 2 + entry->relation)];
        const double key = levelKey(*entry);
        const auto level = list.levels.find(key);
        if (level == list.levels.end() || !removeOne(level->second.entries, entry))
            return false;
        if (level->second.entries.empty()) {
            list.levels.erase(level);
            list.counting.erase(key);
        }
        if (--lists->armed == 0)
            m_priceLists.erase(lists);
        return true;
    }
    case ParkedEntry::ExchangeOpen:
        return removeOne(m_openLists[entry->exchange], entry);
    case ParkedEntry::TimeReached: {
        auto &times = m_timeLists[entry->exchange];
        const auto at = times.find(entry->timeText);
        if (at == times.end() || !removeOne(at->second, entry))
            return false;
        if (at->second.empty())
            times.erase(at);
        return true;
    }
    case ParkedEntry::Manual:
        return removeOne(m_manual, entry);
    }
    return false;
}

void TEleParkedCondition::finish(ParkedEntry *entry, const QString &statusText, const QString &time)
{
    entry->status = statusText;
    entry->triggerTime = time;
    m_finished.push_back(entry);
}

int TEleParkedCondition::armedCount() const
{
    std::lock_guard lock(m_lock);
    return int(std::count_if(m_all.begin(), m_all.end(),
                             [](const auto &e) { return e->status == armedStatus(); }));
}

const ParkedEntry *TEleParkedCondition::entry(std::uint32_t number) const
{
    std::lock_guard lock(m_lock);
    return m_byNumber.value(number, nullptr);
}

// --- price conditions ---

void TEleParkedCondition::checkList(PriceList &list, bool atLeast, double price,
                                    std::vector<ParkedEntry *> &fired)
{
    if (list.levels.empty())
        return;
    // Levels part-way through their count that the price has left start again.
    if (!list.counting.empty()) {
        auto first = atLeast ? list.counting.upper_bound(price) : list.counting.begin();
        auto last = atLeast ? list.counting.end() : list.counting.lower_bound(price);
        for (auto it = first; it != last;) {
            const auto level = list.levels.find(*it);
            if (level != list.levels.end()) {
                for (ParkedEntry *entry : level->second.entries)
                    entry->remainingTicks = entry->tickCount;
            }
            it = list.counting.erase(it);
        }
    }
    auto it = atLeast ? list.levels.begin() : list.levels.lower_bound(price);
    const auto end = atLeast ? list.levels.upper_bound(price) : list.levels.end();
    while (it != end) {
        std::vector<ParkedEntry *> &entries = it->second.entries;
        bool counting = false;
        for (std::size_t i = entries.size(); i-- > 0;) {
            ParkedEntry *entry = entries[i];
            if (entry->remainingTicks > 1) {
                --entry->remainingTicks;
                counting = true;
            } else {
                fired.push_back(entry);
                entries.erase(entries.begin() + std::ptrdiff_t(i));
            }
        }
        if (entries.empty()) {
            list.counting.erase(it->first);
            it = list.levels.erase(it);
            continue;
        }
        if (counting)
            list.counting.insert(it->first);
        ++it;
    }
}

void TEleParkedCondition::OnTick(const CThostFtdcDepthMarketDataField &record)
{
    std::vector<ParkedEntry *> fired;
    {
        std::lock_guard lock(m_lock);
        if (m_priceLists.isEmpty())
            return;
        const auto lists = m_priceLists.find(QString::fromLatin1(
            record.InstrumentID,
            qsizetype(strnlen(record.InstrumentID, sizeof record.InstrumentID))));
        if (lists == m_priceLists.end())
            return;
        // The same record handed over twice is one tick, not two.
        if (lists->hasLastTick && std::memcmp(&lists->lastTick, &record, sizeof record) == 0)
            return;
        lists->lastTick = record;
        lists->hasLastTick = true;

        const double prices[] = {record.LastPrice, record.BidPrice1, record.AskPrice1};
        for (int source = 0; source < 3; ++source) {
            if (!usablePrice(prices[source], source != 0))
                continue;
            checkList(lists->lists[std::size_t(source * 2)], true, prices[source], fired);
            checkList(lists->lists[std::size_t(source * 2 + 1)], false, prices[source], fired);
        }
        if (fired.empty())
            return;
        lists->armed -= int(fired.size());
        if (lists->armed <= 0)
            m_priceLists.erase(lists);
        for (ParkedEntry *entry : fired)
            finish(entry, firedStatus(), exchangeTime(entry->exchange));
    }
    for (const ParkedEntry *entry : fired) {
        writeStatus(*entry);
        fire(*entry);
    }
}

// --- exchange open and time ---

void TEleParkedCondition::OnExchangeStatus()
{
    if (!m_context.exchangeStatus)
        return;
    std::lock_guard lock(m_lock);
    for (int exchange = 0; exchange < 4; ++exchange) {
        const char now = m_context.exchangeStatus(exchange);
        const bool changed = now != m_seenStatus[std::size_t(exchange)];
        m_seenStatus[std::size_t(exchange)] = now;
        if (!changed || !(now == '2' || now == '3'))
            continue;
        for (auto it = m_openLists.begin(); it != m_openLists.end(); ++it) {
            if (exchangeIndex(it.key()) != exchange)
                continue;
            for (ParkedEntry *entry : *it) {
                finish(entry, firedStatus(), exchangeTime(entry->exchange));
                m_refresh.push_back(entry);
            }
            it->clear();
        }
    }
}

void TEleParkedCondition::CheckTimes()
{
    std::vector<ParkedEntry *> fired;
    for (int exchange = 0; exchange < 4; ++exchange) {
        const QString clock = clockText(exchange);
        if (clock.isEmpty())
            continue;
        std::lock_guard lock(m_lock);
        for (auto list = m_timeLists.begin(); list != m_timeLists.end(); ++list) {
            if (list->empty() || exchangeIndex(list.key()) != exchange)
                continue;
            const QString date = exchangeTime(list.key()).left(10);
            for (auto at = list->begin(); at != list->end();) {
                std::vector<ParkedEntry *> &entries = at->second;
                for (std::size_t i = 0; i < entries.size();) {
                    if (!timeDue(*entries[i], clock)) {
                        ++i;
                        continue;
                    }
                    finish(entries[i], firedStatus(), date + QLatin1Char(' ') + clock);
                    fired.push_back(entries[i]);
                    entries.erase(entries.begin() + std::ptrdiff_t(i));
                }
                at = entries.empty() ? list->erase(at) : std::next(at);
            }
        }
    }
    for (ParkedEntry *entry : fired) {
        const auto send = [this, entry] {
            writeStatus(*entry);
            fire(*entry);
        };
        if (m_context.postToGui)
            m_context.postToGui(send);
        else
            send();
    }
}

// --- firing ---

QString TEleParkedCondition::fire(const ParkedEntry &entry)
{
    ChaseIntent intent;
    intent.accountOrGroup = entry.account;
    intent.isGroup = entry.groupFlag;
    intent.instrument = entry.instrument;
    intent.direction = entry.direction;
    intent.offset = entry.offset;
    intent.hedge = entry.hedge;
    intent.volume = entry.volume;
    intent.priceMode = 0;
    intent.priceSource = entry.priceType;
    intent.givenPrice = entry.typedPrice;
    intent.overTicks = entry.overTicks;
    intent.waitSeconds = entry.cancelSeconds;
    intent.maxChaseTicks = entry.repeatDifference;
    intent.limitChase = entry.differenceFlag;
    intent.reorder = entry.repeatFlag;
    intent.armReorder = entry.cancelFlag;
    intent.confirmMode = -1;
    intent.fromPanel = false;
    intent.isMarket = false;
    const QString message =
        m_context.submitChase ? m_context.submitChase(intent) : QStringLiteral("下单功能不可用");
    if (!message.isEmpty())
        status(message, true);
    return message;
}

// --- the grid ---

int TEleParkedCondition::recordOfKey(const QString &key) const
{
    return m_grid ? m_grid->rowOfKey(key) : -1;
}

void TEleParkedCondition::writeRow(const ParkedEntry &e)
{
    if (!m_grid)
        return;
    TblCacheEntry row(m_grid->columnSet(), localKey(e.number));
    const QString priceText = PriceText(e);
    const auto price = [this, &e](double value) {
        return instruments().FormatInstrumentPrice(e.instrument, value);
    };
    row.set(u"colParkedOrderInstrument", e.instrument);
    row.set(u"colParkedOrderSell", e.direction.size() == 1
                                       ? RecordText::directionCell(e.direction.at(0).toLatin1())
                                       : RecordText::dash());
    row.set(u"colParkedOrderClose", offsetText(e.offset));
    row.set(u"colParkedOrderStatus", e.status);
    row.set(u"colParkedOrderTrigger", TriggerText(e));
    row.set(u"colParkedOrderPrice", priceText);
    if ((e.priceType == 0 || e.priceType == 1) && e.overTicks != 0)
        row.set(u"colParkedOrderSuperPrice", e.overTicks);
    row.set(u"colParkedOrderVolume", e.volume);
    if (e.stopLoss != -1.0)
        row.set(u"colParkedOrderStopLoss", price(e.stopLoss));
    if (e.floatValue != -1)
        row.set(u"colParkedOrderFloat", e.floatValue);
    if (e.stopProfit != -1.0)
        row.set(u"colParkedOrderStopProfit", price(e.stopProfit));
    row.set(u"colParkedOrderAutoWithdrawals",
            e.cancelFlag ? QString::number(e.cancelSeconds) + QStringLiteral("秒") : QString());
    row.set(u"colParkedOrderReOrder", e.repeatFlag ? QStringLiteral("√") : QString());
    row.set(u"colParkedOrderHedge", HedgeFlagText(e.hedge));
    row.set(u"colParkedOrderTradeType",
            e.kind == ParkedEntry::PriceCondition ? localConditionType() : localParkedType());
    row.set(u"colParkedOrderExchange", e.exchange);
    row.set(u"colParkedOrderAccountID", e.account);
    row.set(u"colParkedOrderCreateTime", e.createTime);
    row.set(u"colParkedOrderTriggerTime", e.triggerTime);
    row.set(u"colParkedOrderAutoNumber", QString::number(e.number));
    row.set(u"colParkedOrderHideOrderType", e.kind);
    if (e.priceSource != -1)
        row.set(u"colParkedOrderHideConditionPriceType", e.priceSource);
    if (e.relation != -1)
        row.set(u"colParkedOrderHideConditionRelation", e.relation);
    std::vector<TblCacheEntry> rows;
    rows.push_back(std::move(row));
    m_grid->insertRecords(rows);
}

void TEleParkedCondition::writeStatus(const ParkedEntry &e)
{
    if (!m_grid)
        return;
    TblCacheEntry row(m_grid->columnSet(), localKey(e.number));
    row.set(u"colParkedOrderStatus", e.status);
    row.set(u"colParkedOrderTriggerTime", e.triggerTime);
    std::vector<TblCacheEntry> rows;
    rows.push_back(std::move(row));
    m_grid->updateRecords(rows);
}

// --- server entries ---

void TEleParkedCondition::OnServerConditionalOrder(const QString &account,
                                                   const CThostFtdcOrderField &order)
{
    QString statusText;
    switch (order.OrderStatus) {
    case 'b':
        statusText = armedStatus();
        break;
    case '5':
        statusText = deletedStatus();
        break;
    case 'c':
        statusText = firedStatus();
        break;
    default:
        status(account + QStringLiteral(" 服务器预埋条件单失败！") +
                   RecordText::trimmed(order.StatusMsg) + QStringLiteral(" 状态:") +
                   OrderStatusText(order.OrderStatus),
               true);
        return;
    }
    const QString number = RecordText::trimmed(order.OrderSysID);
    if (number.isEmpty())
        return; // not yet accepted: the accepted record follows with its number
    const QString instrument = RecordText::trimmed(order.InstrumentID);
    const QString exchange = ExchangeText(RecordText::trimmed(order.ExchangeID));
    const QString offset = offsetText(RecordText::code(order.CombOffsetFlag[0]));
    QString price = instruments().FormatInstrumentPrice(instrument, order.LimitPrice);
    if (price.isEmpty())
        price = RecordText::messagePrice(order.LimitPrice);
    const QString date = RecordText::trimmed(order.InsertDate);

    StagedServerRow row;
    row.key =
        QStringLiteral("S") + account + QLatin1Char('|') + number + QLatin1Char('|') + exchange;
    row.status = statusText;
    row.cells = {
        {QStringLiteral("colParkedOrderInstrument"), instrument},
        {QStringLiteral("colParkedOrderSell"), RecordText::directionCell(order.Direction)},
        {QStringLiteral("colParkedOrderClose"), offset},
        {QStringLiteral("colParkedOrderTrigger"),
         ServerTriggerText(order.ContingentCondition, order.StopPrice)},
        {QStringLiteral("colParkedOrderPrice"), price},
        {QStringLiteral("colParkedOrderVolume"), order.VolumeTotalOriginal},
        {QStringLiteral("colParkedOrderHedge"),
         HedgeFlagText(RecordText::code(order.CombHedgeFlag[0]))},
        {QStringLiteral("colParkedOrderTradeType"), serverConditionType()},
        {QStringLiteral("colParkedOrderExchange"), exchange},
        {QStringLiteral("colParkedOrderAccountID"), account},
        {QStringLiteral("colParkedOrderCreateTime"),
         (date.size() == 8
              ? date.left(4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') + date.mid(6, 2)
              : date) +
             QLatin1Char(' ') + RecordText::trimmed(order.InsertTime)},
        {QStringLiteral("colParkedOrderTriggerTime"), RecordText::trimmed(order.SuspendTime)},
        {QStringLiteral("colParkedOrderAutoNumber"), number},
    };
    row.message = account + QStringLiteral(" 下单成功: ") + instrument + QLatin1Char(' ') +
                  DirectionText(order.Direction) + QLatin1Char(' ') + offset +
                  QStringLiteral(" 数量") + QString::number(order.VolumeTotalOriginal) +
                  QStringLiteral("手 价格") + price;
    std::lock_guard lock(m_lock);
    m_staged.push_back(std::move(row));
}

void TEleParkedCondition::ApplyServerConditions()
{
    std::vector<StagedServerRow> staged;
    std::vector<ParkedEntry *> opened;
    {
        std::lock_guard lock(m_lock);
        staged.swap(m_staged);
        opened.swap(m_refresh);
    }
    // In arrival order: an order's "triggered" record must not be overwritten by the
    // "not triggered" one of the same batch.
    for (StagedServerRow &row : staged) {
        if (!m_grid)
            break;
        std::vector<TblCacheEntry> rows;
        rows.emplace_back(m_grid->columnSet(), row.key);
        rows.back().set(u"colParkedOrderStatus", row.status);
        if (recordOfKey(row.key) >= 0) {
            m_grid->updateRecords(rows);
            continue;
        }
        for (const auto &[column, value] : row.cells)
            rows.back().set(column, value);
        m_grid->insertRecords(rows);
        status(row.message, false);
    }
    for (const ParkedEntry *entry : opened) {
        writeStatus(*entry);
        fire(*entry);
    }
}

void TEleParkedCondition::OnParkedOrder(const MessageEnvelope *envelope, const QString &account)
{
    const auto *record = EnvelopeReader::record<CThostFtdcParkedOrderField>(envelope);
    if (!record) {
        const QString error = EnvelopeReader::errorText(envelope);
        if (!error.isEmpty())
            status(account + QStringLiteral(" 服务器预埋失败:") + error, true);
        return;
    }
    if (m_context.knownTarget && !m_context.knownTarget(account))
        return;
    if (!m_grid)
        return;
    const CThostFtdcParkedOrderField parked = *record;
    QString statusText = armedStatus();
    if (parked.Status == '2')
        statusText = firedStatus();
    else if (parked.Status == '3')
        statusText = deletedStatus();
    const QString number = RecordText::trimmed(parked.ParkedOrderID);
    const QString key = QStringLiteral("P") + account + QLatin1Char('|') + number;

    std::vector<TblCacheEntry> rows;
    rows.emplace_back(m_grid->columnSet(), key);
    TblCacheEntry &row = rows.back();
    row.set(u"colParkedOrderStatus", statusText);
    if (recordOfKey(key) >= 0) {
        m_grid->updateRecords(rows);
        return;
    }
    const QString instrument = RecordText::trimmed(parked.InstrumentID);
    const QString offset = offsetText(RecordText::code(parked.CombOffsetFlag[0]));
    QString price = instruments().FormatInstrumentPrice(instrument, parked.LimitPrice);
    if (price.isEmpty())
        price = RecordText::messagePrice(parked.LimitPrice);
    row.set(u"colParkedOrderInstrument", instrument);
    row.set(u"colParkedOrderAutoNumber", number);
    row.set(u"colParkedOrderSell",
            parked.Direction == '0' ? QStringLiteral("买   ") : QStringLiteral("   卖"));
    row.set(u"colParkedOrderClose", offset);
    row.set(u"colParkedOrderHedge", HedgeFlagText(RecordText::code(parked.CombHedgeFlag[0])));
    row.set(u"colParkedOrderVolume", parked.VolumeTotalOriginal);
    row.set(u"colParkedOrderPrice", price);
    row.set(u"colParkedOrderExchange", ExchangeText(RecordText::trimmed(parked.ExchangeID)));
    row.set(u"colParkedOrderAccountID", account);
    row.set(u"colParkedOrderTrigger", QStringLiteral("交易所开盘时"));
    row.set(u"colParkedOrderTradeType", serverParkedType());
    m_grid->insertRecords(rows);
    if (m_context.ownSession && m_context.ownSession() &&
        (parked.Status == '1' || parked.Status == '3')) {
        status(account +
                   (parked.Status == '1' ? QStringLiteral(" 预埋成功: ")
                                         : QStringLiteral(" 删除预埋成功: ")) +
                   instrument + QLatin1Char(' ') + DirectionText(parked.Direction) +
                   QLatin1Char(' ') + offset + QStringLiteral(" 数量") +
                   QString::number(parked.VolumeTotalOriginal) + QStringLiteral("手 价格") + price,
               false);
    }
}

// --- the buttons ---

void TEleParkedCondition::DeleteSelected(int record)
{
    if (!m_grid || record < 0 || record >= m_grid->rowCount()) {
        status(QStringLiteral("请选择所要删除的预埋条件单！"), true);
        return;
    }
    const QString rowStatus = GetCell(m_grid, record, u"colParkedOrderStatus").toString().trimmed();
    if (rowStatus == deletedStatus()) {
        status(QStringLiteral("该预埋条件单已删除！"), true);
        return;
    }
    if (rowStatus == firedStatus()) {
        status(QStringLiteral("该预埋条件单已触发！"), true);
        return;
    }
    if (rowStatus != armedStatus())
        return; // expired: history only
    const QString type = GetCell(m_grid, record, u"colParkedOrderTradeType").toString();
    const QString account = GetCell(m_grid, record, u"colParkedOrderAccountID").toString();
    const QString number =
        GetCell(m_grid, record, u"colParkedOrderAutoNumber").toString().trimmed();
    if (type == serverParkedType()) {
        if (m_context.removeParkedOrder)
            m_context.removeParkedOrder(account, number);
        return;
    }
    if (type == serverConditionType()) {
        if (m_context.cancelOrder)
            m_context.cancelOrder(
                account, number,
                ExchangeText(GetCell(m_grid, record, u"colParkedOrderExchange").toString()));
        return;
    }
    ParkedEntry *entry = nullptr;
    {
        std::lock_guard lock(m_lock);
        entry = m_byNumber.value(number.toUInt(), nullptr);
        if (!entry || entry->status != armedStatus())
            return;
        disarm(entry);
        finish(entry, deletedStatus(), exchangeTime(entry->exchange));
    }
    writeStatus(*entry);
}

void TEleParkedCondition::DeleteAll()
{
    if (!m_grid || m_grid->rowCount() == 0) {
        status(QStringLiteral("无本地预埋条件单！"), true);
        return;
    }
    if (!m_context.confirm || !m_context.confirm(QStringLiteral("确认删除当前所有本地预埋条件单?")))
        return;
    std::vector<ParkedEntry *> deleted;
    {
        std::lock_guard lock(m_lock);
        for (const auto &entry : m_all) {
            if (entry->status != armedStatus())
                continue;
            disarm(entry.get());
            finish(entry.get(), deletedStatus(), exchangeTime(entry->exchange));
            deleted.push_back(entry.get());
        }
    }
    for (const ParkedEntry *entry : deleted)
        writeStatus(*entry);
    for (int record = 0; record < m_grid->rowCount(); ++record) {
        if (GetCell(m_grid, record, u"colParkedOrderStatus").toString() != armedStatus())
            continue;
        const QString type = GetCell(m_grid, record, u"colParkedOrderTradeType").toString();
        const QString account = GetCell(m_grid, record, u"colParkedOrderAccountID").toString();
        const QString number =
            GetCell(m_grid, record, u"colParkedOrderAutoNumber").toString().trimmed();
        if (type == serverParkedType() && m_context.removeParkedOrder)
            m_context.removeParkedOrder(account, number);
        else if (type == serverConditionType() && m_context.cancelOrder)
            m_context.cancelOrder(
                account, number,
                ExchangeText(GetCell(m_grid, record, u"colParkedOrderExchange").toString()));
    }
}

void TEleParkedCondition::SendNow(int record)
{
    if (!m_grid || record < 0 || record >= m_grid->rowCount()) {
        status(QStringLiteral("请选择所要发送的预埋条件单！"), true);
        return;
    }
    const QString rowStatus = GetCell(m_grid, record, u"colParkedOrderStatus").toString().trimmed();
    if (rowStatus == deletedStatus()) {
        status(QStringLiteral("该预埋条件单已删除！"), true);
        return;
    }
    if (rowStatus == firedStatus()) {
        status(QStringLiteral("该预埋条件单已触发！"), true);
        return;
    }
    const QString type = GetCell(m_grid, record, u"colParkedOrderTradeType").toString();
    if (type == serverParkedType() || type == serverConditionType()) {
        status(QStringLiteral("服务器的预埋条件单不能立即发送！"), true);
        return;
    }
    if (rowStatus != armedStatus())
        return;
    const QString number =
        GetCell(m_grid, record, u"colParkedOrderAutoNumber").toString().trimmed();
    ParkedEntry *entry = nullptr;
    {
        std::lock_guard lock(m_lock);
        entry = m_byNumber.value(number.toUInt(), nullptr);
        if (!entry || entry->status != armedStatus())
            return;
        disarm(entry);
        finish(entry, firedStatus(), exchangeTime(entry->exchange));
    }
    writeStatus(*entry);
    if (fire(*entry).isEmpty())
        status(QStringLiteral("预埋条件单发送成功！"), false);
}

void TEleParkedCondition::ExpireAll()
{
    std::vector<ParkedEntry *> expired;
    {
        std::lock_guard lock(m_lock);
        for (const auto &entry : m_all) {
            if (entry->status != armedStatus())
                continue;
            disarm(entry.get());
            finish(entry.get(), expiredStatus(), exchangeTime(entry->exchange));
            expired.push_back(entry.get());
        }
        // Exchange-open entries taken out but not yet sent go too: the connection they were
        // meant for is gone.
        for (ParkedEntry *entry : m_refresh) {
            entry->status = expiredStatus();
            expired.push_back(entry);
        }
        m_refresh.clear();
    }
    for (const ParkedEntry *entry : expired)
        writeStatus(*entry);
}

// --- the file ---

QString TEleParkedCondition::EntryLine(const ParkedEntry &e)
{
    const QStringList fields = {
        e.account,
        e.instrument,
        e.direction,
        e.offset,
        e.hedge,
        QString::number(e.volume),
        QString::number(e.cancelSeconds),
        QString::number(e.repeatDifference),
        QString::number(e.floatValue),
        QString::number(e.priceType),
        QString::number(e.overTicks),
        doubleField(e.typedPrice),
        doubleField(e.conditionPrice),
        doubleField(e.stopLoss),
        doubleField(e.stopProfit),
        boolField(e.groupFlag),
        boolField(e.cancelFlag),
        boolField(e.repeatFlag),
        boolField(e.differenceFlag),
        QString::number(e.priceSource),
        QString::number(e.tickCount),
        QString::number(e.relation),
        QString::number(e.kind),
        e.timeText,
        QString::number(e.number),
        e.createTime,
        e.status,
        e.triggerTime,
        e.exchange,
    };
    QString line;
    for (const QString &field : fields) {
        QString clean = field;
        clean.remove(QLatin1Char('|'));
        line += clean + QLatin1Char('|');
    }
    return line;
}

bool TEleParkedCondition::ParseEntryLine(const QString &line, ParkedEntry &e)
{
    const QStringList f = line.split(QLatin1Char('|'));
    if (f.size() < kFieldCount)
        return false;
    bool ok = true;
    const auto toInt = [&ok](const QString &text) {
        bool good = false;
        const int value = text.trimmed().toInt(&good);
        ok = ok && good;
        return value;
    };
    const auto toDouble = [&ok](const QString &text) {
        bool good = false;
        const double value = text.trimmed().toDouble(&good);
        ok = ok && good && std::isfinite(value);
        return value;
    };
    const auto toBool = [&toInt](const QString &text) { return toInt(text) != 0; };
    e.account = f[0].left(40);
    e.instrument = f[1].left(40);
    e.direction = f[2].left(8);
    e.offset = f[3].left(20);
    e.hedge = f[4].left(8);
    e.volume = toInt(f[5]);
    e.cancelSeconds = toInt(f[6]);
    e.repeatDifference = toInt(f[7]);
    e.floatValue = toInt(f[8]);
    e.priceType = toInt(f[9]);
    e.overTicks = toInt(f[10]);
    e.typedPrice = toDouble(f[11]);
    e.conditionPrice = toDouble(f[12]);
    e.stopLoss = toDouble(f[13]);
    e.stopProfit = toDouble(f[14]);
    e.groupFlag = toBool(f[15]);
    e.cancelFlag = toBool(f[16]);
    e.repeatFlag = toBool(f[17]);
    e.differenceFlag = toBool(f[18]);
    e.priceSource = toInt(f[19]);
    e.tickCount = toInt(f[20]);
    e.relation = toInt(f[21]);
    e.kind = toInt(f[22]);
    e.timeText = f[23].left(20);
    bool numberOk = false;
    e.number = f[24].trimmed().toUInt(&numberOk);
    e.createTime = f[25].left(20);
    e.status = f[26].left(20);
    e.triggerTime = f[27].left(20);
    e.exchange = f[28].left(20);
    return ok && numberOk;
}

bool TEleParkedCondition::SaveEntries(const QString &fileName) const
{
    IniFile file(fileName);
    {
        std::lock_guard lock(m_lock);
        IniSection &section = file.sectionForWrite(kSection);
        (void)section;
        for (std::size_t i = 0; i < m_all.size(); ++i)
            file.setValue(kSection, QStringLiteral("row") + QString::number(i),
                          EntryLine(*m_all[i]));
    }
    return file.save();
}

void TEleParkedCondition::LoadEntries(const QString &fileName)
{
    IniFile file(fileName);
    if (!QFile::exists(fileName) || !file.load())
        return;
    const QDate today = (m_context.now ? m_context.now() : QDateTime::currentDateTime()).date();
    bool dropped = false;
    for (const QString &key : file.keys(kSection)) {
        const QString value = file.value(kSection, key);
        if (value.isEmpty())
            break;
        ParkedEntry entry;
        if (!ParseEntryLine(value, entry)) {
            dropped = true; // unreadable: the rewrite leaves it out
            continue;
        }
        if (m_context.knownTarget && !m_context.knownTarget(entry.account))
            continue;
        const QString c = entry.createTime;
        const QDate made =
            QDate::fromString(c.mid(0, 4) + c.mid(5, 2) + c.mid(8, 2), QStringLiteral("yyyyMMdd"));
        if (made != today) {
            dropped = true;
            continue;
        }
        if (entry.status == armedStatus())
            entry.status = expiredStatus();
        if (!AddLocalEntry(entry, true))
            dropped = true;
    }
    if (dropped)
        SaveEntries(fileName);
}

} // namespace velmora
