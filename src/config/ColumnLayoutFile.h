#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The frame of "DataShowList.ini": the column layout of the grids, one section per grid
// ("Quote", "NotTrade", "Order", "TradeDetail", "TradeTotal", "PositionTotal",
// "PositionDetail", "PositionComb", "Instrument", "Money", "Parked", "ParkedAction",
// "NotTradeProcess"), keys "Col" + display position from 0, values
// "caption|column id|width|visible|alignment" with visible written -1 (true) or 0 (false)
// and alignment 0 left, 1 right, 2 centre.
//
// The grid owner applies the rule for internal columns (tag InternalColumnTag): never
// written, always hidden when read.
class ColumnLayoutFile
{
public:
    static constexpr int InternalColumnTag = 888;
    static constexpr int AlignLeft = 0;
    static constexpr int AlignRight = 1;
    static constexpr int AlignCentre = 2;

    struct Column
    {
        QString caption;
        int id = 0;
        int width = 0;
        bool visible = true;
        int alignment = AlignLeft;
        bool operator==(const Column &) const = default;
    };

    explicit ColumnLayoutFile(QString path);

    // The columns of one grid in display order ("Col" keys in file order). An entry without
    // five fields, or whose id, width, visible or alignment does not read, is skipped.
    QList<Column> load(const QString &grid) const;
    // Replaces one grid's section; positions are counted from 0 in the order given.
    bool save(const QString &grid, const QList<Column> &columns) const;

    // One value, both ways. Visible reads any boolean text: an integer (non-zero is true),
    // "true" or "false".
    static bool parse(const QString &value, Column *column);
    static QString format(const Column &column);

private:
    QString m_path;
};

} // namespace velmora
