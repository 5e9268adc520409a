#include "market/ui/Tcxgridex.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace velmora {

Tcxgridex::Tcxgridex(QTableView *view)
    : QStyledItemDelegate(view), m_view(view),
      m_frameColor(QuoteStyleSet::FromBgr(DefaultFrameColor))
{}

void Tcxgridex::setSelectedFrameColor(const QColor &color)
{
    if (m_frameColor == color)
        return;
    m_frameColor = color;
    if (m_view)
        m_view->viewport()->update();
}

void Tcxgridex::setSelectedFrameBorderWidth(int width)
{
    m_frameWidth = std::max(1, width);
    if (m_view)
        m_view->viewport()->update();
}

void Tcxgridex::setChangeStyleRepository(const QuoteStyleSet &styles)
{
    m_styles = styles;
    if (m_view)
        m_view->viewport()->update();
}

void Tcxgridex::setOnGetCurrentStyle(StylePicker picker)
{
    m_picker = std::move(picker);
    if (m_view)
        m_view->viewport()->update();
}

void Tcxgridex::activate()
{
    if (!m_view)
        return;
    m_view->setItemDelegate(this);
    // A row is drawn cell by cell: the old and the new focused row repaint whole.
    if (QItemSelectionModel *selection = m_view->selectionModel()) {
        connect(selection, &QItemSelectionModel::currentRowChanged, this,
                [view = m_view] { view->viewport()->update(); });
    }
}

int Tcxgridex::styleIndexOf(const QModelIndex &index) const
{
    if (!m_styles || !m_picker || !index.isValid())
        return -1;
    const int style = m_picker(index.column(), index.row());
    return style < QuoteStyleSet::StyleCount ? style : -1;
}

bool Tcxgridex::isFocusedRow(const QModelIndex &index) const
{
    if (!m_view)
        return false;
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() && current.row() == index.row() && current.parent() == index.parent();
}

void Tcxgridex::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int style = styleIndexOf(index);
    if (style >= 0) {
        const QuoteStyleSet::Style &item = m_styles->style(style);
        option->backgroundBrush = item.background;
        option->palette.setBrush(QPalette::Text, item.text);
        if (item.font) {
            option->font = *item.font;
            option->fontMetrics = QFontMetrics(*item.font);
        }
    }
    // The frame marks the focused row; a selection fill would hide the cell's colours.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
}

void Tcxgridex::paint(QPainter *painter, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (isFocusedRow(index))
        paintFrameEdges(painter, option.rect, index.column());
}

// The focused row's outline runs from (left+1, top+1) to (right, bottom) of the row, the pen
// inside it. Each cell draws its share: the top and bottom edges over its width, the first
// shown column the left edge as well and the last shown column the right edge, so the row
// shows one frame.
void Tcxgridex::paintFrameEdges(QPainter *painter, const QRect &cell, int column) const
{
    if (!m_view || cell.width() < 2 || cell.height() < 2)
        return;
    const QHeaderView *header = m_view->horizontalHeader();
    int first = -1;
    int last = -1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        if (first < 0)
            first = logical;
        last = logical;
    }
    const int w = std::min(m_frameWidth, std::max(1, (cell.height() - 1) / 2));
    const int left = column == first ? cell.left() + 1 : cell.left();
    const int right = cell.right();
    const int top = cell.top() + 1;
    const int bottom = cell.bottom();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const auto band = [painter, this](int x0, int y0, int x1, int y1) {
        if (x1 >= x0 && y1 >= y0)
            painter->fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), m_frameColor);
    };
    band(left, top, right, top + w - 1);
    band(left, bottom - w + 1, right, bottom);
    if (column == first)
        band(left, top, left + w - 1, bottom);
    if (column == last)
        band(right - w + 1, top, right, bottom);
    painter->restore();
}

} // namespace velmora
