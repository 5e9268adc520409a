/*
 * Takes requests from the screens and from armed features to the trading library. Orders go in two
 * steps: admit() checks the screen lock and the risk gate, then send() cuts the volume into
 * pieces, claims each closing piece in the close ledger, reserves an audit place before each
 * library call and fills it with the result after. insert() does both steps and treats asking as
 * refusal. Other requests go through call(), which makes the same lock check and keeps the same
 * audit order. pathText() and EventLineRelay are defined here as well.
 */
#include "core/road/RequestRoad.h"

#include "core/MarketBook.h"
#include "core/road/CloseLedger.h"
#include "core/road/EventSink.h"
#include "core/road/LockState.h"
#include "gateway/ArrivalClock.h"
#include "gateway/TThostControl.h"
#include "gateway/TraderApi.h"
#include "market/TEleInstrument.h"
#include "risk/AuditTrail.h"
#include "risk/RiskGate.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcRoad, "velmora.road")

namespace velmora {

namespace {

// What the broker's books let close, as the library counts it (net of the closes it holds).
class LibraryClosable : public ClosableSource
{
public:
    explicit LibraryClosable(TThostControl &library) : m_library(library) {}
    Closable closable(const CloseOrder &order) override
    {
        int openable = 0;
        int today = 0;
        int closable = 0;
        // openable is filled by the call but not used here.
        if (m_library.AccountInvestorOffset(order.account, order.hedge, order.direction,
                                            order.instrument, 0.0, openable, today, closable) != 0)
            return {};
        // where the exchange closes today's lots apart, close '1' takes yesterday's only
        return order.apart ? Closable{today, closable} : Closable{0, closable};
    }

private:
    TThostControl &m_library;
};

// "a1;a2;" or one id; empty: every account.
QStringList accountList(const QString &accounts)
{
    // E.g. "a1; a2;" gives a1 and a2; an empty string gives an empty list, which a withdrawal
    // reads as every account.
    QStringList list = accounts.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &account : list)
        account = account.trimmed();
    return list;
}

} // namespace

QString pathText(RequestOrigin origin)
{
    using O = RequestOrigin;
    // An operator origin and the armed origin that finishes its action share one text, so both
    // read alike in the audit trail; a value outside the enum gives an empty text.
    switch (origin) {
    case O::Panel:
        return QStringLiteral("下单板");
    case O::FastWindow:
        return QStringLiteral("快速下单板");
    case O::FloatingWindow:
        return QStringLiteral("浮动下单板");
    case O::Ladder:
        return QStringLiteral("价格阶梯");
    case O::Chart:
        return QStringLiteral("K线图");
    case O::ConditionEntry:
        return QStringLiteral("条件预埋下单");
    case O::HotKey:
        return QStringLiteral("热键");
    case O::QuoteDoubleClick:
    case O::PositionDoubleClick:
        return QStringLiteral("双击");
    case O::GridButton:
        return QStringLiteral("按钮");
    case O::GridMenu:
        return QStringLiteral("右键菜单");
    case O::GridDoubleClick:
        return QStringLiteral("双击撤单");
    case O::ModifyEditor:
    case O::ModifyNewOrder:
        return QStringLiteral("改单");
    case O::ClearMenu:
    case O::ClearFinish:
        return QStringLiteral("清仓");
    case O::BackhandMenu:
    case O::BackhandFinish:
        return QStringLiteral("反手");
    case O::BatchWindow:
    case O::BatchReentry:
        return QStringLiteral("批量委托");
    case O::ParkedGrid:
        return QStringLiteral("条件预埋");
    case O::AccountServices:
        return QStringLiteral("账户服务");
    case O::ConditionalFire:
        return QStringLiteral("条件单");
    case O::ChaseCancel:
    case O::ChaseReentry:
        return QStringLiteral("追单");
    case O::Plugin:
        return QStringLiteral("插件");
    case O::StopLoss:
        return QStringLiteral("止损");
    case O::TakeProfit:
        return QStringLiteral("止盈");
    case O::TrailingStop:
        return QStringLiteral("浮动止损");
    }
    return {};
}

void EventLineRelay::attach(Line line)
{
    std::lock_guard guard(m_lock);
    m_line = std::move(line);
}

void EventLineRelay::detach()
{
    attach({});
}

