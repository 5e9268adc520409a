#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;

namespace velmora {

struct CThostFtdcTradingAccountField;
class TEleAccountMoney;

// "期货资金账户详情": the fund arithmetic of one account, from previous balance down to the
// withdrawable funds, each amount right-aligned in the detail format. Stays on top; one
// window serves every request and lives as long as the funds store.
class TfrmMoneyCallShow : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMoneyCallShow(QWidget *parent = nullptr);

    // Shows the account's record: caption, every value, then raises the window.
    void showDetails(const QString &account, const CThostFtdcTradingAccountField &record);

    const QString &account() const { return m_account; }
    // The value texts from the top, in caption order (for tests).
    QStringList valueTexts() const;

    // Lets the funds store open this window when a requested detail arrives; the window is
    // made on first use and deleted with the store.
    static void bindTo(TEleAccountMoney &store);

private:
    QString m_account;
    QList<QLabel *> m_values;
};

} // namespace velmora
