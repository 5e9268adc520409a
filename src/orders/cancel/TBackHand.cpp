#include "orders/cancel/TBackHand.h"

#include "config/BaseConfig.h"
#include "gateway/TThostControl.h"
#include "market/DataDictionary.h"
#include "orders/cancel/TCancelOrder.h"
#include "session/Prompter.h"

#include <algorithm>

namespace velmora {

namespace {

// '0' long, '1' short, 0 for anything else.
char directionCode(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == QStringLiteral("买"))
        return '0';
    if (trimmed == QStringLiteral("卖"))
        return '1';
    return 0;
}

} // namespace

TBackHand::TBackHand(CancelContext &context, TCancelOrder &cancel)
    : m_context(context), m_cancel(cancel)
{}

TBackHand::Menu TBackHand::BuildBackHandMenu(const Position *focused)
{
    Menu menu;
    m_targets.clear();
    if (!m_context.settings->isBackHand || !focused || focused->account.isEmpty() ||
        focused->instrument.isEmpty() || focused->direction.trimmed().isEmpty())
        return menu;
    m_targets << focused->account;
    menu.showSelected = true;
    const QStringList groups =
        m_context.groupsReferredBy ? m_context.groupsReferredBy(focused->account) : QStringList();
    for (const QString &group : groups) {
        m_targets << group;
        menu.groupItems.append({QStringLiteral("反手 (组[%1] [%2] [%3])")
                                    .arg(group, focused->instrument, focused->direction.trimmed()),
                                int(m_targets.size()), group});
    }
    return menu;
}

QStringList TBackHand::targets() const
{
    return m_targets;
}

TBackHand::Result TBackHand::BackHandAction(int tag, const QString &caption,
                                            const Position *focused,
                                            const QList<CancelRow> &pendingRows)
{
    const BaseConfig &settings = *m_context.settings;
    if (!settings.isBackHand || !caption.contains(QStringLiteral("反手")))
        return Result::Ignored;
    if (tag < 1 || tag > m_targets.size() || !focused || focused->instrument.isEmpty())
        return Result::Ignored;
    const QString target = m_targets.at(tag - 1);
    const char direction = directionCode(focused->direction);
    if (!direction)
        return Result::Ignored;
    char hedge = 0;
    if (focused->hedge == HedgeFlagText('1'))
        hedge = '1';
    else if (focused->hedge == HedgeFlagText('3'))
        hedge = '3';
    if (!hedge) {
        // An arbitrage leg (or an unknown flag) has no single opposite to open: reversing it
        // as speculation would change what the operator holds, so it is refused.
        if (m_context.prompter)
            m_context.prompter->error(
                QStringLiteral("合约[%1]的%2持仓不支持快速反手,请手工平仓后再开仓")
                    .arg(focused->instrument, focused->hedge.isEmpty()
                                                  ? QStringLiteral("未知投保类型")
                                                  : focused->hedge));
        return Result::Refused;
    }

    QStringList members;
    if (tag == 1) {
        members << target;
    } else {
        const std::optional<QStringList> found =
            m_context.groupMembers ? m_context.groupMembers(target) : std::nullopt;
        if (!found || found->isEmpty())
            return Result::Ignored;
        members = *found;
    }

    if (settings.isConfirmBackHand) {
        const QString text =
            QStringLiteral("确认对") +
            (tag == 1 ? QStringLiteral("账户[") : QStringLiteral("组[")) + target +
            QStringLiteral("]") + (tag == 1 ? QString() : QStringLiteral("内的所有账户")) +
            QStringLiteral(" 合约[") + focused->instrument + QStringLiteral("] 方向[") +
            focused->direction.trimmed() + QStringLiteral("] 进行快速反手?");
        if (!m_context.prompter ||
            !m_context.prompter->okCancel(text, QString::fromUtf8(Prompter::InformationCaption)))
            return Result::Declined;
    }

    std::unique_lock guard(m_lock);
    m_pendingCancels.clear();
    m_instrument = focused->instrument;
    m_direction = direction;
    m_hedge = hedge;
    m_priceMode = settings.isBackHandPrice;
    m_active = true;
    if (tag == 1) {
        m_accounts = target;
        cancelOpposing(target, focused->direction, pendingRows);
    } else {
        m_accounts.clear();
        for (const QString &member : members) {
            m_accounts += member + QLatin1Char(';');
            cancelOpposing(member, focused->direction, pendingRows);
        }
    }
    if (m_pendingCancels.isEmpty()) {
        const std::optional<Call> call = takeCallLocked();
        guard.unlock();
        makeCall(call);
        return Result::Finished;
    }
    return Result::Waiting;
}

void TBackHand::cancelOpposing(const QString &account, const QString &directionText,
                               const QList<CancelRow> &pendingRows)
{
    const QStringList closing{OffsetFlagText('1'), OffsetFlagText('3'), OffsetFlagText('4')};
    const QString direction = directionText.trimmed();
    for (const CancelRow &row : pendingRows) {
        if (!closing.contains(row.offset) || row.account != account ||
            row.instrument != m_instrument)
            continue;
        const QString rowDirection = row.direction.trimmed();
        if (rowDirection.isEmpty() || rowDirection == direction ||
            row.orderNumber.trimmed().isEmpty())
            continue;
        const QString key = TCancelOrder::CancelKey(row);
        if (key.isEmpty())
            continue;
        // In before the request (an early confirmation waits for this lock); out again when the
        // request was not accepted, since it can never confirm.
        const bool known = m_pendingCancels.contains(key);
        m_pendingCancels.insert(key);
        if (m_cancel.CancelOrder(row.account, row.orderNumber, row.exchange) != 0 && !known)
            m_pendingCancels.remove(key);
    }
}

std::optional<TBackHand::Call> TBackHand::takeCallLocked()
{
    if (!m_active)
        return std::nullopt;
    m_active = false;
    m_pendingCancels.clear();
    return Call{m_accounts, m_instrument, m_direction, m_hedge, m_priceMode};
}

bool TBackHand::makeCall(const std::optional<Call> &call)
{
    // Outside the lock: the wrapper may write to the event line, which from the worker thread
    // waits for the GUI thread.
    if (!call)
        return false;
    return m_context.control->BackHand(call->accounts, call->instrument, call->direction,
                                       call->hedge, call->priceMode) == 0;
}

bool TBackHand::FinishBackHand()
{
    std::optional<Call> call;
    {
        std::lock_guard guard(m_lock);
        call = takeCallLocked();
    }
    return makeCall(call);
}

void TBackHand::OnCancelConfirmed(const QString &cancelKey)
{
    std::optional<Call> call;
    {
        std::lock_guard guard(m_lock);
        if (!m_active || !m_pendingCancels.remove(cancelKey) || !m_pendingCancels.isEmpty())
            return;
        call = takeCallLocked();
    }
    makeCall(call);
}

TBackHand::State TBackHand::state() const
{
    std::lock_guard guard(m_lock);
    State state;
    state.active = m_active;
    state.accounts = m_accounts;
    state.instrument = m_instrument;
    state.direction = m_direction;
    state.hedge = m_hedge;
    state.pendingCancels = QStringList(m_pendingCancels.begin(), m_pendingCancels.end());
    std::sort(state.pendingCancels.begin(), state.pendingCancels.end());
    return state;
}

} // namespace velmora
