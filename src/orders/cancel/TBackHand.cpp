/*
 * Builds the backhand items of the position menu from the focused row and acts on the clicked one.
 * The action checks the setting, the screen lock, the direction and the hedge flag, asks when
 * configured, then hands the opposing closing orders and one BackHand call to a CancelThenCallJob.
 * m_targets links the two steps, since the clicked tag indexes the list the last menu build made.
 */
#include "orders/cancel/TBackHand.h"

#include "config/BaseConfig.h"
#include "market/DataDictionary.h"
#include "orders/cancel/TCancelOrder.h"
#include "session/Prompter.h"

namespace velmora {

namespace {

// '0' long, '1' short, 0 for anything else.
char directionCode(const QString &text)
{
    // Direction cells carry padding, as in "买   " or "   卖", so they are compared trimmed.
    const QString trimmed = text.trimmed();
    if (trimmed == QStringLiteral("买"))
        return '0';
    if (trimmed == QStringLiteral("卖"))
        return '1';
    return 0;
}

} // namespace

TBackHand::TBackHand(CancelContext &context, TCancelOrder &cancel)
    : m_context(context), m_road(cancel.road()), m_job(cancel)
{}

TBackHand::Menu TBackHand::BuildBackHandMenu(const Position *focused)
{
    Menu menu;
    // Cleared first, so a menu built for an incomplete row leaves no tag that BackHandAction will
    // accept.
    m_targets.clear();
    if (!m_context.settings.isBackHand || !focused || focused->account.isEmpty() ||
        focused->instrument.isEmpty() || focused->direction.trimmed().isEmpty())
        return menu;
    m_targets << focused->account;
    menu.showSelected = true;
    const QStringList groups = m_context.host.groupsReferredBy(focused->account);
    for (const QString &group : groups) {
        m_targets << group;
        // Tags are 1-based positions in m_targets, 1 being the focused account. With groups G1 and
        // G2, m_targets becomes [account, G1, G2] and the items carry tags 2 and 3.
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
    const BaseConfig &settings = m_context.settings;
    if (!settings.isBackHand || !caption.contains(QStringLiteral("反手")))
        return Result::Ignored;
    if (tag < 1 || tag > m_targets.size() || !focused || focused->instrument.isEmpty())
        return Result::Ignored;
    // The lock is checked before any question or error box, so a locked screen shows neither.
    if (m_road.refuses(RequestOrigin::BackhandMenu))
        return Result::Locked;
    const QString target = m_targets.at(tag - 1);
    const char direction = directionCode(focused->direction);
    if (!direction)
        return Result::Ignored;
    // Only the texts of hedge flags '1' and '3' are accepted; anything else leaves 0 and is
    // refused below.
    char hedge = 0;
    if (focused->hedge == HedgeFlagText('1'))
        hedge = '1';
    else if (focused->hedge == HedgeFlagText('3'))
        hedge = '3';
    if (!hedge) {
        // An arbitrage leg (or an unknown flag) has no single opposite to open: reversing it
        // as speculation would change what the operator holds, so it is refused.
        m_context.prompter.error(QStringLiteral("合约[%1]的%2持仓不支持快速反手,请手工平仓后再开仓")
                                     .arg(focused->instrument, focused->hedge.isEmpty()
                                                                   ? QStringLiteral("未知投保类型")
                                                                   : focused->hedge));
        return Result::Refused;
    }

    QStringList members;
    if (tag == 1) {
        members << target;
    } else {
        // Group members are read at click time, not menu time; an unknown or empty group is
        // ignored without a message.
        const std::optional<QStringList> found = m_context.host.groupMembers(target);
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
        if (!m_context.prompter.okCancel(text, QString::fromUtf8(Prompter::InformationCaption)))
            return Result::Declined;
    }

    // The description is overwritten only after every check and the question have passed, so a
    // declined or refused click leaves the previous job's description in state.
    m_instrument = focused->instrument;
    m_direction = direction;
    m_hedge = hedge;
    QList<CancelRow> opposing;
    if (tag == 1) {
        m_accounts = target;
        addOpposing(target, focused->direction, pendingRows, opposing);
    } else {
        m_accounts.clear();
        for (const QString &member : members) {
            // Group accounts are joined with a trailing separator: members a and b give "a;b;".
            m_accounts += member + QLatin1Char(';');
            addOpposing(member, focused->direction, pendingRows, opposing);
        }
    }
    // The call completes what the operator started: it goes even if the lock came meanwhile.
    const CancelThenCallJob::Call call = [road = &m_road, accounts = m_accounts,
                                          instrument = m_instrument, direction, hedge,
                                          priceMode = settings.isBackHandPrice] {
        // Everything but the road is captured by value, so a later click that rewrites the
        // description cannot change what a waiting call sends.
        return road->backHand(accounts, instrument, direction, hedge, priceMode,
                              {RequestOrigin::BackhandFinish}) == 0;
    };
    // Starting replaces any job still waiting. Finished means BackHand was called now; Waiting
    // means it follows the last confirmation.
    const bool finished = m_job.start(call, opposing, RequestOrigin::BackhandMenu) ==
                          CancelThenCallJob::Outcome::Finished;
    return finished ? Result::Finished : Result::Waiting;
}

void TBackHand::addOpposing(const QString &account, const QString &directionText,
                            const QList<CancelRow> &pendingRows, QList<CancelRow> &rows) const
{
    // A pending row counts as closing when its offset text equals exactly the text of flag '1',
    // '3' or '4'; the row's offset is not trimmed.
    const QStringList closing{OffsetFlagText('1'), OffsetFlagText('3'), OffsetFlagText('4')};
    const QString direction = directionText.trimmed();
    for (const CancelRow &row : pendingRows) {
        if (!closing.contains(row.offset) || row.account != account ||
            row.instrument != m_instrument)
            continue;
        const QString rowDirection = row.direction.trimmed();
        // Opposing means any non-empty direction other than the position's. A row without an order
        // number is skipped.
        if (rowDirection.isEmpty() || rowDirection == direction ||
            row.orderNumber.trimmed().isEmpty())
            continue;
        rows.append(row);
    }
}

bool TBackHand::FinishBackHand()
{
    return m_job.finish();
}

void TBackHand::OnCancelConfirmed(const QString &cancelKey)
{
    m_job.onCancelConfirmed(cancelKey);
}

TBackHand::State TBackHand::state() const
{
    const CancelThenCallJob::Snapshot job = m_job.snapshot();
    State state;
    state.active = job.active;
    state.accounts = m_accounts;
    state.instrument = m_instrument;
    state.direction = m_direction;
    state.hedge = m_hedge;
    state.pendingCancels = job.pendingCancels;
    return state;
}

} // namespace velmora
