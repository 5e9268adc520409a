/*
 * Group editor dialog with three tables: groups, the selected group's members, and active
 * accounts. All edits go to m_groups, a copy made in the constructor. Control runs through
 * selectGroup, which sets m_selected and refreshes the name, flags and buttons. It then calls
 * showMembers, which rebuilds the member table and calls focusMember to sync the ratio spin box.
 * m_filling is raised around programmatic widget changes, so slots fired by them return early
 * instead of writing back. m_adding makes onSaveGroup create a group rather than rename one, and
 * m_deleted records deleted names for deletedGroups.
 */
#include "records/ui/TfrmInvestorGrp.h"

#include "records/AccountDirectory.h"
#include "session/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// Column indices of m_viewGrpItem; they must match the header order given when that table is made.
enum MemberColumn { MemberAccount, MemberRatio, MemberRefer, MemberName };

// Builds a read-only table with whole-row, single selection and no row numbers. The account table
// widens this to extended selection afterwards.
QTableWidget *makeTable(const QString &objectName, const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()));
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Leaves out ItemIsEditable, so cells only change through the dialog's own code.
QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// With auto-default off, a focused button does not become the dialog's default, so Enter in the
// name field does not press it.
QPushButton *button(const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// m_groups is a copy of live, so nothing here touches the live groups until the caller takes
// groups().
TfrmInvestorGrp::TfrmInvestorGrp(const TEUserGroupMng &live, const AccountDirectory &accounts,
                                 Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_groups(live), m_accounts(accounts), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmInvestorGrp"));
    setWindowTitle(QStringLiteral("批量下单设置"));
    setModal(true);

    m_viewGroup = makeTable(QStringLiteral("viewGroup"), {QStringLiteral("组名称")});
    m_viewGrpItem = makeTable(QStringLiteral("viewGrpItem"),
                              {QStringLiteral("账户"), QStringLiteral("比率"),
                               QStringLiteral("参照"), QStringLiteral("投资者名称")});
    m_viewInvestor = makeTable(QStringLiteral("viewInvestor"),
                               {QStringLiteral("账户"), QStringLiteral("投资者名称")});
    m_viewInvestor->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_viewGrpItem->setColumnWidth(MemberAccount, 90);
    m_viewGrpItem->setColumnWidth(MemberRatio, 50);
    m_viewGrpItem->setColumnWidth(MemberRefer, 40);
    m_viewInvestor->setColumnWidth(0, 90);

    m_edtGroupName = new QLineEdit;
    m_edtGroupName->setObjectName(QStringLiteral("edtGroupName"));
    m_edtGroupName->setMaxLength(100);
    m_edtGroupName->setAccessibleName(QStringLiteral("组名称"));
    m_edtRate = new QSpinBox;
    m_edtRate->setObjectName(QStringLiteral("edtRate"));
    m_edtRate->setAccessibleName(QStringLiteral("比率"));
    // The minimum of 1 matches the ratio focusMember shows and the reset after the last member is
    // removed.
    m_edtRate->setRange(1, 32767);
    m_edtRate->setValue(1);
    m_chkDynamic = new QCheckBox(QStringLiteral("参照动态权益比率"));
    m_chkDynamic->setObjectName(QStringLiteral("chkDynamic"));
    m_chkStatic = new QCheckBox(QStringLiteral("参照静态权益比率"));
    m_chkStatic->setObjectName(QStringLiteral("chkStatic"));
    m_chkAvailable = new QCheckBox(QStringLiteral("参照可用资金"));
    m_chkAvailable->setObjectName(QStringLiteral("chkAvailable"));
    // Hidden, but selectGroup still sets its state from the group.
    m_chkAvailable->setVisible(false);

    m_btnAdd = button(QStringLiteral("btnAdd"), QStringLiteral("添加"));
    m_btnSave = button(QStringLiteral("btnSave"), QStringLiteral("保存"));
    m_btnDelete = button(QStringLiteral("btnDelete"), QStringLiteral("删除"));
    auto *btnAddMember = button(QStringLiteral("btnAddMember"), QStringLiteral("<< 添加"));
    auto *btnRemoveMember = button(QStringLiteral("btnRemoveMember"), QStringLiteral("移除 >>"));
    auto *btnRefer = button(QStringLiteral("btnRefer"), QStringLiteral("参照"));
    auto *btnUp = button(QStringLiteral("btnUp"), QStringLiteral("上移↑"));
    auto *btnDown = button(QStringLiteral("btnDown"), QStringLiteral("下移↓"));
    auto *btnOK = button(QStringLiteral("btnOK"), QStringLiteral("确定(&O)"));
    auto *btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"));

    // Left: groups and the group's name; middle: members and their settings; right: accounts.
    auto *groupBox = new QGroupBox(QStringLiteral("账户组"));
    auto *groupLayout = new QVBoxLayout(groupBox);
    groupLayout->addWidget(m_viewGroup);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("组名称")));
    nameRow->addWidget(m_edtGroupName);
    groupLayout->addLayout(nameRow);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(m_btnAdd);
    groupButtons->addWidget(m_btnSave);
    groupButtons->addWidget(m_btnDelete);
    groupLayout->addLayout(groupButtons);

    auto *memberBox = new QGroupBox(QStringLiteral("组内账户"));
    auto *memberLayout = new QVBoxLayout(memberBox);
    memberLayout->addWidget(m_viewGrpItem);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("比率")));
    rateRow->addWidget(m_edtRate);
    rateRow->addWidget(btnRefer);
    rateRow->addWidget(btnUp);
    rateRow->addWidget(btnDown);
    memberLayout->addLayout(rateRow);
    memberLayout->addWidget(m_chkDynamic);
    memberLayout->addWidget(m_chkStatic);
    memberLayout->addWidget(m_chkAvailable);

    auto *moveButtons = new QVBoxLayout;
    moveButtons->addStretch();
    moveButtons->addWidget(btnAddMember);
    moveButtons->addWidget(btnRemoveMember);
    moveButtons->addStretch();

    auto *investorBox = new QGroupBox(QStringLiteral("账户列表"));
    auto *investorLayout = new QVBoxLayout(investorBox);
    investorLayout->addWidget(m_viewInvestor);

    auto *body = new QHBoxLayout;
    body->addWidget(groupBox, 2);
    body->addWidget(memberBox, 4);
    body->addLayout(moveButtons);
    body->addWidget(investorBox, 3);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(bottom);
    resize(1040, 440);

    // The account list is filled once. An account that find does not know gets an empty name cell.
    for (const QString &account : m_accounts.activeAccounts()) {
        const int row = m_viewInvestor->rowCount();
        m_viewInvestor->insertRow(row);
        m_viewInvestor->setItem(row, 0, textItem(account));
        const auto facts = m_accounts.find(account);
        m_viewInvestor->setItem(row, 1, textItem(facts ? facts->investorName : QString()));
    }

    // Selection also changes while fillGroups and selectGroup rebuild the table; onGroupClicked
    // ignores those changes through m_filling.
    connect(m_viewGroup, &QTableWidget::itemSelectionChanged, this,
            &TfrmInvestorGrp::onGroupClicked);
    connect(m_btnAdd, &QPushButton::clicked, this, &TfrmInvestorGrp::onNewGroup);
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmInvestorGrp::onSaveGroup);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmInvestorGrp::onDeleteGroup);
    connect(btnAddMember, &QPushButton::clicked, this, &TfrmInvestorGrp::onAddMembers);
    connect(m_viewInvestor, &QTableWidget::cellDoubleClicked, this, &TfrmInvestorGrp::onAddMembers);
    connect(btnRemoveMember, &QPushButton::clicked, this, &TfrmInvestorGrp::onRemoveMember);
    connect(btnRefer, &QPushButton::clicked, this, &TfrmInvestorGrp::onSetRefer);
    connect(m_viewGrpItem, &QTableWidget::cellClicked, this, &TfrmInvestorGrp::onMemberClicked);
    // valueChanged also fires when focusMember sets the spin box. m_filling keeps that from
    // writing the shown ratio back.
    connect(m_edtRate, &QSpinBox::valueChanged, this, &TfrmInvestorGrp::onRatioChanged);
    connect(btnUp, &QPushButton::clicked, this, [this] { onMove(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { onMove(1); });
    // clicked is emitted only on user clicks, not on setChecked, so selectGroup and onMoneyRefer
    // can set the boxes without recursion.
    connect(m_chkDynamic, &QCheckBox::clicked, this, [this] { onMoneyRefer(true); });
    connect(m_chkStatic, &QCheckBox::clicked, this, [this] { onMoneyRefer(false); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Starts on the first group, or on no group when there are none.
    fillGroups();
    const QStringList names = m_groups.groupNames();
    selectGroup(names.isEmpty() ? QString() : names.first());
}

// A name deleted and then created again is left out, and a name deleted twice appears once.
QStringList TfrmInvestorGrp::deletedGroups() const
{
    QStringList gone;
    for (const QString &name : m_deleted) {
        if (!m_groups.GroupExists(name) && !gone.contains(name))
            gone.append(name);
    }
    return gone;
}

// Clearing the rows drops the selection, so callers follow with selectGroup.
void TfrmInvestorGrp::fillGroups()
{
    m_filling = true;
    m_viewGroup->setRowCount(0);
    for (const QString &name : m_groups.groupNames()) {
        const int row = m_viewGroup->rowCount();
        m_viewGroup->insertRow(row);
        m_viewGroup->setItem(row, 0, textItem(name));
    }
    m_filling = false;
}

// An unknown or empty name leaves no group selected. Selecting also leaves adding mode.
void TfrmInvestorGrp::selectGroup(const QString &name)
{
    m_filling = true;
    m_selected = m_groups.GroupExists(name) ? name : QString();
    m_adding = false;
    m_viewGroup->clearSelection();
    for (int row = 0; row < m_viewGroup->rowCount(); ++row) {
        if (m_viewGroup->item(row, 0)->text() == m_selected) {
            m_viewGroup->selectRow(row);
            m_viewGroup->setCurrentCell(row, 0);
        }
    }
    // With no group, the name is empty, the boxes are unchecked, and Save and Delete are disabled.
    const TUserGroupItem *group = m_groups.FindGroup(m_selected);
    m_edtGroupName->setText(group ? group->name : QString());
    m_chkDynamic->setChecked(group && group->moneyReferDynamic);
    m_chkStatic->setChecked(group && group->moneyReferStatic);
    m_chkAvailable->setChecked(group && group->moneyReferAvailable);
    const bool hasGroup = group != nullptr;
    m_btnAdd->setEnabled(true);
    m_btnSave->setEnabled(hasGroup);
    m_btnDelete->setEnabled(hasGroup);
    // Cleared before showMembers, which raises and clears the flag itself.
    m_filling = false;
    showMembers();
}

// Rebuilds all member rows from m_groups. The refer column is checked only for the group's refer
// account. Focus goes to focusAccount, or to the first row when none is given.
void TfrmInvestorGrp::showMembers(const QString &focusAccount)
{
    m_filling = true;
    m_viewGrpItem->setRowCount(0);
    if (const TUserGroupItem *group = m_groups.FindGroup(m_selected)) {
        for (const TUserGroupItem::Member &member : group->members) {
            const int row = m_viewGrpItem->rowCount();
            m_viewGrpItem->insertRow(row);
            m_viewGrpItem->setItem(row, MemberAccount, textItem(member.account));
            m_viewGrpItem->setItem(row, MemberRatio, textItem(QString::number(member.ratio)));
            auto *refer = new QTableWidgetItem;
            refer->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            refer->setCheckState(member.account == group->referAccount ? Qt::Checked
                                                                       : Qt::Unchecked);
            m_viewGrpItem->setItem(row, MemberRefer, refer);
            const auto facts = m_accounts.find(member.account);
            m_viewGrpItem->setItem(row, MemberName,
                                   textItem(facts ? facts->investorName : QString()));
        }
    }
    m_filling = false;
    if (!focusAccount.isEmpty())
        focusMember(focusAccount);
    else if (m_viewGrpItem->rowCount() > 0)
        focusMember(m_viewGrpItem->item(0, MemberAccount)->text());
}

// Empty when the member table has no current row.
QString TfrmInvestorGrp::focusedMember() const
{
    const int row = m_viewGrpItem->currentRow();
    if (row < 0 || row >= m_viewGrpItem->rowCount())
        return {};
    return m_viewGrpItem->item(row, MemberAccount)->text();
}

// Does nothing if the account has no row. A stored ratio below 1 is shown as 1, e.g. 0 shows as 1.
void TfrmInvestorGrp::focusMember(const QString &account)
{
    for (int row = 0; row < m_viewGrpItem->rowCount(); ++row) {
        if (m_viewGrpItem->item(row, MemberAccount)->text() == account) {
            m_viewGrpItem->setCurrentCell(row, MemberAccount);
            m_viewGrpItem->selectRow(row);
            m_filling = true;
            m_edtRate->setValue(std::max(1, m_groups.GetRatio(m_selected, account)));
            m_filling = false;
            return;
        }
    }
}

void TfrmInvestorGrp::onGroupClicked()
{
    if (m_filling)
        return;
    const QList<QTableWidgetItem *> items = m_viewGroup->selectedItems();
    if (!items.isEmpty())
        selectGroup(items.first()->text());
}

// Adding mode stays until selectGroup runs. Only Save stays enabled, so the typed name is saved as
// a new group.
void TfrmInvestorGrp::onNewGroup()
{
    m_adding = true;
    m_edtGroupName->clear();
    m_edtGroupName->setFocus();
    m_btnSave->setEnabled(true);
    m_btnAdd->setEnabled(false);
    m_btnDelete->setEnabled(false);
}

// The name is trimmed, so "  A " is saved as "A".
void TfrmInvestorGrp::onSaveGroup()
{
    const QString name = m_edtGroupName->text().trimmed();
    if (name.isEmpty()) {
        m_prompter.information(QStringLiteral("必须填入组名,请返回确认"));
        return;
    }
    // Saving a group under its own name changes nothing.
    if (!m_adding && name == m_selected) {
        selectGroup(name);
        return;
    }
    if (m_groups.GroupExists(name)) {
        m_prompter.information(QStringLiteral("相同的组名已存在,请返回确认"));
        return;
    }
    if (m_adding)
        m_groups.AddGroup(name);
    else if (!m_groups.RenameGroup(m_selected, name))
        return;
    fillGroups();
    selectGroup(name);
}

void TfrmInvestorGrp::onDeleteGroup()
{
    if (m_selected.isEmpty())
        return;
    // Recorded before deleting, so deletedGroups can report it.
    m_deleted.append(m_selected);
    m_groups.DeleteGroup(m_selected);
    m_edtGroupName->clear();
    fillGroups();
    const QStringList names = m_groups.groupNames();
    selectGroup(names.isEmpty() ? QString() : names.first());
}

// Adds the selected accounts with ratio 1 to the selected group, in table order because the rows
// are sorted. The last account added gets the focus.
void TfrmInvestorGrp::onAddMembers()
{
    if (m_selected.isEmpty())
        return;
    QList<int> rows;
    for (const QModelIndex &index : m_viewInvestor->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QString focus;
    for (int row : rows) {
        const QString account = m_viewInvestor->item(row, 0)->text();
        m_groups.AddMember(m_selected, account, 1);
        focus = account;
    }
    showMembers(focus);
}

// After removal, focus goes to the member now at the same row, or to the last one. With three
// members, removing row 2 leaves two, and min(2, 1) focuses the second.
void TfrmInvestorGrp::onRemoveMember()
{
    const QString account = focusedMember();
    if (account.isEmpty())
        return;
    const int row = m_viewGrpItem->currentRow();
    m_groups.RemoveMember(m_selected, account);
    const TUserGroupItem *group = m_groups.FindGroup(m_selected);
    QString next;
    if (group && !group->members.isEmpty())
        next = group->members[std::min<qsizetype>(row, group->members.size() - 1)].account;
    showMembers(next);
    // With no members left, nothing is focused, so the spin box is reset to 1 here.
    if (next.isEmpty()) {
        m_filling = true;
        m_edtRate->setValue(1);
        m_filling = false;
    }
}

void TfrmInvestorGrp::onSetRefer()
{
    const QString account = focusedMember();
    if (account.isEmpty())
        return;
    m_groups.SetRefer(m_selected, account);
    showMembers(account);
}

// A click in the refer column makes that member the refer account. A click in any other column
// only focuses the member and loads its ratio.
void TfrmInvestorGrp::onMemberClicked(int row, int column)
{
    if (row < 0 || row >= m_viewGrpItem->rowCount())
        return;
    const QString account = m_viewGrpItem->item(row, MemberAccount)->text();
    if (column == MemberRefer) {
        m_groups.SetRefer(m_selected, account);
        showMembers(account);
        return;
    }
    focusMember(account);
}

// Writes the spin box value to the focused member and updates only its ratio cell, without
// rebuilding the table.
void TfrmInvestorGrp::onRatioChanged(int ratio)
{
    if (m_filling)
        return;
    const QString account = focusedMember();
    if (account.isEmpty() || !m_groups.SetRatio(m_selected, account, ratio))
        return;
    const int row = m_viewGrpItem->currentRow();
    m_viewGrpItem->item(row, MemberRatio)->setText(QString::number(ratio));
}

// direction is -1 for up and +1 for down. The table is rebuilt only when MoveMember reports a
// move, and focus stays on the moved account.
void TfrmInvestorGrp::onMove(int direction)
{
    const QString account = focusedMember();
    if (account.isEmpty())
        return;
    if (m_groups.MoveMember(m_selected, account, direction))
        showMembers(account);
}

// The available flag is always passed as false. Example: with static checked, clicking dynamic
// unchecks static and stores dynamic true, static false. Unchecking the box leaves both false.
void TfrmInvestorGrp::onMoneyRefer(bool dynamicClicked)
{
    if (m_selected.isEmpty())
        return;
    // The two boxes exclude each other.
    if (dynamicClicked && m_chkDynamic->isChecked())
        m_chkStatic->setChecked(false);
    if (!dynamicClicked && m_chkStatic->isChecked())
        m_chkDynamic->setChecked(false);
    m_groups.SetMoneyRefer(m_selected, m_chkDynamic->isChecked(), false, m_chkStatic->isChecked());
}

} // namespace velmora
