#pragma once

#include "market/grid/ColumnLayout.h"

#include <QDialog>

class QTableWidget;

namespace velmora {

// "设置列头显示": the columns of one grid in display order, each with a visible box and its
// alignment; "上移" and "下移" move the selected column. Internal columns are never listed; a
// column that must stay visible has its box ticked and disabled. `layout()` holds the result
// once the dialog is accepted.
class TfrmColumnChooser : public QDialog
{
    Q_OBJECT

public:
    TfrmColumnChooser(const GridColumnSet &grid, ColumnLayout::Columns layout,
                      QWidget *parent = nullptr);

    const ColumnLayout::Columns &layout() const { return m_layout; }

private:
    void fill(int selectId);
    void moveSelected(int step);
    int selectedId() const;

    const GridColumnSet &m_grid;
    ColumnLayout::Columns m_layout;
    QTableWidget *m_list = nullptr;
    bool m_filling = false;
};

} // namespace velmora
