/*
 * Keeps a working copy of the panel's field order plus a selected position. The order changes only
 * by swapping neighbours or by resetting, so a valid order stays a set of distinct field numbers.
 */
#include "panels/FieldOrderList.h"

#include <utility>

namespace velmora {

namespace {

const char *const kFieldNames[OrderPanelSeq::FieldCount] = {"账户",    "合约代码", "买 / 卖",
                                                            "开 / 平", "参考价格", "委托数量"};

} // namespace

FieldOrderList::FieldOrderList(const Order &order) : m_order(IsValid(order) ? order : DefaultOrder)
{}

bool FieldOrderList::IsValid(const Order &order)
{
    std::array<bool, OrderPanelSeq::FieldCount> seen{};
    for (int field : order) {
        // Range and duplicate checks only; an order starting {0, 0, ...} fails at the second 0.
        if (field < 0 || field >= OrderPanelSeq::FieldCount || seen[field])
            return false;
        seen[field] = true;
    }
    return true;
}

QString FieldOrderList::FieldName(int field)
{
    if (field < 0 || field >= OrderPanelSeq::FieldCount)
        return {};
    return QString::fromUtf8(kFieldNames[field]);
}

QStringList FieldOrderList::names() const
{
    QStringList names;
    for (int field : m_order)
        names.append(FieldName(field));
    return names;
}

void FieldOrderList::setCurrent(int position)
{
    m_current = (position >= 0 && position < OrderPanelSeq::FieldCount) ? position : -1;
}

void FieldOrderList::moveUp()
{
    if (!canMoveUp())
        return;
    // With {0, 1, 2, 3, 4, 5} and current 2, moveUp gives {0, 2, 1, 3, 4, 5} and current 1, so the
    // selection follows the moved field.
    std::swap(m_order[m_current], m_order[m_current - 1]);
    --m_current;
}

void FieldOrderList::moveDown()
{
    if (!canMoveDown())
        return;
    std::swap(m_order[m_current], m_order[m_current + 1]);
    ++m_current;
}

void FieldOrderList::reset()
{
    m_order = DefaultOrder;
    m_current = 0;
}

} // namespace velmora
