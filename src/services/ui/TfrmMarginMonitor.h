#pragma once

#include "services/ui/ServiceWindowsContext.h"

#include <QDialog>

class QComboBox;

namespace velmora {

// "保证金监控中心": asks the broker for an account's key to the margin-monitoring centre; the
// terminal opens the site when the key comes back.
class TfrmMarginMonitor : public QDialog
{
public:
    TfrmMarginMonitor(ServiceWindowsContext context, QWidget *parent = nullptr);

    // "进入保证金监控中心(&O)".
    void Enter();

private:
    ServiceWindowsContext m_context;
    QComboBox *m_account;
};

} // namespace velmora
