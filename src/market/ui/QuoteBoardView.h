#pragma once

#include <QTableView>

namespace velmora {

class teleHangQing;

// The quote grid (cxViewInfo): the quote board's model, one compact line per instrument, the
// row the board asks for focused.
class QuoteBoardView : public QTableView
{
    Q_OBJECT

public:
    explicit QuoteBoardView(teleHangQing *board, QWidget *parent = nullptr);
};

} // namespace velmora