void EventLineRelay::show(const QString &text, bool error, bool log)
{
    // The line is copied under the lock and called outside it, so a slow or re-entrant line never
    // holds the lock, and detach() may run meanwhile without touching the copy.
    Line line;
    {
        std::lock_guard guard(m_lock);
        line = m_line;
    }
    // No window attached: the text goes to the program's log only.
    if (!line) {
        qCInfo(lcRoad) << "event line:" << text;
        return;
    }
    try {
        line(text, error, log);
    } catch (...) {
        // a line that cannot be shown changes nothing of what was sent
    }
}

// Only references are held; every one of these objects must outlive the road.
RequestRoad::RequestRoad(TThostControl &library, RiskGate &risk, const LockState &lock,
                         const TEleInstrument &instruments, const MarketBook &book,
                         AuditTrail &audit, ArrivalClock &arrivals, EventSink &events,
                         CloseLedger &closes)
    : m_library(library), m_risk(risk), m_lock(lock), m_instruments(instruments), m_book(book),
      m_audit(audit), m_arrivals(arrivals), m_events(events), m_closes(closes)
{}

bool RequestRoad::locked() const
{
    return m_lock.locked();
}

bool RequestRoad::refuses(RequestOrigin origin)
{
    // Armed requests pass even while locked. An operator's refusal here is shown but not audited,
    // unlike in lockRefuses().
    if (initiativeOf(origin) == Initiative::Armed || !m_lock.locked())
        return false;
    m_events.show(QString::fromUtf8(LockedText), true, true);
    return true;
}

std::uint64_t RequestRoad::newSubmission()
{
    // Numbers come from the risk gate, whose duplicate guard uses them to tell the pieces of one
    // submission from repeats.
    return m_risk.newSubmission();
}

OutgoingRequest RequestRoad::outgoing(const OrderRequest &order)
{
    using K = OutgoingRequest::Kind;
    // Maps the order kind to its audit kind and copies the shared fields; path, result and refusal
    // are left to the caller.
    OutgoingRequest request;
    switch (order.kind) {
    case OrderRequest::Kind::Limit:
        request.kind = K::Insert;
        break;
    case OrderRequest::Kind::Market:
        request.kind = K::MarketInsert;
        break;
    case OrderRequest::Kind::Conditional:
        request.kind = K::ConditionalInsert;
        break;
    case OrderRequest::Kind::Parked:
        request.kind = K::ParkedInsert;
        break;
    case OrderRequest::Kind::ParkedMarket:
        request.kind = K::ParkedMarketInsert;
        break;
    }
    request.account = order.account;
    request.instrument = order.instrument;
    request.direction = order.direction;
    request.offset = order.offset;
    request.price = order.price;
    request.volume = order.volume;
    return request;
}

double RequestRoad::lastPrice(const QString &instrument) const
{
    // Our copy of the latest tick, read before the gate takes its lock: the gate asks nobody
    // while it holds it, and the library's own record is written on its thread meanwhile.
    return m_book.lastPrice(instrument);
}

RequestRoad::Admission RequestRoad::admit(const OrderRequest &order, const RequestTag &tag)
{
    using V = Admission::Verdict;
    // A locked operator order is audited as refused and never reaches the gate, so it takes no
    // submission number.
    if (initiativeOf(tag.origin) == Initiative::Operator && m_lock.locked()) {
        OutgoingRequest request = outgoing(order);
        request.path = pathText(tag.origin);
        request.result = LockedResult;
        request.refusal = QStringLiteral("锁定拒绝");
        m_audit.record(m_arrivals, std::move(request));
        return {V::Locked, QString::fromUtf8(LockedText), QString(), order, tag};
    }
    RiskOrder risky;
    risky.account = order.account;
    risky.instrument = order.instrument;
    risky.direction = order.direction;
    risky.price = order.price;
    risky.volume = order.volume;
    // Market orders, price type '1' and capped closes are not judged by the price band: a capped
    // close can only make a position smaller.
    risky.limitPrice = order.kind != OrderRequest::Kind::Market &&
                       order.kind != OrderRequest::Kind::ParkedMarket && order.priceType != '1' &&
                       !(tag.capToPosition && claimsClose(order));
    // the price band's measure, read only when the band is on
    if (risky.limitPrice && m_risk.limits().priceBandActive) {
        risky.lastPrice = lastPrice(order.instrument);
        risky.priceTick = m_instruments.PriceTick(order.instrument);
    }
    // A zero submission gets a new number, carried in the returned tag so that send() and any
    // later pieces keep it.
    const std::uint64_t submission = tag.submission != 0 ? tag.submission : newSubmission();
    const RiskVerdict verdict = m_risk.admit(risky, submission, tag.asksAnswered);
    RequestTag passed = tag;
    passed.submission = submission;
    switch (verdict.kind) {
    case RiskVerdict::Pass:
        return {V::Go, QString(), QString(), order, passed};
    case RiskVerdict::Ask:
        return {V::Ask, verdict.refusal(), verdict.question, order, passed};
    case RiskVerdict::Refuse:
        break;
    }
    // Refuse falls out of the switch to here.
    return {V::Refused, verdict.refusal(), QString(), order, passed};
}

