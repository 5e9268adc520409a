#include "orders/cancel/TClearPosition.h"

#include "config/BaseConfig.h"
#include "gateway/TThostControl.h"
#include "market/DataDictionary.h"
#include "orders/cancel/TCancelOrder.h"
#include "session/Prompter.h"

#include <algorithm>

namespace velmora {

TClearPosition::TClearPosition(CancelContext &context, TCancelOrder &cancel)
    : m_context(context), m_cancel(cancel)
{}

bool TClearPosition::MenuItemsVisible(const BaseConfig &settings)
{
    return settings.isClearAll;
}

QString TClearPosition::BusyText(const QString &account)
{
    return QStringLiteral("当前正在对[") + account +
           QStringLiteral("]进行清仓,请稍候再对其它账户执行清仓操作");
}

TClearPosition::Result TClearPosition::ClearPositionAction(Scope scope,
                                                           const QString &focusedAccount,
                                                           bool hasPositionRows,
                                                           const QList<CancelRow> &pendingRows)
{
    const BaseConfig &settings = *m_context.settings;
    if (!settings.isClearAll || !hasPositionRows)
        return Result::Ignored;

    QString account;
    QString text;
    if (scope == Scope::All) {
        text = QStringLiteral("确认对所有账户进行清仓操作?");
    } else {
        account = focusedAccount;
        if (account.isEmpty())
            return Result::Ignored;
        QString busyWith;
        {
            std::lock_guard guard(m_lock);
            if (m_active && !m_account.isEmpty() && m_account != account)
                busyWith = m_account;
        }
        if (!busyWith.isEmpty()) {
            if (m_context.prompter)
                m_context.prompter->error(BusyText(busyWith));
            return Result::Busy;
        }
        text = QStringLiteral("确认对账户[") + account + QStringLiteral("]进行清仓操作?");
    }
    if (!m_context.prompter ||
        !m_context.prompter->okCancel(text, QString::fromUtf8(Prompter::InformationCaption)))
        return Result::Declined;

    const QStringList closing{OffsetFlagText('1'), OffsetFlagText('3'), OffsetFlagText('4')};
    std::unique_lock guard(m_lock);
    m_account = account;
    m_active = true;
    m_pendingCancels.clear();
    m_isCancelFirst = settings.isCancelFirst;
    m_isClearPrice = settings.isClearPrice;
    if (m_isCancelFirst == 1) {
        const std::optional<Call> call = takeCallLocked();
        guard.unlock();
        makeCall(call);
        return Result::Finished;
    }
    for (const CancelRow &row : pendingRows) {
        if (!closing.contains(row.offset) || row.account.isEmpty())
            continue;
        if (!account.isEmpty() && row.account != account)
            continue;
        const QString key = TCancelOrder::CancelKey(row);
        if (key.isEmpty())
            continue;
        // The key goes in before the request so that an early confirmation finds it (it waits
        // for this lock); a request that was never accepted can never confirm, so it leaves.
        const bool known = m_pendingCancels.contains(key);
        m_pendingCancels.insert(key);
        if (m_cancel.CancelOrder(row.account, row.orderNumber, row.exchange) != 0 && !known)
            m_pendingCancels.remove(key);
    }
    if (m_pendingCancels.isEmpty()) {
        const std::optional<Call> call = takeCallLocked();
        guard.unlock();
        makeCall(call);
        return Result::Finished;
    }
    return Result::Waiting;
}

std::optional<TClearPosition::Call> TClearPosition::takeCallLocked()
{
    if (!m_active)
        return std::nullopt;
    Call call{m_account, m_isCancelFirst == 0 ? 1 : 0, m_isClearPrice};
    m_active = false;
    m_account.clear();
    m_pendingCancels.clear();
    return call;
}

bool TClearPosition::makeCall(const std::optional<Call> &call)
{
    // Outside the lock: the wrapper may write to the event line, which from the worker thread
    // waits for the GUI thread.
    if (!call)
        return false;
    return m_context.control->ClearPosition(call->account, call->cancelFirstDone, call->priceMode,
                                            0) == 0;
}

bool TClearPosition::FinishClear()
{
    std::optional<Call> call;
    {
        std::lock_guard guard(m_lock);
        call = takeCallLocked();
    }
    return makeCall(call);
}

void TClearPosition::OnCancelConfirmed(const QString &cancelKey)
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

TClearPosition::State TClearPosition::state() const
{
    std::lock_guard guard(m_lock);
    State state;
    state.active = m_active;
    state.account = m_account;
    state.pendingCancels = QStringList(m_pendingCancels.begin(), m_pendingCancels.end());
    std::sort(state.pendingCancels.begin(), state.pendingCancels.end());
    return state;
}

} // namespace velmora
