#pragma once

#include "forms/GridColourRules.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

class QTableView;

namespace velmora {

// Draws the cells of one record grid with the colour rules: row parity, the focused row,
// direction/offset/status text colours and the reference-account highlight. The decisions
// are GridColourRules'; this only asks and paints.
class RecordGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // `nameRole` is the header role that gives a column's name.
    RecordGridDelegate(QTableView *view, int nameRole);

    GridColourRules &rules() { return m_rules; }
    void setNameRole(int nameRole);
    // The colours one cell gets, as painted.
    GridColourRules::Colours coloursOf(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString columnName(const QModelIndex &index) const;

    QPointer<QTableView> m_view;
    int m_nameRole;
    GridColourRules m_rules;
    // Column names per model column, read once per model (and name role).
    mutable const QAbstractItemModel *m_namesModel = nullptr;
    mutable QHash<int, QString> m_names;
};

} // namespace velmora