int RequestRoad::insertPiece(const OrderRequest &o, int volume)
{
    // Each piece goes to the library call of the order's kind with the piece's volume, not the
    // order's; a kind outside the enum gives -1 without a call.
    switch (o.kind) {
    case OrderRequest::Kind::Limit:
        return m_library.ReqNormalOrderInsert(o.account, o.instrument, o.direction, o.offset,
                                              volume, o.price, o.hedge, o.priceType, o.overTicks);
    case OrderRequest::Kind::Market:
        return m_library.ReqMarketOrderInsert(o.account, o.instrument, o.direction, o.offset,
                                              volume, o.hedge);
    case OrderRequest::Kind::Conditional:
        return m_library.ReqFilterOrderInsert(o.account, o.instrument, o.direction, o.offset,
                                              volume, o.price, o.hedge, o.condition, o.stopPrice);
    case OrderRequest::Kind::Parked:
        return m_library.ReqParkedNormalOrderInsert(o.account, o.instrument, o.direction, o.offset,
                                                    volume, o.price, o.hedge);
    case OrderRequest::Kind::ParkedMarket:
        return m_library.ReqParkedMarketOrderInsert(o.account, o.instrument, o.direction, o.offset,
                                                    volume, o.hedge);
    }
    return -1;
}

bool RequestRoad::claimsClose(const OrderRequest &order) const
{
    // Only limit and market orders whose offset is neither empty nor "0" are claimed in the close
    // ledger; conditional and parked orders never are.
    return (order.kind == OrderRequest::Kind::Limit || order.kind == OrderRequest::Kind::Market) &&
           !order.offset.isEmpty() && order.offset != QLatin1String("0");
}

int RequestRoad::send(Admission &&admitted, int *sentVolume)
{
    if (sentVolume)
        *sentVolume = 0;
    // Only a Go admission sends; Ask is answered like a refusal.
    switch (admitted.verdict()) {
    case Admission::Verdict::Go:
        break;
    case Admission::Verdict::Locked:
        return LockedResult;
    case Admission::Verdict::Refused:
    case Admission::Verdict::Ask:
        return RefusedResult;
    }
    // The admission is moved out so that it cannot be sent a second time.
    const Admission taken = std::move(admitted);
    const OrderRequest &order = taken.m_order;
    const QString path = pathText(taken.m_tag.origin);
    const bool closing = claimsClose(order);
    const bool capped = closing && taken.m_tag.capToPosition;
    CloseOrder close;
    if (closing) {
        close.account = order.account;
        close.instrument = order.instrument;
        close.direction = order.direction;
        close.offset = order.offset.at(0).toLatin1();
        // An empty hedge is taken as '1', the CloseOrder default.
        close.hedge = order.hedge.isEmpty() ? '1' : order.hedge.at(0).toLatin1();
        close.apart = closesApart(m_instruments.ExchangeOf(order.instrument));
    }
    // The source the ledger consults for capped claims; the ledger asks it outside its own lock.
    LibraryClosable broker(m_library);
    int result = 0;
    int sent = 0;
    // Volume goes out in pieces of at most MaxPieceVolume; were that 10, a volume of 25 would go
    // as 10, 10 and 5.
    for (int left = order.volume; left > 0;) {
        int piece = std::min(left, MaxPieceVolume);
        left -= piece;
        CloseLedger::Claim claim;
        // Each closing piece is claimed before its call. A capped claim may grant less: piece 10
        // granted 4 sends 4 and ends the loop; granted 0 ends it before anything is audited or
        // sent.
        if (closing) {
            close.volume = piece;
            claim = m_closes.claim(close, capped, broker);
            if (capped && claim.granted < piece)
                left = 0; // nothing more is free after this piece
            piece = claim.granted;
            if (piece <= 0)
                break;
        }
        OutgoingRequest request = outgoing(order);
        request.volume = piece;
        request.path = path;
        // The audit place is reserved before the call, so the trail keeps the order of the calls.
        const std::uint64_t place = m_audit.reserve(m_arrivals, std::move(request));
        const int pieceResult = insertPiece(order, piece);
        // The claim is bound to the call's result right away, whatever it is, so the ledger can
        // match the order's first record to it.
        if (closing)
            m_closes.bind(claim.id, pieceResult);
        if (pieceResult == TRADERAPI_OFFLINE) {
            // nothing went out, nor will the rest
            m_audit.drop(place);
            return pieceResult;
        }
        m_audit.fill(place, pieceResult);
        // result keeps the last non-zero piece result; sent adds the volume of each piece whose
        // result is not negative.
        if (pieceResult != 0)
            result = pieceResult;
        if (pieceResult >= 0)
            sent += piece;
    }
    if (sentVolume)
        *sentVolume = sent;
    // A capped close granted nothing, with no error met, reports NothingFreeResult instead of 0.
    if (capped && sent == 0 && result == 0)
        return NothingFreeResult;
    return result;
}

