/*
 * Builds a modal window of three tables (groups, the current group's members, and candidates
 * filtered by exchange) and hands every click, button and edit to a HeyueGroupEditor that holds
 * the working copy of the group lines. After each editor call the affected tables are refilled
 * from the editor's state, so the editor, not the widgets, decides what is selected and shown.
 * m_shownCandidates mirrors the candidate table row for row, so a row number maps back to an item.
 * Messages and delete questions go through m_inform and m_confirm, which are message boxes by
 * default.
 */
#include "market/ui/TfrmHeyueGroupSetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Read-only table that selects one whole row at a time and has one column per caption; it starts
// with no rows, and the fill code sizes it.
QTableWidget *makeTable(const QString &objectName, const QStringList &captions, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(captions.size()), parent);
    table->setObjectName(objectName);
    table->setHorizontalHeaderLabels(captions);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(22);
    return table;
}

QPushButton *makeButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Auto-default is off, so a button never becomes the dialog's default just by having focus,
    // and Enter does not press it.
    button->setAutoDefault(false);
    return button;
}

// Resizes the table to the item count, dropping surplus rows, and puts the code in column 0 and
// the name in column 1; setItem replaces any item already in that cell.
void fillItems(QTableWidget *table, const QList<TheyueItem> &items)
{
    table->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(items.at(row).code));
        table->setItem(row, 1, new QTableWidgetItem(items.at(row).name));
    }
}

} // namespace

