#pragma once

#include "orders/ProductVolumeTable.h"
#include "orders/VolumeEditField.h"

#include <QList>
#include <QString>

#include <functional>

namespace velmora {

// The logic of the window "下单默认数量设定": rows edited on a copy of the product volume
// table, written back only by ApplyTo (确定).
class ProductVolumeEditor
{
public:
    // CanonicalCode of the instrument store: empty for a code that is neither an instrument
    // nor a product.
    using CanonicalCode = std::function<QString(const QString &code)>;

    static constexpr int MaxVolume = 32767;

    ProductVolumeEditor(const ProductVolumeTable &table, CanonicalCode canonicalCode);

    const QList<ProductVolumeTable::Slot> &rows() const { return m_rows; }

    // 提交, checked in order: the volume is an integer; the trimmed code is not empty; its
    // canonical code exists; 1 <= volume <= 32767. Then the rows with that code get the
    // volume, or one row is appended; a 602nd row is refused.
    VolumeEditResult Submit(const QString &codeText, const QString &volumeText);
    // 删除: false when there is no such row.
    bool Remove(int row);
    // 确定.
    bool ApplyTo(ProductVolumeTable &table) const;

private:
    QList<ProductVolumeTable::Slot> m_rows;
    CanonicalCode m_canonicalCode;
};

} // namespace velmora
