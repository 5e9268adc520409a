#pragma once

#include "core/road/RequestOrigin.h"
#include "gateway/OutgoingRequest.h"

#include <QString>

#include <cstdint>

namespace velmora {

class ArrivalClock;
class AuditTrail;
class CloseLedger;
class EventSink;
class LockState;
class MarketBook;
class RiskGate;
class TEleInstrument;
class TThostControl;

// One account's order as it goes to the library.
struct OrderRequest
{
    enum class Kind { Limit, Market, Conditional, Parked, ParkedMarket };

    Kind kind = Kind::Limit;
    QString account;
    QString instrument;
    QString offset; // offset flag code
    QString hedge;  // hedge flag code
    char direction = '0';
    char priceType = '0'; // '0' the price given, '1' follow the market (limit orders)
    char condition = 0;   // conditional orders
    int volume = 0;
    int overTicks = 0; // follow-price orders
    double price = 0.0;
    double stopPrice = 0.0; // conditional orders
};

// A cancel: the order's exchange number and exchange code (parked cancels: the instrument too).
struct CancelRequest
{
    QString account;
    QString orderSysId;
    QString exchangeCode;
    QString instrument;
};

// A bank-futures transfer or a bank balance query.
struct BankRequest
{
    enum class Type { BankToFuture, FutureToBank, Balance };

    Type type = Type::BankToFuture;
    QString account;
    QString bankId;
    double amount = 0.0;
    QString currency;
    QString bankPassword;
    QString futuresPassword;
};

enum class PasswordKind { Trading, Fund };

// The one road of every request that reaches the trading library, in this order: the lock
// (while the screen is locked nothing the operator starts goes out; what was armed before
// still does), the pre-trade limits (every insert), the split into pieces of at most
// MaxPieceVolume lots, the library, the audit record (each request takes its place in the
// arrival order before the call, so an order record the call brings in is written after it).
//
// Thread-safe; holds no lock of its own and takes none across the library call. Refusals by
// the lock are written to the event line and the audit trail; refusals by the limits are
// returned to the caller, who says on the event line or in a box what was not sent.
class RequestRoad
{
public:
    static constexpr int MaxPieceVolume = 500;
    // Nothing was sent: the lock refused it / the limits refused it.
    static constexpr int LockedResult = -98;
    static constexpr int RefusedResult = -97;
    // A close capped to the position found nothing left to close.
    static constexpr int NothingFreeResult = -96;
    static constexpr const char *LockedText = "系统已锁定,请先解锁";
    static constexpr const char *NothingFreeText = "可平量为零";

    // `book` holds the latest tick of each instrument (the price band's measure); every closing
    // limit or market order is claimed in `closes` before its library call.
    RequestRoad(TThostControl &library, RiskGate &risk, const LockState &lock,
                const TEleInstrument &instruments, const MarketBook &book, AuditTrail &audit,
                ArrivalClock &arrivals, EventSink &events, CloseLedger &closes);
    RequestRoad(const RequestRoad &) = delete;
    RequestRoad &operator=(const RequestRoad &) = delete;

    // Whether the lock refuses this origin now. When it does the event line says so: a window
    // asks this before its confirmation, so nobody is asked about what cannot go out.
    bool refuses(RequestOrigin origin);
    bool locked() const;
    // The closes claimed along this road.
    CloseLedger &closes() { return m_closes; }
    // A fresh submission number for the tags of one submission.
    std::uint64_t newSubmission();

    // An insert's passage through the lock and the limits; only admit() makes one, only send()
    // takes it, so nothing reaches the library without having passed.
    class Admission
    {
    public:
        enum class Verdict { Go, Locked, Refused, Ask };

        Admission(Admission &&) = default;
        Admission &operator=(Admission &&) = default;
        Admission(const Admission &) = delete;
        Admission &operator=(const Admission &) = delete;

        Verdict verdict() const { return m_verdict; }
        // Locked: the lock's text; Refused and Ask: the limit as the failure box shows it after
        // the account ("超过风控限制: ...").
        const QString &refusal() const { return m_refusal; }
        // Ask: the question for the operator.
        const QString &question() const { return m_question; }
        const OrderRequest &order() const { return m_order; }

    private:
        friend class RequestRoad;
        Admission(Verdict verdict, QString refusal, QString question, OrderRequest order,
                  RequestTag tag)
            : m_verdict(verdict), m_refusal(std::move(refusal)), m_question(std::move(question)),
              m_order(std::move(order)), m_tag(tag)
        {}

        Verdict m_verdict;
        QString m_refusal;
        QString m_question;
        OrderRequest m_order;
        RequestTag m_tag;
    };

    // The lock and the limits (a passing order is counted for the rate and duplicate limits).
    // A lock refusal is audited here; its event line is the caller's (once per submission).
    Admission admit(const OrderRequest &order, const RequestTag &tag);
    // Pieces, library, audit. The last non-zero piece result (an insert's order reference), 0
    // when every piece returned 0; LockedResult / RefusedResult for an admission that did not
    // pass. Offline: the library's refusal, no further piece. A close capped to the position
    // sends what is free (`sentVolume`: the lots that went out), NothingFreeResult when that
    // is nothing.
    int send(Admission &&admitted, int *sentVolume = nullptr);
    // admit + send for a caller nobody can ask (a limit that would ask refuses): re-entries,
    // modify's new order, quick orders without a question. `refusal` gets what stopped it.
    int insert(const OrderRequest &order, const RequestTag &tag, QString *refusal = nullptr,
               int *sentVolume = nullptr);

    int cancel(const CancelRequest &cancel, const RequestTag &tag);
    // One call; the caller repeats it while it is refused.
    int cancelParked(const CancelRequest &cancel, const RequestTag &tag);
    int removeParked(const QString &account, const QString &parkedOrderId, const RequestTag &tag);
    // Empty account: every account.
    int clearPosition(const QString &account, int cancelFirstDone, int priceMode, int reserved,
                      const RequestTag &tag);
    // accounts: one id or "a1;a2;".
    int backHand(const QString &accounts, const QString &instrument, char direction, char hedge,
                 int priceMode, const RequestTag &tag);
    // The passwords go to the library only, never to the audit trail.
    int bankTransfer(const BankRequest &request, const RequestTag &tag);
    int passwordUpdate(PasswordKind kind, const QString &account, const QString &oldPassword,
                       const QString &newPassword, const RequestTag &tag);

private:
    // The lock's refusal of a request that is not an insert: event line, audit, result.
    bool lockRefuses(const OutgoingRequest &request, const RequestTag &tag);
    // Takes the request's place in the arrival order, calls, and fills the place.
    template<class Call>
    int call(OutgoingRequest request, const RequestTag &tag, Call library);
    int insertPiece(const OrderRequest &order, int volume);
    // A closing limit or market order: what the ledger claims for it.
    bool claimsClose(const OrderRequest &order) const;
    double lastPrice(const QString &instrument) const;
    static OutgoingRequest outgoing(const OrderRequest &order);

    TThostControl &m_library;
    RiskGate &m_risk;
    const LockState &m_lock;
    const TEleInstrument &m_instruments;
    const MarketBook &m_book;
    AuditTrail &m_audit;
    ArrivalClock &m_arrivals;
    EventSink &m_events;
    CloseLedger &m_closes;
};

} // namespace velmora
