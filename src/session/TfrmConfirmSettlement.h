#pragma once

#include "session/LoginSequence.h"

#include <QDialog>

class QTabWidget;

namespace velmora {

// "结算结果确认": one page per waiting settlement statement, titled with the account id.
// "确认(&O)" accepts (the statements are then confirmed), "退出(&Q)" rejects (the operator
// refuses them and the program ends).
class TfrmConfirmSettlement : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmConfirmSettlement(const QList<LoginSequence::Statement> &statements,
                                   QWidget *parent = nullptr);

    QTabWidget *pages() const { return m_pages; }

private:
    QTabWidget *m_pages = nullptr;
};

} // namespace velmora
