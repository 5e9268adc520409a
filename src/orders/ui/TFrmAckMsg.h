#pragma once

#include "orders/NoticeList.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

struct MessageTypes;

// The notice window "系统信息": the running list of order, trade and cancel notices with
// 上一条/下一条 paging. Not modal, on top; created on the first notice and hidden between uses.
// 确定(&O) with "下次不提示" ticked sets the tips setting of the last added kind to 0 and says
// so with tipsChanged. Closing empties the list.
class TFrmAckMsg : public QWidget
{
    Q_OBJECT

public:
    // `tips` (the notice settings) must outlive the window.
    explicit TFrmAckMsg(MessageTypes &tips, QWidget *parent = nullptr);

    // Appends one notice and shows it; a hidden window is unticked and shown.
    void ShowNotice(int kind, const QString &account, const QString &orderNumber,
                    const QString &instrument, int volume, double price, int offset, int direction);

    const NoticeList &notices() const { return m_notices; }
    QString shownText() const;
    QString counterText() const;

    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *okButton() const { return m_ok; }
    QCheckBox *dontAskBox() const { return m_dontAsk; }

signals:
    // "下次不提示" switched a kind off (for the copy the session worker reads).
    void tipsChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void confirm();

    MessageTypes &m_tips;
    NoticeList m_notices;
    QPlainTextEdit *m_text;
    QLabel *m_counter;
    QCheckBox *m_dontAsk;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_ok;
};

} // namespace velmora
