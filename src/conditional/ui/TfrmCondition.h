#pragma once

#include "conditional/ConditionEntryPlan.h"

#include <QDialog>
#include <QTime>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace velmora {

class Prompter;

// The window "条件预埋单设置": turns the order prepared in an order panel into local entries or
// one server order. Holds the controls; ConditionEntryPlan decides.
class TfrmCondition : public QDialog
{
    Q_OBJECT

public:
    struct Opening
    {
        ConditionEntryPlan::Target target;
        int volume = 1;
        double priceStep = 1.0;
        int decimals = 0;
        double minPrice = 0.0;
        double maxPrice = 1e9;
        QTime now; // the exchange clock now; the time edit starts 10 minutes later
    };

    TfrmCondition(ConditionEntryPlan plan, Opening opening, Prompter *prompter,
                  QWidget *parent = nullptr);

    ConditionEntryPlan::Form readForm() const;

private:
    void FormShow();
    void DestinationChanged();
    void PriceChanged();
    void UpdateOptions();
    void btnOKClick();

    ConditionEntryPlan m_plan;
    Opening m_opening;
    Prompter *m_prompter;

    QLabel *m_lblShowInfo;
    QComboBox *m_cmbOrderStyle;
    QComboBox *m_cmbPrice;
    QSpinBox *m_SedtOverpricePoint;
    QSpinBox *m_SedtVolume;
    QGroupBox *m_conditionGroup;
    QRadioButton *m_RdoCondiction;
    QComboBox *m_cmbPriceType;
    QSpinBox *m_SedtPoint;
    QComboBox *m_cmbCondition;
    QDoubleSpinBox *m_edtPrice;
    QRadioButton *m_RdoTrade;
    QRadioButton *m_RdoTime;
    QTimeEdit *m_tmdTime;
    QRadioButton *m_RdoParked;
    QWidget *m_optionsBox;
    QCheckBox *m_chkIf;
    QSpinBox *m_SedtTime;
    QCheckBox *m_chkRelease;
    QCheckBox *m_chkDifference;
    QSpinBox *m_SedtBit;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
};

} // namespace velmora
