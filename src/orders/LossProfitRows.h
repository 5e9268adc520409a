#pragma once

#include "orders/LossProfitList.h"

#include <QList>

#include <functional>

namespace velmora {

// The rows of the levels dialog for one position of `totalVolume` lots: the volume
// rebalancing after an edit, the unit buttons and the deletes. A new row gets the time of
// `now` and no levels. No widgets.
class LossProfitRows
{
public:
    using Clock = std::function<QString()>; // "yyyy-MM-dd HH:mm:ss"

    LossProfitRows(int totalVolume, Clock now);

    int totalVolume() const { return m_total; }
    const QList<LossProfitRow> &rows() const { return m_rows; }
    LossProfitRow &row(int index) { return m_rows[index]; }
    // The stored rows, or one row with the total volume when there are none.
    void start(const QList<LossProfitRow> &stored);

    // After the volume of row `edited` changed: the rows are made to add up to the total
    // volume again (rows appended, trimmed from the end or deleted after the edited one).
    void rebalanceAfterVolumeEdit(int edited);
    // "自动": one row with the total volume; "1手": one row per lot. Nothing happens without a
    // selected row or when it already has a stop-loss price; true when the rows changed.
    bool unitAuto(int selected);
    bool unitOneLot(int selected);
    // "删除" the selected row; "全删": one row with the total volume.
    bool deleteRow(int selected);
    void deleteAll();

    int sum(int lastRow) const; // rows 0..lastRow

private:
    LossProfitRow fresh(int volume) const;
    bool unitAllowed(int selected) const;
    // From the last row backwards until the rows add up to the total.
    void trim();

    int m_total = 0;
    Clock m_now;
    QList<LossProfitRow> m_rows;
};

} // namespace velmora