TfrmHeyueGroupSetting::TfrmHeyueGroupSetting(const QStringList &groupLines,
                                             const QList<TheyueItem> &candidates, QWidget *parent)
    : QDialog(parent), m_editor(groupLines, candidates)
{
    setObjectName(QStringLiteral("TfrmHeyueGroupSetting"));
    setWindowTitle(QStringLiteral("自选合约组设置"));
    setModal(true);
    // Default prompts; setPrompts can replace either one, for example so that tests open nothing
    // modal.
    m_inform = [](QWidget *owner, const QString &text) {
        QMessageBox::information(owner, QStringLiteral("信息提示"), text);
    };
    m_confirm = [](QWidget *owner, const QString &text) {
        return QMessageBox::question(owner, QStringLiteral("信息提示"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    buildLayout();

    // As the window opens: every candidate, every group, the first one selected.
    m_exchange->setCurrentText(HeyueGroupEditor::kAllExchanges);
    // Called directly as well, so the candidates are filled whether or not setCurrentText emitted
    // currentTextChanged.
    showCandidates();
    showGroups();
    // showGroups picks its row with m_groups' signals blocked, so groupChosen hasn't run yet: the
    // name field is empty, and Save stays off until the user picks or adds a group.
    m_save->setEnabled(false);
}

// An empty function leaves the current prompt in place, so each prompt can be replaced on its own.
void TfrmHeyueGroupSetting::setPrompts(Inform inform, Confirm confirm)
{
    if (inform)
        m_inform = std::move(inform);
    if (confirm)
        m_confirm = std::move(confirm);
}

// The window lives on the stack; groupLines is overwritten only after OK, so Cancel or closing the
// window leaves the caller's list as it was.
bool TfrmHeyueGroupSetting::Edit(QWidget *parent, QStringList &groupLines,
                                 const QList<TheyueItem> &candidates)
{
    TfrmHeyueGroupSetting window(groupLines, candidates, parent);
    if (window.exec() != QDialog::Accepted)
        return false;
    groupLines = window.groupLines();
    return true;
}

void TfrmHeyueGroupSetting::buildLayout()
{
    // Groups, with the name edit and its buttons.
    auto *groupBox = new QGroupBox(QStringLiteral("所有合约组"), this);
    m_groups =
        makeTable(QStringLiteral("cxgrdtblvwGroup"), {QStringLiteral("合约组名称")}, groupBox);
    m_name = new QLineEdit(groupBox);
    m_name->setObjectName(QStringLiteral("cxtxtdtName"));
    m_name->setMaxLength(100);
    auto *add = makeButton(QStringLiteral("btnAddGroup"), QStringLiteral("添加"), groupBox);
    m_save = makeButton(QStringLiteral("btnSaveGroup"), QStringLiteral("保存"), groupBox);
    auto *remove = makeButton(QStringLiteral("btnDeleteGroup"), QStringLiteral("删除"), groupBox);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("合约组名"), groupBox));
    nameRow->addWidget(m_name);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(add);
    groupButtons->addWidget(m_save);
    groupButtons->addWidget(remove);
    auto *groupLayout = new QVBoxLayout(groupBox);
    groupLayout->addWidget(m_groups);
    groupLayout->addLayout(nameRow);
    groupLayout->addLayout(groupButtons);

    // Members of the selected group.
    auto *memberBox = new QGroupBox(QStringLiteral("合约组现有合约"), this);
    m_members = makeTable(QStringLiteral("cxgrdtblvwSelectGroupItems"),
                          {QStringLiteral("代 码"), QStringLiteral("名 称")}, memberBox);
    auto *up = makeButton(QStringLiteral("btnMoveUp"), QStringLiteral("上移↑ "), memberBox);
    auto *down = makeButton(QStringLiteral("btnMoveDown"), QStringLiteral("下移↓ "), memberBox);
    auto *moveRow = new QHBoxLayout;
    moveRow->addWidget(up);
    moveRow->addWidget(down);
    auto *memberLayout = new QVBoxLayout(memberBox);
    memberLayout->addWidget(m_members);
    memberLayout->addLayout(moveRow);

    auto *addMember = makeButton(QStringLiteral("btnAddMember"), QStringLiteral("<< 添加"), this);
    auto *removeMember =
        makeButton(QStringLiteral("btnRemoveMember"), QStringLiteral("移除 >>"), this);
    auto *transfer = new QVBoxLayout;
    transfer->addStretch();
    transfer->addWidget(addMember);
    transfer->addWidget(removeMember);
    transfer->addStretch();

    // Candidates, with the exchange filter and the quick add.
    auto *candidateBox = new QGroupBox(QStringLiteral("交易所所有合约"), this);
    m_exchange = new QComboBox(candidateBox);
    m_exchange->setObjectName(QStringLiteral("ComboxJiaoYishuo"));
    m_exchange->addItems({QStringLiteral("上期所"), QStringLiteral("大商所"),
                          QStringLiteral("郑商所"), QStringLiteral("中金所"),
                          HeyueGroupEditor::kAllExchanges});
    m_candidates = makeTable(QStringLiteral("cxGridHeYueAllTableView"),
                             {QStringLiteral("代 码"), QStringLiteral("名 称")}, candidateBox);
    m_code = new QLineEdit(candidateBox);
    m_code->setObjectName(QStringLiteral("cxtxtdtEnHeYueCode"));
    m_code->setMaxLength(20);
    auto *quick =
        makeButton(QStringLiteral("btnQuickAdd"), QStringLiteral("快速添加"), candidateBox);
    auto *quickRow = new QHBoxLayout;
    quickRow->addWidget(m_code);
    quickRow->addWidget(quick);
    auto *candidateLayout = new QVBoxLayout(candidateBox);
    candidateLayout->addWidget(m_exchange);
    candidateLayout->addWidget(m_candidates);
    candidateLayout->addLayout(quickRow);

    auto *ok = makeButton(QStringLiteral("btnOk"), QStringLiteral("确定(&O)"), this);
    auto *cancel = makeButton(QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    auto *columns = new QHBoxLayout;
    columns->addWidget(groupBox, 3);
    columns->addWidget(memberBox, 4);
    columns->addLayout(transfer);
    columns->addWidget(candidateBox, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    resize(860, 480);

    // Only the new current row is used; a negative row is ignored by groupChosen.
    connect(m_groups, &QTableWidget::currentCellChanged, this,
            [this](int row) { groupChosen(row); });
    // cellClicked arrives on release, after the press has already moved the current cell. A mouse
    // click therefore ends with SelectGroup(row, true) even on a newly chosen row, while keyboard
    // moves only reach groupChosen's SelectGroup(row, false).
    connect(m_groups, &QTableWidget::cellClicked, this, [this](int row) {
        m_editor.SelectGroup(row, true); // a click means "rename this one"
    });
    connect(add, &QPushButton::clicked, this, &TfrmHeyueGroupSetting::addGroup);
    connect(m_save, &QPushButton::clicked, this, &TfrmHeyueGroupSetting::saveGroup);
    connect(remove, &QPushButton::clicked, this, &TfrmHeyueGroupSetting::deleteGroup);
    // Every change of exchange refills the candidate table and m_shownCandidates together.
    connect(m_exchange, &QComboBox::currentTextChanged, this,
            &TfrmHeyueGroupSetting::showCandidates);
    connect(addMember, &QPushButton::clicked, this, &TfrmHeyueGroupSetting::addMember);
    // A double-click has already made the clicked row current, and addMember reads that row.
    connect(m_candidates, &QTableWidget::cellDoubleClicked, this,
            &TfrmHeyueGroupSetting::addMember);
    connect(quick, &QPushButton::clicked, this, &TfrmHeyueGroupSetting::quickAdd);
    connect(m_code, &QLineEdit::returnPressed, this, &TfrmHeyueGroupSetting::quickAdd);
    connect(removeMember, &QPushButton::clicked, this, &TfrmHeyueGroupSetting::removeMember);
    connect(m_members, &QTableWidget::cellDoubleClicked, this,
            &TfrmHeyueGroupSetting::removeMember);
    // Up and down share moveMember; the editor gets the offset and reports where the member lands.
    connect(up, &QPushButton::clicked, this, [this] { moveMember(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveMember(+1); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilt with signals blocked, so setCurrentCell doesn't reach groupChosen, which would overwrite
// the name field and enable Save; the members are refilled directly to follow the editor's
// selection.
void TfrmHeyueGroupSetting::showGroups()
{
    const QSignalBlocker blocker(m_groups);
    const QList<THeyueList> &groups = m_editor.groups();
    m_groups->setRowCount(int(groups.size()));
    for (int row = 0; row < groups.size(); ++row)
        m_groups->setItem(row, 0, new QTableWidgetItem(groups.at(row).name()));
    m_groups->setCurrentCell(m_editor.selectedGroup(), 0);
    showMembers();
}

// No current group gives an empty member table. A focusRow that is not negative moves the current
// cell there after the refill.
void TfrmHeyueGroupSetting::showMembers(int focusRow)
{
    const THeyueList *group = m_editor.currentGroup();
    fillItems(m_members, group ? group->items() : QList<TheyueItem>());
    if (focusRow >= 0)
        m_members->setCurrentCell(focusRow, 0);
}

void TfrmHeyueGroupSetting::showCandidates()
{
    // Cached in the table's row order; addMember and double-clicks map the current row back to an
    // item through this list.
    m_shownCandidates = m_editor.FilteredCandidates(m_exchange->currentText());
    fillItems(m_candidates, m_shownCandidates);
}

void TfrmHeyueGroupSetting::groupChosen(int row)
{
    // A negative row means there is no current cell, and nothing changes.
    if (row < 0)
        return;
    m_editor.SelectGroup(row, false);
    showMembers();
    if (const THeyueList *group = m_editor.currentGroup())
        m_name->setText(group->name());
    // Save stays enabled after a group is picked, so the name shown in m_name can be edited and
    // sent to SaveGroup.
    m_save->setEnabled(true);
}

void TfrmHeyueGroupSetting::addGroup()
{
    // After BeginAdd, Save sends the emptied name field, once the user fills it, to the editor.
    m_editor.BeginAdd();
    m_save->setEnabled(true);
    m_name->clear();
    m_name->setFocus();
}

void TfrmHeyueGroupSetting::saveGroup()
{
    const QString message = m_editor.SaveGroup(m_name->text());
    // A non-empty message is a refusal: it is shown, and the name field and the Save button stay
    // as they are so the user can correct the name.
    if (!message.isEmpty()) {
        m_inform(this, message);
        return;
    }
    // On success the group table is rebuilt from the editor and Save is off until the next pick or
    // add.
    showGroups();
    m_name->clear();
    m_save->setEnabled(false);
}

void TfrmHeyueGroupSetting::deleteGroup()
{
    const QList<QTableWidgetSelectionRange> ranges = m_groups->selectedRanges();
    // Acts only when exactly one row is selected; any other selection leaves the groups as they
    // are.
    if (ranges.size() != 1 || ranges.first().rowCount() != 1)
        return;
    const int row = ranges.first().topRow();
    // CanDelete is checked first, so the user isn't asked about a group the editor won't delete;
    // the question text comes from the editor.
    if (!m_editor.CanDelete(row) || !m_confirm(this, m_editor.DeleteQuestion(row)))
        return;
    m_editor.DeleteGroup(row);
    showGroups();
    m_name->clear();
}

void TfrmHeyueGroupSetting::applyAddResult(const HeyueGroupEditor::AddResult &result)
{
    // Shared by both ways of adding a member: a message is shown and the members stay as drawn;
    // otherwise the table is refilled with focus on result.row.
    if (!result.message.isEmpty()) {
        m_inform(this, result.message);
        return;
    }
    showMembers(result.row);
}

void TfrmHeyueGroupSetting::addMember()
{
    const int row = m_candidates->currentRow();
    TheyueItem candidate;
    // With no valid current candidate row, a default TheyueItem is passed, and the editor's result
    // decides what is shown.
    if (row >= 0 && row < m_shownCandidates.size())
        candidate = m_shownCandidates.at(row);
    applyAddResult(m_editor.AddMember(candidate));
}

void TfrmHeyueGroupSetting::quickAdd()
{
    applyAddResult(m_editor.QuickAdd(m_code->text()));
}

void TfrmHeyueGroupSetting::removeMember()
{
    // Removes by the code in column 0; with no current row the item is null and nothing happens.
    const QTableWidgetItem *item = m_members->item(m_members->currentRow(), 0);
    if (!item)
        return;
    m_editor.RemoveMember(item->text());
    showMembers();
}

void TfrmHeyueGroupSetting::moveMember(int delta)
{
    const int row = m_members->currentRow();
    if (row < 0)
        return;
    // The row that MoveMember returns becomes the focused row after the refill, so repeated clicks
    // keep moving the same member.
    showMembers(m_editor.MoveMember(row, delta));
}

} // namespace velmora
