#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

// The confirmation dialog of order lists (caption "系统信息" until set): a long, read-only,
// scrollable text with 确定, 取消 and "下次不提示". 确定 with the box ticked renames the
// caption for its mode ("下单确认" for 0 and 4, "撤单确认" for 1 and 5) and closes with OK; the
// caller switches the mode's setting off (OrderAsk).
class TFrmMsgDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmMsgDlg(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setMode(int mode) { m_mode = mode; }
    bool dontAskAgain() const;

    QPlainTextEdit *memo() const { return m_memo; }
    QCheckBox *dontAskBox() const { return m_dontAsk; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void confirm();

    QPlainTextEdit *m_memo;
    QCheckBox *m_dontAsk;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    int m_mode = 0;
};

} // namespace velmora
