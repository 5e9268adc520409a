/*
 * Draws a footer row under a table view, with cells that line up with the view's horizontal
 * header. The constructor ties repaints to header resizes, section moves and horizontal scrolling.
 * watchModel ties repaints to model changes. paintEvent walks the header's sections to place each
 * cell and asks the text provider for its text. watchModel must be called again whenever the view
 * gets another model.
 */
#include "forms/GridFooter.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace velmora {

GridFooter::GridFooter(QTableView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setObjectName(view->objectName() + QStringLiteral("Footer"));
    QHeaderView *header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    watchModel();
}

void GridFooter::setTextProvider(TextProvider provider)
{
    m_provider = std::move(provider);
    update();
}

QString GridFooter::text(int column) const
{
    return m_provider ? m_provider(column) : QString();
}

void GridFooter::watchModel()
{
    // Old connections are dropped first, so a replaced model no longer repaints the footer.
    for (const auto &connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    // m_view is a QPointer, so a destroyed view reads as null and leaves the footer unconnected.
    QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    if (!model)
        return;
    const auto repaint = [this] { update(); };
    m_modelConnections << connect(model, &QAbstractItemModel::dataChanged, this, repaint)
                       << connect(model, &QAbstractItemModel::rowsInserted, this, repaint)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, repaint)
                       << connect(model, &QAbstractItemModel::modelReset, this, repaint)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, repaint);
    update();
}

QSize GridFooter::sizeHint() const
{
    // The footer is one text line high plus 6 pixels.
    return QSize(100, fontMetrics().height() + 6);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    // The background is still filled when there is nothing to write.
    if (!m_view || !m_view->model() || !m_provider)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    // Cells start where the table's viewport starts (after the row header, if any).
    const int origin =
        m_view->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    painter.setPen(palette().color(QPalette::Mid));
    // Walking visual positions follows the header's order after columns are moved; logicalIndex
    // gives the model column for the provider.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        // sectionViewportPosition already takes off the horizontal scroll, so cells scrolled out
        // to the left get a negative x.
        const QRect cell(origin + header->sectionViewportPosition(column), 0,
                         header->sectionSize(column), height());
        if (cell.right() < 0 || cell.left() > width())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const QString value = m_provider(column);
        if (value.isEmpty())
            continue;
        Qt::Alignment alignment = Qt::Alignment(
            m_view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        // The header's horizontal alignment is kept, and the text is always centred vertically.
        alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(alignment), value);
    }
}

} // namespace velmora
