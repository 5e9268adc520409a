#pragma once

#include "market/grid/GridCell.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace velmora {

// One column of a record grid, as designed: the name the stores address it by, the header
// caption, the cell type and the tags that keep it out of the column chooser and the saved
// layout. The column's number is its position in the grid's design order (GridColumnSet).
struct GridColumn
{
    enum class ValueType { Text, Integer, Float };
    // Stored alignment values of the column layout file: 0 left, 1 right, 2 centre.
    enum class Alignment { Left = 0, Right = 1, Center = 2 };
    enum class FooterKind { None, Sum, Count };

    // Internal column: never shown, never offered by the column chooser, never saved.
    static constexpr int TagInternal = 888;
    // The column chooser can never hide it.
    static constexpr int TagAlwaysVisible = 999;

    QString name;
    QString caption;
    ValueType type = ValueType::Text;
    int tag = 0;
    int width = 80;
    bool visibleByDefault = true;
    Alignment alignment = Alignment::Left;
    FooterKind footer = FooterKind::None;
    // Display format of numbers as designed (",0.00;-,0.00"); decimals and grouping are
    // derived from it. Empty: integers as plain decimals, floats in their shortest form.
    QString displayFormat;
    int decimals = -1;
    bool groupThousands = false;
    bool editable = false;
    std::optional<double> minimum;

    // Sets displayFormat and derives decimals and grouping from its positive section.
    void setDisplayFormat(const QString &format);

    bool isInternal() const { return tag == TagInternal; }
    bool isAlwaysVisible() const { return tag == TagAlwaysVisible; }
    // Part of the saved column layout and of the column chooser.
    bool isSavable() const { return !isInternal(); }
    bool canHide() const { return !isAlwaysVisible(); }

    // The value as this column stores it: numbers and numeric text become qint64 (Integer)
    // or double (Float); other text stays text, because number columns also show marks such
    // as "市价" or "-"; null stays null. nullopt when the value cannot be stored (a fraction in
    // an integer column, a value that has no text form).
    std::optional<QVariant> coerce(const QVariant &value) const;
    // Cell text as the grid shows it: the display format for numbers, empty for null.
    QString displayText(const QVariant &value) const;

    // The same for stored cells: coerce(cell).toVariant() == coerce(cell.toVariant()), and
    // displayText(cell) == displayText(cell.toVariant()). A price cell is a text to a text
    // column and the number its text reads to a number column.
    std::optional<GridCell> coerce(const GridCell &cell) const;
    // The cell is stored as it is (coerce() would give it back unchanged).
    bool storesAsIs(GridCell::Kind kind) const
    {
        using Kind = GridCell::Kind;
        switch (type) {
        case ValueType::Text:
            return kind == Kind::Null || kind == Kind::Text || kind == Kind::Price;
        case ValueType::Integer:
            return kind == Kind::Null || kind == Kind::Integer;
        case ValueType::Float:
            return kind == Kind::Null || kind == Kind::Float;
        }
        return false;
    }
    QString displayText(const GridCell &cell) const;
};

} // namespace velmora
