#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmora {

// The cancel message dialog "系统提示": a short centred text with 确定(&O), 取消(&C) and
// "下次不提示". Only 确定(&O) closes with OK; the caller sets the mode's setting (OrderAsk).
class TFmCancelMsg : public QDialog
{
    Q_OBJECT

public:
    explicit TFmCancelMsg(QWidget *parent = nullptr);

    void setText(const QString &text);
    bool dontAskAgain() const;

    QLabel *label() const { return m_label; }
    QCheckBox *dontAskBox() const { return m_dontAsk; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_label;
    QCheckBox *m_dontAsk;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace velmora
