/*
 * Spreads one set of levels over a group's members. plan walks the members in order and gives each
 * holder an entry with its own account, the current time and its own volume, listing the others as
 * without. empty tells whether no leg is given. eventText describes the plan for the event line.
 */
#include "orders/levels/GroupLevels.h"

namespace velmora {

GroupLevels::Plan GroupLevels::plan(const QStringList &members, const LossProfitPosition &position,
                                    const QHash<QString, int> &holdings,
                                    const LossProfitRow &levels, const QString &now)
{
    Plan plan;
    for (const QString &member : members) {
        // A member missing from holdings counts as holding 0 and lands in without.
        const int volume = holdings.value(member, 0);
        if (volume <= 0) {
            plan.without << member;
            continue;
        }
        LossProfitEntry entry;
        entry.position = position;
        entry.position.account = member;
        entry.row = levels;
        entry.row.setTime = now;
        // The levels' own volume is overwritten by the member's holding.
        entry.row.volume = volume;
        plan.entries << entry;
    }
    return plan;
}

bool GroupLevels::empty(const LossProfitRow &levels)
{
    return levels.lossPrice <= 0 && levels.trailPoints <= 0 && levels.profitPrice <= 0;
}

QString GroupLevels::eventText(const QString &group, const Plan &plan)
{
    // When nobody holds the position, the text names only the members without it.
    if (plan.entries.isEmpty())
        return QStringLiteral("止损止盈(组[%1]) 未设置: 无持仓: %2")
            .arg(group, plan.without.join(u", "));
    QStringList set;
    for (const LossProfitEntry &entry : plan.entries)
        set << QStringLiteral("账户[%1] 数量[%2]")
                   .arg(entry.position.account)
                   .arg(entry.row.volume);
    QString text = QStringLiteral("止损止盈(组[%1]) 已设置: %2").arg(group, set.join(u", "));
    if (!plan.without.isEmpty())
        text += QStringLiteral("; 无持仓: ") + plan.without.join(u", ");
    return text;
}

} // namespace velmora