int RequestRoad::insert(const OrderRequest &order, const RequestTag &tag, QString *refusal,
                        int *sentVolume)
{
    if (sentVolume)
        *sentVolume = 0;
    // Nobody can be asked here, so Ask is refused; the refusal text is set for every verdict but
    // Go.
    Admission admitted = admit(order, tag);
    if (admitted.verdict() == Admission::Verdict::Go) {
        const int result = send(std::move(admitted), sentVolume);
        if (result == NothingFreeResult && refusal)
            *refusal = QString::fromUtf8(NothingFreeText);
        return result;
    }
    // Ask: nobody to ask, the limit refuses.
    if (refusal)
        *refusal = admitted.refusal();
    // Only a lock refusal is shown on the event line here; other refusals reach the caller through
    // refusal.
    if (admitted.verdict() != Admission::Verdict::Locked)
        return RefusedResult;
    m_events.show(admitted.refusal(), true, true);
    return LockedResult;
}

bool RequestRoad::lockRefuses(const OutgoingRequest &request, const RequestTag &tag)
{
    // The same lock rule as admit(), for requests that are not orders: the refusal is both audited
    // and shown.
    if (initiativeOf(tag.origin) == Initiative::Armed || !m_lock.locked())
        return false;
    OutgoingRequest refused = request;
    refused.path = pathText(tag.origin);
    refused.result = LockedResult;
    refused.refusal = QStringLiteral("锁定拒绝");
    m_audit.record(m_arrivals, std::move(refused));
    m_events.show(QString::fromUtf8(LockedText), true, true);
    return true;
}

template<class Call>
int RequestRoad::call(OutgoingRequest request, const RequestTag &tag, Call library)
{
    if (lockRefuses(request, tag))
        return LockedResult;
    request.path = pathText(tag.origin);
    // The audit place is reserved before the library call; an offline result means nothing went
    // out, so the place is dropped instead of filled.
    const std::uint64_t place = m_audit.reserve(m_arrivals, std::move(request));
    const int result = library();
    if (result == TRADERAPI_OFFLINE)
        m_audit.drop(place);
    else
        m_audit.fill(place, result);
    return result;
}

int RequestRoad::cancel(const CancelRequest &cancel, const RequestTag &tag)
{
    OutgoingRequest request;
    request.kind = OutgoingRequest::Kind::Cancel;
    request.account = cancel.account;
    request.orderSysId = cancel.orderSysId;
    request.exchange = cancel.exchangeCode;
    // The lambda captures by reference; it runs inside call(), while cancel is still alive.
    return call(std::move(request), tag, [&] {
        return m_library.ReqCancelOrderAction(cancel.account, cancel.orderSysId,
                                              cancel.exchangeCode);
    });
}

