/*
 * Drives the clear-position menu action from the operator's click to the trading library's
 * ClearPosition call. ClearPositionAction checks the switch, the screen lock and whether another
 * account's clear is waiting, then asks the operator. It then hands a deferred library call and
 * the matching pending closing rows to the CancelThenCallJob. The job either makes the call at
 * once or waits for cancel confirmations passed in through OnCancelConfirmed, after which
 * FinishClear makes it. m_account holds the account of the last started job, and state() reports
 * it only while the job is active.
 */
#include "orders/cancel/TClearPosition.h"

#include "config/BaseConfig.h"
#include "market/DataDictionary.h"
#include "orders/cancel/TCancelOrder.h"
#include "session/Prompter.h"

namespace velmora {

TClearPosition::TClearPosition(CancelContext &context, TCancelOrder &cancel)
    : m_context(context), m_road(cancel.road()), m_job(cancel)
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
    const BaseConfig &settings = m_context.settings;
    if (!settings.isClearAll || !hasPositionRows)
        return Result::Ignored;
    if (m_road.refuses(RequestOrigin::ClearMenu))
        return Result::Locked;

    QString account;
    QString text;
    if (scope == Scope::All) {
        text = QStringLiteral("确认对所有账户进行清仓操作?");
    } else {
        account = focusedAccount;
        if (account.isEmpty())
            return Result::Ignored;
        // A clear of another account is refused only while the job is active and the running job
        // named an account; after an all-accounts clear m_account is empty, so this check does not
        // block.
        if (m_job.snapshot().active && !m_account.isEmpty() && m_account != account) {
            m_context.prompter.error(BusyText(m_account));
            return Result::Busy;
        }
        text = QStringLiteral("确认对账户[") + account + QStringLiteral("]进行清仓操作?");
    }
    if (!m_context.prompter.okCancel(text, QString::fromUtf8(Prompter::InformationCaption)))
        return Result::Declined;

    // Taken from the settings now, so that the worker thread never reads them.
    const int cancelFirstDone = settings.isCancelFirst == 0 ? 1 : 0;
    const int priceMode = settings.isClearPrice;
    // The call completes what the operator started: it goes even if the lock came meanwhile.
    const CancelThenCallJob::Call call = [road = &m_road, account, cancelFirstDone, priceMode] {
        return road->clearPosition(account, cancelFirstDone, priceMode, 0,
                                   {RequestOrigin::ClearFinish}) == 0;
    };
    QList<CancelRow> closingRows;
    // Closing rows are collected only when isCancelFirst is not 1: with 0 the call gets
    // cancelFirstDone 1 and the rows; with 1 it gets 0 and no rows; any other value gives 0 and
    // the rows. For an all-accounts clear every row with a non-empty account qualifies.
    if (settings.isCancelFirst != 1) {
        const QStringList closing{OffsetFlagText('1'), OffsetFlagText('3'), OffsetFlagText('4')};
        for (const CancelRow &row : pendingRows) {
            if (closing.contains(row.offset) && !row.account.isEmpty() &&
                (account.isEmpty() || row.account == account))
                closingRows.append(row);
        }
    }
    // Recorded before start, so state() already names the account when the job reports active.
    m_account = account;
    const bool finished = m_job.start(call, closingRows, RequestOrigin::ClearMenu) ==
                          CancelThenCallJob::Outcome::Finished;
    // Any outcome other than Finished is reported as Waiting.
    return finished ? Result::Finished : Result::Waiting;
}

bool TClearPosition::FinishClear()
{
    return m_job.finish();
}

void TClearPosition::OnCancelConfirmed(const QString &cancelKey)
{
    m_job.onCancelConfirmed(cancelKey);
}

TClearPosition::State TClearPosition::state() const
{
    const CancelThenCallJob::Snapshot job = m_job.snapshot();
    State state;
    state.active = job.active;
    // m_account outlives the job, so it is blanked once the job is no longer active.
    state.account = job.active ? m_account : QString();
    state.pendingCancels = job.pendingCancels;
    return state;
}

} // namespace velmora
