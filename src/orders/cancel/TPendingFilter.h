#pragma once

#include "orders/cancel/CancelRow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

struct BaseConfig;

// The display filter of the pending-orders grid after a click on a position row: sub-lists of
// criteria joined by OR, the criteria of one sub-list joined by AND. "撤显示单" cancels what it
// shows. An empty filter shows every row.
class TPendingFilter
{
public:
    struct Criterion
    {
        enum class Field { Account, Instrument, Direction, Offset };
        Field field;
        bool contains; // false: equal
        QString value;
        bool operator==(const Criterion &) const = default;
    };
    using SubList = QList<Criterion>;

    // The clicked position: its account, the group the click produced (members in list order;
    // empty when none), whether Ctrl was held, its instrument and direction texts.
    struct Click
    {
        QString account;
        QStringList groupMembers;
        bool ctrlHeld = false;
        QString instrument;
        QString direction;         // the position's direction text
        QString oppositeDirection; // the opposite direction text
    };

    static QList<SubList> Build(const BaseConfig &settings, const Click &click);
    static bool Accepts(const QList<SubList> &filter, const CancelRow &row);
    // The rows the filter shows, in order.
    static QList<CancelRow> Shown(const QList<SubList> &filter, const QList<CancelRow> &rows);
};

} // namespace velmora
