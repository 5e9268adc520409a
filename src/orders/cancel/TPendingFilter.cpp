/*
 * Builds and applies the pending-orders display filter. Build reads the settings and the clicked
 * position and emits one or more criterion sub-lists for each selected account. Accepts passes a
 * row when every criterion of at least one sub-list holds. Shown runs Accepts over the rows and
 * keeps their order.
 */
#include "orders/cancel/TPendingFilter.h"

#include "config/BaseConfig.h"

namespace velmora {

namespace {

using Criterion = TPendingFilter::Criterion;
using Field = Criterion::Field;

QString fieldOf(const CancelRow &row, Field field)
{
    // The switch covers every Field; the trailing return yields an empty string for any other
    // value.
    switch (field) {
    case Field::Account:
        return row.account;
    case Field::Instrument:
        return row.instrument;
    case Field::Direction:
        return row.direction;
    case Field::Offset:
        return row.offset;
    }
    return {};
}

} // namespace

QList<TPendingFilter::SubList> TPendingFilter::Build(const BaseConfig &settings, const Click &click)
{
    QList<SubList> filter;
    // With the cancel filter switched off the filter is empty, and Accepts then passes every row.
    if (!settings.isCancelFilter)
        return filter;
    // The group's members are used only when group filtering is on and the click produced a group,
    // unless the Ctrl setting is on and Ctrl was held, in which case only the clicked account
    // counts.
    const bool byGroup =
        settings.isFilter && !click.groupMembers.isEmpty() && !(settings.isCtrl && click.ctrlHeld);
    const QStringList accounts = byGroup ? click.groupMembers : QStringList{click.account};
    for (const QString &account : accounts) {
        // Account and instrument must be equal, while direction and offset only need to contain
        // the given text.
        SubList base{{Field::Account, false, account}};
        if (settings.isInstrument)
            base.append({Field::Instrument, false, click.instrument});
        auto with = [&base](const QString &direction, const QString &offset) {
            SubList list = base;
            list.append({Field::Direction, true, direction});
            list.append({Field::Offset, true, offset});
            return list;
        };
        const SubList sameOpen = with(click.direction, QStringLiteral("开仓"));
        const SubList closes[] = {with(click.oppositeDirection, QStringLiteral("平仓")),
                                  with(click.oppositeDirection, QStringLiteral("平今"))};
        // Example: two group members with both open and close shown give six sub-lists, namely the
        // same-direction open and the two opposite-direction closes for each member.
        if (settings.isShowAll) {
            filter.append(base);
        } else if (settings.isShowOpen && settings.isShowClose) {
            filter << sameOpen << closes[0] << closes[1];
        } else if (settings.isShowOpen) {
            filter << sameOpen;
        } else {
            filter << closes[0] << closes[1];
        }
    }
    return filter;
}

bool TPendingFilter::Accepts(const QList<SubList> &filter, const CancelRow &row)
{
    if (filter.isEmpty())
        return true;
    for (const SubList &list : filter) {
        bool all = true;
        for (const Criterion &criterion : list) {
            const QString value = fieldOf(row, criterion.field);
            // One failing criterion ends its sub-list at once; the next sub-list is then tried.
            if (criterion.contains ? !value.contains(criterion.value) : value != criterion.value) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

QList<CancelRow> TPendingFilter::Shown(const QList<SubList> &filter, const QList<CancelRow> &rows)
{
    QList<CancelRow> shown;
    for (const CancelRow &row : rows)
        if (Accepts(filter, row))
            shown.append(row);
    return shown;
}

} // namespace velmora
