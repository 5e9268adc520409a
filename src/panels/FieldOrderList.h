#pragma once

#include "config/OrderPanelSeq.h"

#include <QString>
#include <QStringList>

namespace velmora {

// The working order of the field order dialog: the six field numbers of the main order panel
// from left to right, the current position and the moves the dialog's buttons make.
class FieldOrderList
{
public:
    using Order = OrderPanelSeq::FieldOrder;
    static constexpr Order DefaultOrder{0, 1, 2, 3, 4, 5};

    // A damaged order (a number out of range or twice) starts from the default.
    explicit FieldOrderList(const Order &order = DefaultOrder);

    const Order &order() const { return m_order; }
    // The names of the fields in the working order ("账户", "合约代码", ...).
    QStringList names() const;
    static QString FieldName(int field);
    static bool IsValid(const Order &order);

    // -1 when nothing is selected.
    int current() const { return m_current; }
    void setCurrent(int position);
    bool canMoveUp() const { return m_current >= 1 && m_current < OrderPanelSeq::FieldCount; }
    bool canMoveDown() const { return m_current >= 0 && m_current < OrderPanelSeq::FieldCount - 1; }
    // Swaps the current position with its neighbour; the neighbour becomes current.
    void moveUp();
    void moveDown();
    // 0 to 5, with position 0 current.
    void reset();

private:
    Order m_order;
    int m_current = -1;
};

} // namespace velmora
