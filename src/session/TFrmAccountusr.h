#pragma once

#include "session/AccountListEditor.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

class Prompter;
class SessionContext;

// The account list editor "账户登录管理", opened from the login window's "账号设定(&A)".
// Works on a copy; "确定(&O)" replaces the session's list, saves "velmora.dat" and rebuilds
// the market address list.
class TFrmAccountusr : public QDialog
{
    Q_OBJECT

public:
    TFrmAccountusr(SessionContext &context, Prompter &prompter, QWidget *parent = nullptr);
    ~TFrmAccountusr() override;

    AccountListEditor &editor() { return *m_editor; }

    // Selects the rows of the given accounts in a grid (tests and keyboard users alike).
    void selectAll(const QStringList &accountIds);
    void selectActive(const QStringList &accountIds);

    void save();
    void removeFocused();
    void addSelected();
    void removeSelected();
    void confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillSections();
    void fillGroups();
    void refreshGrids();
    void loadRow(int row);
    static QStringList selectedIds(const QTableWidget *grid);
    static void select(QTableWidget *grid, const QStringList &accountIds);

    SessionContext &m_context;
    Prompter &m_prompter;
    std::unique_ptr<AccountListEditor> m_editor;

    QTableWidget *m_activeGrid = nullptr;
    QTableWidget *m_allGrid = nullptr;
    QLineEdit *m_accountEdit = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    QComboBox *m_sectionBox = nullptr;
    QComboBox *m_groupBox = nullptr;
};

} // namespace velmora
