#pragma once

#include "records/TEUserGroupMng.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace velmora {

class AccountDirectory;
class Prompter;

// "批量下单设置": the account group editor. Works on a copy of the live groups; the caller
// takes groups() when the window closes with OK (and then drops the per-group default volumes
// of deletedGroups()), and keeps the live groups untouched on cancel.
class TfrmInvestorGrp : public QDialog
{
    Q_OBJECT

public:
    TfrmInvestorGrp(const TEUserGroupMng &live, const AccountDirectory &accounts,
                    Prompter &prompter, QWidget *parent = nullptr);

    const TEUserGroupMng &groups() const { return m_groups; }
    // Groups deleted in this session that do not exist any more in groups().
    QStringList deletedGroups() const;

    QString selectedGroup() const { return m_selected; }

private:
    void fillGroups();
    void selectGroup(const QString &name);
    void showMembers(const QString &focusAccount = QString());
    QString focusedMember() const;
    void focusMember(const QString &account);

    void onGroupClicked();
    void onNewGroup();
    void onSaveGroup();
    void onDeleteGroup();
    void onAddMembers();
    void onRemoveMember();
    void onSetRefer();
    void onMemberClicked(int row, int column);
    void onRatioChanged(int ratio);
    void onMove(int direction);
    void onMoneyRefer(bool dynamicClicked);

    TEUserGroupMng m_groups;
    const AccountDirectory &m_accounts;
    Prompter &m_prompter;
    QString m_selected;
    bool m_adding = false;
    bool m_filling = false;
    QStringList m_deleted;

    QTableWidget *m_viewGroup;
    QTableWidget *m_viewGrpItem;
    QTableWidget *m_viewInvestor;
    QLineEdit *m_edtGroupName;
    QSpinBox *m_edtRate;
    QCheckBox *m_chkDynamic;
    QCheckBox *m_chkStatic;
    QCheckBox *m_chkAvailable;
    QPushButton *m_btnAdd;
    QPushButton *m_btnSave;
    QPushButton *m_btnDelete;
};

} // namespace velmora
