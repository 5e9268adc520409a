/*
 * Shows the quote board's model as a read-only table in which one whole row can be selected. Rows
 * are sized to the font. The area below the last row takes the csBackGround style's colours. Each
 * rowFocusRequested from the board makes column 0 of that row current and scrolls it into view.
 */
#include "market/ui/QuoteBoardView.h"

#include "market/QuoteBoardModel.h"
#include "market/teleHangQing.h"

#include <QHeaderView>

namespace velmora {

QuoteBoardView::QuoteBoardView(teleHangQing *board, QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("cxViewInfo"));
    QuoteBoardModel *model = board->model();
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    verticalHeader()->hide();
    // Six pixels over the font height keep each line compact.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setDefaultSectionSize(72);

    // The grid's own background (csBackGround) shows below the last row.
    const QuoteStyleSet::Style &back = model->styleSet().style(QuoteStyleSet::csBackGround);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, back.background);
    colours.setColor(QPalette::Text, back.text);
    setPalette(colours);

    connect(board, &teleHangQing::rowFocusRequested, this, [this](int row) {
        setCurrentIndex(this->model()->index(row, 0));
        scrollTo(currentIndex());
    });
}

} // namespace velmora
