#include "forms/RecordGridDelegate.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

namespace velmora {

RecordGridDelegate::RecordGridDelegate(QTableView *view, int nameRole)
    : QStyledItemDelegate(view), m_view(view), m_nameRole(nameRole)
{}

void RecordGridDelegate::setNameRole(int nameRole)
{
    m_nameRole = nameRole;
    m_names.clear();
}

QString RecordGridDelegate::columnName(const QModelIndex &index) const
{
    const QAbstractItemModel *model = index.model();
    if (!model)
        return {};
    if (model != m_namesModel) {
        m_names.clear();
        m_namesModel = model;
    }
    auto found = m_names.constFind(index.column());
    if (found != m_names.constEnd())
        return *found;
    const QString name = model->headerData(index.column(), Qt::Horizontal, m_nameRole).toString();
    m_names.insert(index.column(), name);
    return name;
}

GridColourRules::Colours RecordGridDelegate::coloursOf(const QModelIndex &index) const
{
    GridColourRules::Cell cell;
    cell.shownRow = index.row();
    cell.focusedRow =
        m_view && m_view->currentIndex().isValid() && m_view->currentIndex().row() == index.row();
    cell.columnName = columnName(index);
    cell.text = index.data(Qt::DisplayRole).toString();
    return m_rules.colours(cell);
}

void RecordGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const GridColourRules::Colours colours = coloursOf(index);
    option->backgroundBrush = colours.background;
    if (colours.foreground) {
        option->palette.setColor(QPalette::Text, *colours.foreground);
        option->palette.setColor(QPalette::HighlightedText, *colours.foreground);
    }
    // The focused row shows its own colour instead of the selection look; other selected rows
    // (several pending orders picked for cancelling) keep the selection look.
    option->state &= ~QStyle::State_HasFocus;
    if (m_view && m_view->currentIndex().row() == index.row())
        option->state &= ~QStyle::State_Selected;
}

} // namespace velmora
