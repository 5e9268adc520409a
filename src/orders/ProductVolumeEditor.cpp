/*
 * Edits a list of the table's named slots. Submit validates one code/volume pair, then either
 * updates every row with that canonical code or appends one row. Remove drops a row by index.
 * ApplyTo writes the rows back through assign, which refuses more rows than slots. Each refused
 * submission returns its message and field and leaves the rows unchanged.
 */
#include "orders/ProductVolumeEditor.h"

namespace velmora {

ProductVolumeEditor::ProductVolumeEditor(const ProductVolumeTable &table,
                                         CanonicalCode canonicalCode)
    : m_rows(table.namedSlots()), m_canonicalCode(std::move(canonicalCode))
{}

VolumeEditResult ProductVolumeEditor::Submit(const QString &codeText, const QString &volumeText)
{
    bool ok = false;
    const int volume = volumeText.trimmed().toInt(&ok);
    if (!ok)
        return {QStringLiteral("默认下单数量输入错误"), VolumeEditResult::VolumeField};
    if (codeText.trimmed().isEmpty())
        return {QStringLiteral("品种代码不能空"), VolumeEditResult::VolumeField};
    // Without a canonical-code function every code counts as unknown and is refused.
    const QString code = m_canonicalCode ? m_canonicalCode(codeText) : QString();
    if (code.isEmpty())
        return {QStringLiteral("品种代码不正确"), VolumeEditResult::CodeField};
    if (volume <= 0)
        return {QStringLiteral("默认下单数量最小值为1"), VolumeEditResult::VolumeField};
    if (volume > MaxVolume)
        return {QStringLiteral("默认下单数量最大值为32767"), VolumeEditResult::VolumeField};

    bool found = false;
    for (ProductVolumeTable::Slot &row : m_rows) {
        if (row.name == code) {
            row.volume = volume;
            found = true;
        }
    }
    if (!found) {
        // The cap applies only to a new code, so changing one of 601 existing rows still succeeds.
        if (m_rows.size() >= ProductVolumeTable::SlotCount)
            return {QStringLiteral("品种默认量最多设定601条,请先删除不用的品种"),
                    VolumeEditResult::CodeField};
        m_rows.append({code, volume});
    }
    return {};
}

bool ProductVolumeEditor::Remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_rows.removeAt(row);
    return true;
}

bool ProductVolumeEditor::ApplyTo(ProductVolumeTable &table) const
{
    return table.assign(m_rows);
}

} // namespace velmora
