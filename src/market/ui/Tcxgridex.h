#pragma once

#include "market/QuoteStyleSet.h"

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QTableView;

namespace velmora {

// The quote grid's drawing: a frame around the focused row and, when a style set and a
// style picker are given, each cell in the style the picker names. Without them a cell keeps
// the colours and font its model gives. The focused row is not filled with the selection
// colour, so its rise, fall and change colours stay visible; the frame marks it instead.
//
// Made for one view (maincxView); activate() installs it there.
class Tcxgridex : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // (column, row) of the view's model -> style index of the set; negative keeps the cell's
    // own look.
    using StylePicker = std::function<int(int column, int row)>;

    static constexpr int DefaultFrameColor = 0xFF0000; // blue, as stored (BGR)
    static constexpr int DefaultFrameBorderWidth = 2;

    explicit Tcxgridex(QTableView *view);

    QTableView *maincxView() const { return m_view; }

    QColor SelectedFrameColor() const { return m_frameColor; }
    void setSelectedFrameColor(const QColor &color);
    int SelectedFrameBorderWidth() const { return m_frameWidth; }
    // At least 1.
    void setSelectedFrameBorderWidth(int width);

    const std::optional<QuoteStyleSet> &ChangeStyleRepository() const { return m_styles; }
    void setChangeStyleRepository(const QuoteStyleSet &styles);
    void setOnGetCurrentStyle(StylePicker picker);

    // Becomes the view's delegate and repaints the view whenever the focused row moves. Call
    // once the view has its model.
    void activate();

    // The style index the picker gives a cell; -1 without a set or picker.
    int styleIndexOf(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool isFocusedRow(const QModelIndex &index) const;
    void paintFrameEdges(QPainter *painter, const QRect &cell, int column) const;

    QPointer<QTableView> m_view;
    QColor m_frameColor;
    int m_frameWidth = DefaultFrameBorderWidth;
    std::optional<QuoteStyleSet> m_styles;
    StylePicker m_picker;
};

} // namespace velmora
