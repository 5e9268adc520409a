#pragma once

#include "services/ui/ServiceWindowsContext.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;

namespace velmora {

// "历史结算单查询": a past day's settlement statement of an account, shown and exported.
class TfrmSettlementHistory : public QDialog
{
public:
    TfrmSettlementHistory(ServiceWindowsContext context, QWidget *parent = nullptr);

    // "历史结算单查询(&F)".
    void Query();
    // "导出(&E)": the text into a file the operator names; a failure is dropped.
    void Export();
    // A statement answer (kind 1128 after start-up) replaces what is shown.
    void ShowStatement(const QString &text);

    QPlainTextEdit *textArea() const { return m_text; }

private:
    ServiceWindowsContext m_context;
    QComboBox *m_account;
    QDateEdit *m_date;
    QPlainTextEdit *m_text;
};

} // namespace velmora
