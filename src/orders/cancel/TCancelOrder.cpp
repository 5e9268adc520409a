/*
 * Gathers the cancel actions of the order grids. Each action first asks the request road whether
 * its origin is refused, then picks its rows and asks through the prompter when the mode's setting
 * says so. It then sends every cancel through CancelOrder, which maps the exchange name to a code
 * and checks the login. Parked cancels retry without a question, and the parked reload is
 * throttled by a clock that starts at construction.
 */
#include "orders/cancel/TCancelOrder.h"

#include "config/BaseConfig.h"
#include "gateway/TThostControl.h"
#include "market/DataDictionary.h"
#include "session/Prompter.h"

#include <chrono>

namespace velmora {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Times compare as strings, then by sequence: "09:30:01" with sequence 7 sorts before "09:30:01"
// with sequence 9.
bool lessByTime(const CancelRow &a, const CancelRow &b)
{
    if (a.time != b.time)
        return a.time < b.time;
    return a.sequence < b.sequence;
}

} // namespace

TCancelOrder::TCancelOrder(CancelContext &context, RequestRoad &road)
    : m_context(context), m_road(road), m_lastReloadMs(now())
{}

QString TCancelOrder::CancelKey(const QString &account, const QString &orderNumber,
                                const QString &exchangeCode)
{
    // Joined with no separator: account "A1", number " 77 " and code "X" give "A177X".
    return account + orderNumber.trimmed() + exchangeCode;
}

QString TCancelOrder::CancelKey(const CancelRow &row)
{
    const QString code = ExchangeText(row.exchange);
    if (code.isEmpty())
        return {};
    return CancelKey(row.account, row.orderNumber, code);
}

QString TCancelOrder::OrderLine(const CancelRow &row)
{
    return QStringLiteral("账户[%1] 报单编号[%2]合约[%3] 买卖[%4] 开平[%5] 数量[%6] 价格[%7]")
               .arg(row.account, row.orderNumber.trimmed(), row.instrument, row.direction.trimmed(),
                    row.offset, QString::number(row.shownVolume()), row.shownPrice()) +
           kCrLf;
}

bool TCancelOrder::IsCancellableStatus(const QString &status)
{
    // Matched by substring, so any status text containing one of the three words counts.
    return status.contains(QStringLiteral("部分成交")) ||
           status.contains(QStringLiteral("未成交")) || status.contains(QStringLiteral("尚未触发"));
}

