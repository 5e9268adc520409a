#pragma once

#include "panels/OrderPanelView.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class TFloatUpDown;

// The order panel of the main window (pnlEntrust): account or group, instrument, direction,
// offset, price with its price mode, volume, the batch, fast and close-all boxes, the four
// buttons and the hint line. It holds the controls and reports what the operator does; the
// logic is actBussOrderPanel's.
class TOrderPanel : public QWidget, public OrderPanelView
{
    Q_OBJECT

public:
    explicit TOrderPanel(QWidget *parent = nullptr);

    // --- OrderPanelView ---
    QString accountText() const override;
    void setAccountText(const QString &text) override;
    void setAccountList(const QStringList &items) override;
    bool isBatch() const override;
    void setBatch(bool batch) override;
    QString instrumentText() const override;
    void setInstrumentText(const QString &text, bool moveCaretToEnd = false) override;
    QString directionCode() const override;
    void setDirectionCode(const QString &code) override;
    QString offsetCode() const override;
    void setOffsetCode(const QString &code) override;
    QString priceText() const override;
    void setPriceText(const QString &text) override;
    QString volumeText() const override;
    void setVolumeText(const QString &text) override;
    int priceMode() const override;
    void setPriceMode(int mode) override;
    bool isFast() const override;
    bool closeAll() const override;
    void setCloseAll(bool closeAll) override;
    void focusField(Field field) override;
    bool hasFocus(Field field) const override;
    void setHint(const QString &hint) override;
    void setPriceLimits(double increment, double min, double max) override;

    // Fast mode with LockOrderWhenFast: account, instrument, direction and offset disabled,
    // price and volume read-only, steppers and close-all disabled.
    void setFieldsLocked(bool locked);
    // Places the six fields left to right in the given order of field numbers (0 account,
    // 1 instrument, 2 direction, 3 offset, 4 price, 5 volume).
    void LayoutOrderPanel(const std::array<int, 6> &fieldOrder);
    // The twelve entries of the keyboard navigation: 快速, 批量, the six fields in the laid out
    // order, 下单, 条件预埋, 排序, 取消.
    QList<QWidget *> navigationTable() const;
    QWidget *fieldControl(Field field) const;
    QString hint() const;

    // --- Controls, by their names ---
    QLabel *lblEnUserID() const { return m_lblEnUserID; }
    QComboBox *cmbUsergroup() const { return m_cmbUsergroup; }
    QLineEdit *txtEnHeYueCode() const { return m_txtEnHeYueCode; }
    QComboBox *cmbEnSale() const { return m_cmbEnSale; }
    QComboBox *cmbEnKaiPing() const { return m_cmbEnKaiPing; }
    QPushButton *pnlEnPce() const { return m_pnlEnPce; }
    QLineEdit *EdtEnPrice() const { return m_EdtEnPrice; }
    TFloatUpDown *uUDEnPrice() const { return m_uUDEnPrice; }
    QLineEdit *edtEnNumber() const { return m_edtEnNumber; }
    TFloatUpDown *uUDNumber() const { return m_uUDNumber; }
    QLabel *pnlEnTips() const { return m_pnlEnTips; }
    QCheckBox *chbEnBatch() const { return m_chbEnBatch; }
    QCheckBox *chbEnFast() const { return m_chbEnFast; }
    QCheckBox *chbEnCloseAll() const { return m_chbEnCloseAll; }
    QPushButton *btnEnOrder() const { return m_btnEnOrder; }
    QPushButton *btnEnParked() const { return m_btnEnParked; }
    QPushButton *btnEnSort() const { return m_btnEnSort; }
    QPushButton *btnEnCancel() const { return m_btnEnCancel; }

signals:
    void instrumentEdited();
    void directionActivated();
    void offsetActivated();
    void priceModeClicked();
    // The operator typed a digit, a point or a backspace into the price, or stepped it.
    void priceTyped();
    void batchClicked();
    void fastClicked();
    void orderClicked();
    void parkedClicked();
    void sortClicked();
    void cancelClicked();
    void fieldEntered(velmora::OrderPanelView::Field field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeField(const QString &objectName, QWidget *caption, QWidget *input,
                       QWidget *extra = nullptr);
    void updateCloseAllBox();

    QLabel *m_lblEnUserID;
    QComboBox *m_cmbUsergroup;
    QLineEdit *m_txtEnHeYueCode;
    QComboBox *m_cmbEnSale;
    QComboBox *m_cmbEnKaiPing;
    QPushButton *m_pnlEnPce;
    QLineEdit *m_EdtEnPrice;
    TFloatUpDown *m_uUDEnPrice;
    QLineEdit *m_edtEnNumber;
    TFloatUpDown *m_uUDNumber;
    QLabel *m_pnlVolume;
    QLabel *m_pnlEnTips;
    QCheckBox *m_chbEnBatch;
    QCheckBox *m_chbEnFast;
    QCheckBox *m_chbEnCloseAll;
    QPushButton *m_btnEnOrder;
    QPushButton *m_btnEnParked;
    QPushButton *m_btnEnSort;
    QPushButton *m_btnEnCancel;
    QHBoxLayout *m_strip;
    std::array<QWidget *, 6> m_fieldPanels{};
    std::array<int, 6> m_fieldOrder{0, 1, 2, 3, 4, 5};
};

} // namespace velmora
