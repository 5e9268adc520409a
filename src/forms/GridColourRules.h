#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// The colour rules of the record grids, kept apart from the painting so they can be tested.
//
// A cell's background comes from its row's display position (alternating list-style colours),
// is replaced on the focused row, and on the reference account's account cell; the text
// colour of the direction, offset and status columns follows the cell's trimmed text.
class GridColourRules
{
public:
    enum class ColumnKind {
        Plain,
        Direction,    // "买" red, anything else green
        Offset,       // "开仓" red, anything else green
        OrderStatus,  // by containment: 全部成交, 撤, 错误, else blue
        ParkedStatus, // by equality; unknown texts keep the style's colour
        AccountCell,  // reference-account highlight
    };

    struct Cell
    {
        int shownRow = 0; // display position, counted from 0 at the top
        bool focusedRow = false;
        QString columnName;
        QString text;
    };

    struct Colours
    {
        QColor background;
        std::optional<QColor> foreground; // none: the list style's text colour
    };

    static ColumnKind columnKind(const QString &columnName);
    // The text colour rule alone; none when the column keeps the style's colour.
    static std::optional<QColor> textColour(ColumnKind kind, const QString &text);

    static QColor focusedRowColour();

    // The list style's alternating colours (SingleLineColor for odd positions).
    void setLineColours(const QColor &singleLine, const QColor &doubleLine);
    // Only steps 1 and 3 (parity and focused row): the instruments grid.
    void setRowColoursOnly(bool rowColoursOnly) { m_rowColoursOnly = rowColoursOnly; }
    // Highlight of the reference account's account cell; `isReference` answers for an account id.
    void setReferenceHighlight(bool enabled, const QColor &colour,
                               std::function<bool(const QString &accountId)> isReference);

    Colours colours(const Cell &cell) const;

private:
    QColor m_singleLine = QColor(0xC0, 0xDC, 0xC0);
    QColor m_doubleLine = QColor(0xF0, 0xF0, 0xF0);
    bool m_rowColoursOnly = false;
    bool m_highlightReference = false;
    QColor m_referenceColour;
    std::function<bool(const QString &)> m_isReference;
};

} // namespace velmora