qint64 TCancelOrder::now() const
{
    // A clock set in the context replaces the steady clock. The steady clock's epoch is arbitrary,
    // so only differences of these values mean anything.
    if (m_context.nowMs)
        return m_context.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int TCancelOrder::CancelOrder(const QString &account, const QString &orderNumber,
                              const QString &exchangeName, RequestOrigin origin)
{
    const QString code = ExchangeText(exchangeName);
    // Nothing is sent for an empty account, a blank order number or an exchange name with no code;
    // the order number itself goes out untrimmed.
    if (account.isEmpty() || code.isEmpty() || orderNumber.trimmed().isEmpty())
        return NotSent;
    if (!m_context.host.isLoggedIn(account))
        return NotSent;
    const int result = m_road.cancel({account, orderNumber, code, QString()}, {origin});
    // This library result also writes a line naming the account to the event line; the result is
    // returned unchanged.
    if (result == ConnectionBroken)
        m_context.host.eventLine(
            QStringLiteral("账户 ") + account +
                QStringLiteral(": 下单失败,可能是初始化数据连接错误,请退出后重新登录"),
            true, true);
    return result;
}

bool TCancelOrder::modeAsks(int mode) const
{
    const BaseConfig &settings = m_context.settings;
    if (mode == ModeHotKey)
        return settings.fastConfirmBeforeCancelOrder;
    return settings.confirmBeforeCancelOrder;
}

void TCancelOrder::switchOff(int mode)
{
    if (mode == ModeHotKey)
        m_context.settings.fastConfirmBeforeCancelOrder = false;
    else
        m_context.settings.confirmBeforeCancelOrder = false;
    m_context.host.settingsChanged();
}

bool TCancelOrder::confirmSingle(const QString &text, int mode)
{
    if (!modeAsks(mode))
        return true;
    const Prompter::Answer answer = m_context.prompter.cancelDialog(text);
    // The setting is switched off only when the operator both confirmed and ticked don't ask
    // again; Cancel with the tick changes nothing.
    if (answer.ok && answer.dontAskAgain)
        switchOff(mode);
    return answer.ok;
}

bool TCancelOrder::confirmList(const QString &text, const QString &caption, int mode)
{
    if (!modeAsks(mode))
        return true;
    const Prompter::Answer answer = m_context.prompter.orderList(text, caption);
    if (answer.ok && answer.dontAskAgain)
        switchOff(mode);
    return answer.ok;
}

bool TCancelOrder::cancelOne(const CancelRow &row, RequestOrigin origin, GroupTally::Action &tally)
{
    const int result = CancelOrder(row.account, row.orderNumber, row.exchange, origin);
    // A locked road or an unusable row counts as not sent. A request the library answered with
    // nonzero counts as sent but fails in the tally; only a 0 makes the tally expect a
    // confirmation key.
    const bool sent = result != NotSent && result != RequestRoad::LockedResult;
    if (sent && result == 0)
        tally.expect(row.account, CancelKey(row));
    else
        tally.fail(row.account);
    return sent;
}

int TCancelOrder::cancelRows(const QList<CancelRow> &rows, RequestOrigin origin)
{
    // One tally action spans the whole batch, so cancels for several accounts are counted
    // together.
    GroupTally::Action tally(m_context.groupTally, GroupTally::Kind::Cancel);
    int sent = 0;
    for (const CancelRow &row : rows)
        sent += cancelOne(row, origin, tally) ? 1 : 0;
    return sent;
}

int TCancelOrder::CancelAction(Button button, int mode, const Grids &grids, RequestOrigin origin)
{
    // no question about what the lock would not let out
    if (m_road.refuses(origin))
        return 0;
    switch (button) {
    case Button::PendingCancel:
    case Button::OrdersCancel: {
        // Every selected row, in the order the grid shows them; of the orders grid only those
        // still working.
        const bool pending = button == Button::PendingCancel;
        QList<CancelRow> rows;
        // Of the orders grid only rows whose status can still be cancelled are kept; if none are,
        // nothing is asked.
        for (const CancelRow &row : pending ? grids.pendingSelected : grids.ordersSelected)
            if (pending || IsCancellableStatus(row.status))
                rows.append(row);
        if (rows.isEmpty())
            return 0;
        if (rows.size() == 1) {
            // One row gets the single-order text. Several get one list of OrderLine lines with the
            // count in its caption: three rows give "确定要撤销选中的3笔委托吗?".
            if (!confirmSingle(singleText(rows.first(), pending), mode))
                return 0;
        } else {
            QString text;
            for (const CancelRow &row : rows)
                text += OrderLine(row);
            if (!confirmList(text, SelectedCaption(rows.size()), mode))
                return 0;
        }
        return cancelRows(rows, origin);
    }
    case Button::PendingCancelAll:
    case Button::OrdersCancelAll:
    case Button::ShowCancel: {
        // 全撤 means every pending order, also those a position click filtered out of view;
        // 撤显示单 is the one that follows the filter.
        const QList<CancelRow> &rows =
            button == Button::ShowCancel ? grids.pendingShown : grids.pendingRows;
        if (rows.isEmpty())
            return 0;
        QString text;
        for (const CancelRow &row : rows)
            text += OrderLine(row);
        if (!confirmList(text, CancelAllCaption(), mode))
            return 0;
        return cancelRows(rows, origin);
    }
    }
    return 0;
}

QString TCancelOrder::singleText(const CancelRow &row, bool pendingGrid)
{
    if (pendingGrid)
        return ConfirmText() + kCrLf + kCrLf + OrderLine(row);
    // The orders-grid text has OrderLine's fields but a space before 合约 and no trailing CR LF.
    return ConfirmText() + kCrLf + kCrLf +
           QStringLiteral("账户[%1] 报单编号[%2] 合约[%3] 买卖[%4] 开平[%5] 数量[%6] 价格[%7]")
               .arg(row.account, row.orderNumber.trimmed(), row.instrument, row.direction.trimmed(),
                    row.offset, QString::number(row.shownVolume()), row.shownPrice());
}

bool TCancelOrder::cancelHotKey(const CancelRow *row)
{
    // Checked before the question, so an empty pick or a row that cannot be sent never brings up a
    // dialog.
    if (!row || row->account.isEmpty() || row->orderNumber.trimmed().isEmpty() ||
        ExchangeText(row->exchange).isEmpty())
        return false;
    const QString text =
        ConfirmText() + kCrLf + kCrLf +
        QStringLiteral("账户[%1] 合约[%2] 报单编号[%3] 买卖[%4] 开平[%5] 数量[%6] 价格[%7]")
            .arg(row->account, row->instrument, row->orderNumber.trimmed(),
                 row->direction.trimmed(), row->offset, QString::number(row->shownVolume()),
                 row->shownPrice());
    if (!confirmSingle(text, ModeHotKey))
        return false;
    return CancelOrder(row->account, row->orderNumber, row->exchange, RequestOrigin::HotKey) == 0;
}

bool TCancelOrder::CancelOldestPending(const QList<CancelRow> &pendingRows)
{
    if (m_road.refuses(RequestOrigin::HotKey))
        return false;
    // The rows come in the order the grid shows them: a tie goes to the later row.
    const CancelRow *oldest = nullptr;
    for (const CancelRow &row : pendingRows)
        if (!oldest || !lessByTime(*oldest, row))
            oldest = &row;
    return cancelHotKey(oldest);
}

bool TCancelOrder::CancelNewestPending(const QList<CancelRow> &pendingRows)
{
    if (m_road.refuses(RequestOrigin::HotKey))
        return false;
    // A tie stays with the earlier shown row.
    const CancelRow *newest = nullptr;
    for (const CancelRow &row : pendingRows)
        if (!newest || lessByTime(*newest, row))
            newest = &row;
    return cancelHotKey(newest);
}

int TCancelOrder::ParkedCancel(const QString &account, const QString &orderNumber,
                               const QString &exchangeName, const QString &instrument,
                               RequestOrigin origin)
{
    if (account.isEmpty() || orderNumber.trimmed().isEmpty())
        return NotSent;
    if (!m_context.host.isLoggedIn(account))
        return NotSent;
    const QString code = ExchangeText(exchangeName);
    if (code.isEmpty())
        return NotSent;
    int result = NotSent;
    // Only a 0 or a locked result stops the retries; after five other results the fifth is
    // returned.
    for (int attempt = 0; attempt < ParkedCancelTries; ++attempt) {
        result = m_road.cancelParked({account, orderNumber, code, instrument}, {origin});
        if (result == 0 || result == RequestRoad::LockedResult)
            break;
    }
    return result;
}

int TCancelOrder::ParkedCancelRows(const QList<CancelRow> &rows, RequestOrigin origin)
{
    // The lock is checked once for the batch; each row's own readiness is left to ParkedCancel.
    if (m_road.refuses(origin))
        return 0;
    int accepted = 0;
    for (const CancelRow &row : rows)
        if (ParkedCancel(row.account, row.orderNumber, row.exchange, row.instrument, origin) == 0)
            ++accepted;
    return accepted;
}

bool TCancelOrder::ReloadParked()
{
    const qint64 current = now();
    // Whole seconds by integer division: 4999 ms gives 4 and is refused, 5000 ms gives 5 and
    // reloads. A reload within five seconds of construction is refused too.
    if ((current - m_lastReloadMs) / 1000 < ParkedReloadSeconds)
        return false;
    // The clock moves only on a reload, so refused presses do not push the next one back.
    m_lastReloadMs = current;
    for (const QString &account : m_context.host.loggedInAccounts())
        m_context.control.ReqQryParkedOrder(account);
    return true;
}

} // namespace velmora