int RequestRoad::cancelParked(const CancelRequest &cancel, const RequestTag &tag)
{
    OutgoingRequest request;
    request.kind = OutgoingRequest::Kind::CancelParked;
    request.account = cancel.account;
    request.instrument = cancel.instrument;
    request.orderSysId = cancel.orderSysId;
    request.exchange = cancel.exchangeCode;
    return call(std::move(request), tag, [&] {
        return m_library.ReqCancelParkedOrderAction(cancel.account, cancel.orderSysId,
                                                    cancel.exchangeCode, cancel.instrument);
    });
}

int RequestRoad::removeParked(const QString &account, const QString &parkedOrderId,
                              const RequestTag &tag)
{
    OutgoingRequest request;
    request.kind = OutgoingRequest::Kind::RemoveParked;
    request.account = account;
    request.orderSysId = parkedOrderId;
    return call(std::move(request), tag,
                [&] { return m_library.ReqRemoveParkedOrder(account, parkedOrderId); });
}

int RequestRoad::clearPosition(const QString &account, int cancelFirstDone, int priceMode,
                               int reserved, const RequestTag &tag)
{
    OutgoingRequest request;
    request.kind = OutgoingRequest::Kind::ClearPosition;
    request.account = account;
    const int result = call(std::move(request), tag, [&] {
        return m_library.ClearPosition(account, cancelFirstDone, priceMode, reserved);
    });
    // Once the library took the clear, the ledger withdraws the levels of these accounts: every
    // instrument, both directions.
    if (result >= 0)
        m_closes.closingAll({accountList(account), QString(), 0, QStringLiteral("清仓")});
    return result;
}

int RequestRoad::backHand(const QString &accounts, const QString &instrument, char direction,
                          char hedge, int priceMode, const RequestTag &tag)
{
    OutgoingRequest request;
    request.kind = OutgoingRequest::Kind::BackHand;
    request.account = accounts;
    request.instrument = instrument;
    request.direction = direction;
    const int result = call(std::move(request), tag, [&] {
        return m_library.BackHand(accounts, instrument, direction, hedge, priceMode);
    });
    // A backhand withdraws the levels of the given instrument and direction only.
    if (result >= 0)
        m_closes.closingAll({accountList(accounts), instrument, direction, QStringLiteral("反手")});
    return result;
}

int RequestRoad::bankTransfer(const BankRequest &bank, const RequestTag &tag)
{
    using K = OutgoingRequest::Kind;
    using T = BankRequest::Type;
    OutgoingRequest request;
    // Anything not a transfer is audited as a balance query; the amount goes in the price field,
    // and no password is put in the audit request.
    request.kind = bank.type == T::BankToFuture   ? K::BankToFuture
                   : bank.type == T::FutureToBank ? K::FutureToBank
                                                  : K::BankBalance;
    request.account = bank.account;
    request.bank = bank.bankId;
    request.price = bank.amount;
    return call(std::move(request), tag, [&] {
        switch (bank.type) {
        case T::BankToFuture:
            return m_library.ReqFromBankToFutureByFuture(bank.account, bank.bankId, bank.amount,
                                                         bank.currency, bank.bankPassword,
                                                         bank.futuresPassword);
        case T::FutureToBank:
            return m_library.ReqFromFutureToBankByFuture(bank.account, bank.bankId, bank.amount,
                                                         bank.currency, bank.bankPassword,
                                                         bank.futuresPassword);
        case T::Balance:
            // A balance query falls out of the switch to the query call below.
            break;
        }
        return m_library.ReqQueryBankAccountMoneyByFuture(bank.account, bank.bankId, bank.amount,
                                                          bank.currency, bank.bankPassword,
                                                          bank.futuresPassword);
    });
}

int RequestRoad::passwordUpdate(PasswordKind kind, const QString &account,
                                const QString &oldPassword, const QString &newPassword,
                                const RequestTag &tag)
{
    OutgoingRequest request;
    // Trading goes to ReqUserPasswordUpdate, the other kind to ReqTradingAccountPasswordUpdate;
    // only the kind and account are audited.
    request.kind = kind == PasswordKind::Trading ? OutgoingRequest::Kind::TradingPassword
                                                 : OutgoingRequest::Kind::FundPassword;
    request.account = account;
    return call(std::move(request), tag, [&] {
        return kind == PasswordKind::Trading
                   ? m_library.ReqUserPasswordUpdate(account, oldPassword, newPassword)
                   : m_library.ReqTradingAccountPasswordUpdate(account, oldPassword, newPassword);
    });
}

} // namespace velmora
