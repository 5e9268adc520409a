#pragma once

#include "panels/FastOrderRules.h"
#include "panels/OrderPanelView.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace velmora {

class TFloatUpDown;

// The fast order window "下单板": the order panel's fields stacked vertically in large
// fonts, with the hedge boxes, the maximum volume and a market box of limit and best prices.
// It holds the controls, their colours, the lock flag and the proportion menu, and reports
// what the operator does; the logic is actBussFastOrder's.
class TfrmJSDOrder : public QWidget, public OrderPanelView
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 316;
    static constexpr int ClientHeight = 381;

    explicit TfrmJSDOrder(QWidget *parent = nullptr);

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
    QString hedgeCode() const override;
    void setHedgeCode(const QString &code) override;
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
    void setPriceLimits(double increment, double min, double max) override;
    void showQuote(const QuotePanelLink::FastOrderQuote &quote) override;

    void setFast(bool fast);
    // --- Lock flag: while set the window is neither floated nor docked back ---
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);
    // Docked: the float and lock buttons show; floating: they are hidden.
    void setFloatButtonsShown(bool shown);
    // Fast mode lock: false disables the choice controls and makes the edits read-only.
    void setFieldsEnabled(bool enabled);
    void setMaxVolume(int volume);
    // The top of the action strip, and the top plus its height.
    int actionStripTop() const;
    int actionStripBottom() const;

    // --- Keyboard navigation ---
    FastOrderRules::Control focusedControl() const;
    QWidget *control(FastOrderRules::Control control) const;
    // RbSale when selected, else RbBuy.
    FastOrderRules::Control directionButton() const;
    // RbClose when selected, else RbCloseToday when selected, else RbOpen.
    FastOrderRules::Control offsetButton() const;

    // --- Controls, by their names ---
    QCheckBox *chbJSDBatch() const { return m_chbJSDBatch; }
    QCheckBox *chbJSDFast() const { return m_chbJSDFast; }
    QToolButton *btnLock() const { return m_btnLock; }
    QToolButton *btnUnlock() const { return m_btnUnlock; }
    QToolButton *btnJSDFloat() const { return m_btnJSDFloat; }
    QLabel *lblInvestor() const { return m_lblInvestor; }
    QComboBox *cmbUsergroup() const { return m_cmbUsergroup; }
    QLineEdit *edtJSDInstrument() const { return m_edtJSDInstrument; }
    QCheckBox *chKAgiotage() const { return m_chKAgiotage; }
    QCheckBox *chKHedge() const { return m_chKHedge; }
    QRadioButton *RbBuy() const { return m_RbBuy; }
    QRadioButton *RbSale() const { return m_RbSale; }
    QRadioButton *RbOpen() const { return m_RbOpen; }
    QRadioButton *RbCloseToday() const { return m_RbCloseToday; }
    QRadioButton *RbClose() const { return m_RbClose; }
    QCheckBox *chbEnCloseAll() const { return m_chbEnCloseAll; }
    QLineEdit *EdtJSDNumber() const { return m_EdtJSDNumber; }
    TFloatUpDown *udJSDNumber() const { return m_udJSDNumber; }
    QPushButton *pnlJSDPriceCtrl() const { return m_pnlJSDPriceCtrl; }
    QLineEdit *EdtJSDPrice() const { return m_EdtJSDPrice; }
    TFloatUpDown *UDJSDPrice() const { return m_UDJSDPrice; }
    QLabel *lblMaxNumber() const { return m_lblMaxNumber; }
    QLabel *lblHighStop() const { return m_lblHighStop; }
    QLabel *LblSalePrice() const { return m_LblSalePrice; }
    QLabel *lblSaleNumber() const { return m_lblSaleNumber; }
    QLabel *lblBuyPrice() const { return m_lblBuyPrice; }
    QLabel *lblBuyNumber() const { return m_lblBuyNumber; }
    QLabel *lblLowStop() const { return m_lblLowStop; }
    QWidget *pnlJSDControl() const { return m_pnlJSDControl; }
    QPushButton *btnJSDOrder() const { return m_btnJSDOrder; }
    QPushButton *btnJSDCancel() const { return m_btnJSDCancel; }
    QPushButton *btnJSDParked() const { return m_btnJSDParked; }
    QMenu *pmProportion() const { return m_pmProportion; }

signals:
    void instrumentEdited();
    void directionClicked();
    void offsetClicked();
    void priceModeClicked();
    // The operator typed a digit, a point or a backspace into the price, or stepped it.
    void priceTyped();
    void batchClicked();
    void fastClicked();
    void accountChanged();
    void orderClicked();
    void cancelClicked();
    void parkedClicked();
    void floatClicked();
    // A field the maximum volume depends on was written (instrument, direction, offset,
    // price, volume, hedge).
    void fieldsWritten();
    void fieldEntered(velmora::OrderPanelView::Field field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintChoices();
    void takeMarketPrice(QLabel *label);
    void takeProportion(const QString &item);
    static void setRadio(QButtonGroup *group, QRadioButton *button);

    QWidget *m_pnlJSDOffSet;
    QCheckBox *m_chbJSDBatch;
    QCheckBox *m_chbJSDFast;
    QToolButton *m_btnLock;
    QToolButton *m_btnUnlock;
    QToolButton *m_btnJSDFloat;
    QLabel *m_lblInvestor;
    QComboBox *m_cmbUsergroup;
    QLineEdit *m_edtJSDInstrument;
    QCheckBox *m_chKAgiotage;
    QCheckBox *m_chKHedge;
    QRadioButton *m_RbBuy;
    QRadioButton *m_RbSale;
    QButtonGroup *m_direction;
    QRadioButton *m_RbOpen;
    QRadioButton *m_RbCloseToday;
    QRadioButton *m_RbClose;
    QButtonGroup *m_offset;
    QCheckBox *m_chbEnCloseAll;
    QLineEdit *m_EdtJSDNumber;
    TFloatUpDown *m_udJSDNumber;
    QPushButton *m_pnlJSDPriceCtrl;
    QLineEdit *m_EdtJSDPrice;
    TFloatUpDown *m_UDJSDPrice;
    QLabel *m_lblMaxNumber;
    QLabel *m_lblHighStop;
    QLabel *m_LblSalePrice;
    QLabel *m_lblSaleNumber;
    QLabel *m_lblBuyPrice;
    QLabel *m_lblBuyNumber;
    QLabel *m_lblLowStop;
    QWidget *m_pnlJSDControl;
    QPushButton *m_btnJSDOrder;
    QPushButton *m_btnJSDCancel;
    QPushButton *m_btnJSDParked;
    QMenu *m_pmProportion;
    bool m_locked = false;
    bool m_floatButtonsShown = true;
};

} // namespace velmora
