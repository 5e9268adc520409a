#pragma once

#include "panels/FieldOrderList.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace velmora {

// The field order dialog "下单板顺序调整": the six fields of the main order panel in a list
// that the operator rearranges with 上移 and 下移; 确定 hands back the new order.
class TfrmOrderIndex : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOrderIndex(const FieldOrderList::Order &order, QWidget *parent = nullptr);

    // The working order (what 确定 confirms).
    const FieldOrderList::Order &order() const { return m_list.order(); }

    QListWidget *lbOrder() const { return m_lbOrder; }
    QPushButton *btnDefault() const { return m_btnDefault; }
    QPushButton *btnUp() const { return m_btnUp; }
    QPushButton *btnDown() const { return m_btnDown; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }

private:
    void refill();
    void showCurrent();

    FieldOrderList m_list;
    QListWidget *m_lbOrder;
    QPushButton *m_btnDefault;
    QPushButton *m_btnUp;
    QPushButton *m_btnDown;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
};

} // namespace velmora
