/*
 * Decides the background and optional text colour of a grid cell from its column name, trimmed
 * text, display row and focus, so the painting code only applies the result. columnKind maps fixed
 * column names to a kind, and textColour turns a kind and a text into a colour. colours combines
 * these with the alternating line colours, the focused-row colour and the reference-account
 * highlight, which the two setters configure.
 */
#include "forms/GridColourRules.h"

#include <QHash>

namespace velmora {

namespace {

const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);
const QColor Purple(128, 0, 128);
const QColor Fuchsia(255, 0, 255);

// The table is built once, on first use. Names are compared case-sensitively, so "ColCombSell"
// must keep its capital C.
const QHash<QString, GridColourRules::ColumnKind> &kindsByName()
{
    using Kind = GridColourRules::ColumnKind;
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("colGuaDanSell"), Kind::Direction},
        {QStringLiteral("colWeiTuoSell"), Kind::Direction},
        {QStringLiteral("colChengJiaoSell"), Kind::Direction},
        {QStringLiteral("colChengJiaoCollectSell"), Kind::Direction},
        {QStringLiteral("colChiCangSell"), Kind::Direction},
        {QStringLiteral("colChiCangDetailSell"), Kind::Direction},
        {QStringLiteral("ColCombSell"), Kind::Direction},
        {QStringLiteral("colParkedOrderSell"), Kind::Direction},
        {QStringLiteral("colGuaDanClose"), Kind::Offset},
        {QStringLiteral("colWeiTuoClose"), Kind::Offset},
        {QStringLiteral("colChengJiaoDetailClose"), Kind::Offset},
        {QStringLiteral("colChengJiaoCollectClose"), Kind::Offset},
        {QStringLiteral("colParkedOrderClose"), Kind::Offset},
        {QStringLiteral("colGuaDanStatus"), Kind::OrderStatus},
        {QStringLiteral("colWeiTuoOrderStatus"), Kind::OrderStatus},
        {QStringLiteral("colParkedOrderStatus"), Kind::ParkedStatus},
        {QStringLiteral("colChiCangUserID"), Kind::AccountCell},
        {QStringLiteral("colMoneyID"), Kind::AccountCell},
    };
    return kinds;
}

} // namespace

GridColourRules::ColumnKind GridColourRules::columnKind(const QString &columnName)
{
    // Any name not in the table is Plain, which gets no text colour.
    return kindsByName().value(columnName, ColumnKind::Plain);
}

std::optional<QColor> GridColourRules::textColour(ColumnKind kind, const QString &text)
{
    // Surrounding blanks are ignored, so " 买 " counts as "买".
    const QString trimmed = text.trimmed();
    switch (kind) {
    case ColumnKind::Direction:
        // Only an exact "买" is red; any other text, including an empty cell, is green.
        return trimmed == QStringLiteral("买") ? Red : Green;
    case ColumnKind::Offset:
        return trimmed == QStringLiteral("开仓") ? Red : Green;
    case ColumnKind::OrderStatus:
        // "全部成交" first: a fully filled order whose text also mentions a cancel stays green.
        if (trimmed.contains(QStringLiteral("全部成交")))
            return Green;
        // This is checked before "错误", so a text holding both a cancel mark and an error is
        // purple.
        if (trimmed.contains(QStringLiteral("撤")))
            return Purple;
        if (trimmed.contains(QStringLiteral("错误")))
            return Red;
        // Any status that matches none of the three tests, such as an empty text, is blue.
        return Blue;
    case ColumnKind::ParkedStatus:
        if (trimmed == QStringLiteral("未触发"))
            return Blue;
        if (trimmed == QStringLiteral("已触发"))
            return Green;
        if (trimmed == QStringLiteral("已删除"))
            return Red;
        if (trimmed == QStringLiteral("已失效"))
            return Fuchsia;
        return std::nullopt;
    case ColumnKind::Plain:
    case ColumnKind::AccountCell:
        break;
    }
    // Plain and AccountCell columns never get a text colour.
    return std::nullopt;
}

QColor GridColourRules::focusedRowColour()
{
    return QColor(0x68, 0xAB, 0xB7); // 0xB7AB68 in blue-green-red order
}

void GridColourRules::setLineColours(const QColor &singleLine, const QColor &doubleLine)
{
    m_singleLine = singleLine;
    m_doubleLine = doubleLine;
}

void GridColourRules::setReferenceHighlight(bool enabled, const QColor &colour,
                                            std::function<bool(const QString &)> isReference)
{
    m_highlightReference = enabled;
    m_referenceColour = colour;
    m_isReference = std::move(isReference);
}

GridColourRules::Colours GridColourRules::colours(const Cell &cell) const
{
    Colours result;
    // Odd display positions take the single-line colour: row 3 gets m_singleLine, while rows 0 and
    // 4 get m_doubleLine.
    result.background = (cell.shownRow % 2 != 0) ? m_singleLine : m_doubleLine;
    if (cell.focusedRow)
        result.background = focusedRowColour();
    // The instruments grid stops here, with no text colour and no account highlight.
    if (m_rowColoursOnly)
        return result;

    const ColumnKind kind = columnKind(cell.columnName);
    result.foreground = textColour(kind, cell.text);
    // After the focused-row colour, so the highlight shows on the focused row too.
    if (kind == ColumnKind::AccountCell && m_highlightReference && m_isReference &&
        m_isReference(cell.text.trimmed()))
        result.background = m_referenceColour;
    return result;
}

} // namespace velmora
