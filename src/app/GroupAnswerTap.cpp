/*
 * Watches order and failed-cancel records on their way to the stores and reports answers to a
 * group tally. Answers are keyed by a cancel key or by account plus order reference, or given for
 * a whole account when the record is unreadable. Each override forwards first, so the store has
 * handled the record before the tally sees it. finishOrderRecord flushes the tally only after the
 * forwarded finish.
 */
#include "app/GroupAnswerTap.h"

#include "core/road/GroupTally.h"
#include "gateway/EnvelopeReader.h"
#include "records/AccountDirectory.h"
#include "records/RecordText.h"
#include "records/TEleWeiTuo.h"

namespace velmora {

GroupAnswerTap::GroupAnswerTap(GroupTally &tally, const AccountDirectory &accounts)
    : m_tally(tally), m_accounts(accounts)
{}

void GroupAnswerTap::takeOrder(const DeliveryItem &delivery)
{
    ForwardingConsumers::takeOrder(delivery);
    const QString account = delivery.account();
    const auto *order = EnvelopeReader::record<CThostFtdcOrderField>(delivery.envelope);
    // An envelope without an order record counts as a failed order answer for the whole account,
    // but only when it carries error text. Otherwise it is ignored.
    if (!order) {
        if (!EnvelopeReader::errorText(delivery.envelope).isEmpty())
            m_tally.answerAccount(GroupTally::Kind::Order, account, false);
        return;
    }
    const char status = order->OrderStatus;
    const QString sysId = RecordText::trimmed(order->OrderSysID);
    if (status == '5' && !sysId.isEmpty())
        m_tally.answer(GroupTally::Kind::Cancel, TEleWeiTuo::CancelKey(account, *order), true);
    // An insert is answered by its first status other than "unknown": refused, or known to
    // the exchange. Only this terminal's own session sent the references it waits for.
    const std::optional<AccountFacts> facts = m_accounts.find(account);
    // The order tally is left untouched by any of these: status 'a', an account missing from the
    // directory, or a FrontID or SessionID that differs from the account's own.
    if (status == 'a' || !facts || order->FrontID != facts->frontId ||
        order->SessionID != facts->sessionId)
        return;
    // The answer succeeds only when the status is not 'd' and a system id is present. For example,
    // OrderRef "  12" from account A is answered under OrderKey(A, 12).
    m_tally.answer(GroupTally::Kind::Order,
                   GroupTally::OrderKey(account, RecordText::trimmed(order->OrderRef).toInt()),
                   status != 'd' && !sysId.isEmpty());
}

void GroupAnswerTap::takeFailedCancel(const DeliveryItem &delivery)
{
    ForwardingConsumers::takeFailedCancel(delivery);
    const QString account = delivery.account();
    const auto *action = EnvelopeReader::record<CThostFtdcOrderActionField>(delivery.envelope);
    if (!action) {
        m_tally.answerAccount(GroupTally::Kind::Cancel, account, false);
        return;
    }
    // The key joins account, trimmed system id and exchange id with no separator. An unreadable
    // action fails the whole account instead.
    m_tally.answer(GroupTally::Kind::Cancel,
                   account + RecordText::trimmed(action->OrderSysID) +
                       RecordText::field(action->ExchangeID),
                   false);
}

void GroupAnswerTap::finishOrderRecord()
{
    ForwardingConsumers::finishOrderRecord();
    m_tally.flush();
}

} // namespace velmora
