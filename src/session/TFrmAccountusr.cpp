/*
 * Shows a dialog for editing the account list on copies held by an AccountListEditor, which does
 * the validation and bookkeeping. The all-accounts grid lists every account in the editor, and the
 * active grid lists the editor's active ids. Each edit goes through the editor and then
 * refreshGrids redraws both grids from it. Clicking a row in the all grid loads it into the form;
 * Save sends the form to the editor. confirm is the only step that touches the session: it
 * replaces the session's list, saves it and rebuilds the markets.
 */
#include "session/TFrmAccountusr.h"

#include "session/Prompter.h"
#include "session/SessionContext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// These are the column indexes of both grids; ColumnCount sets how many columns makeGrid creates.
enum Column { ColumnAccount, ColumnPassword, ColumnServer, ColumnCount };

QTableWidget *makeGrid(const QString &objectName, QWidget *parent)
{
    // The grid starts with no rows; refreshGrids sets the row count each time it redraws.
    auto *grid = new QTableWidget(0, ColumnCount, parent);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("账户"), QStringLiteral("账号密码"), QStringLiteral("服务器")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells cannot be edited in place, so every change to an account has to go through the form
    // and the editor.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumWidth(300);
    return grid;
}

void fillRow(QTableWidget *grid, int row, const TAccount &account)
{
    grid->setItem(row, ColumnAccount, new QTableWidgetItem(account.accountId()));
    grid->setItem(row, ColumnPassword,
                  new QTableWidgetItem(QString(account.password().size(), QLatin1Char('*'))));
    grid->setItem(row, ColumnServer, new QTableWidgetItem(AccountListEditor::serverText(account)));
}

QPushButton *makeAccountButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Turning off auto-default means Enter never clicks a button by accident; in the fields, Enter
    // is handled by eventFilter instead.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFrmAccountusr::TFrmAccountusr(SessionContext &context, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_context(context), m_prompter(prompter),
      m_editor(std::make_unique<AccountListEditor>(context.accounts(), context.addressBook(),
                                                   context.addressType(), prompter))
{
    setObjectName(QStringLiteral("FrmAccountusr"));
    setWindowTitle(QStringLiteral("账户登录管理"));

    m_activeGrid = makeGrid(QStringLiteral("gridActive"), this);
    m_allGrid = makeGrid(QStringLiteral("gridAll"), this);

    auto *activeBox = new QGroupBox(QStringLiteral("当前登录账号列表"), this);
    (new QVBoxLayout(activeBox))->addWidget(m_activeGrid);
    auto *allBox = new QGroupBox(QStringLiteral("所有账号列表"), this);
    (new QVBoxLayout(allBox))->addWidget(m_allGrid);

    auto *addButton = makeAccountButton(QStringLiteral("<< 添加"), QStringLiteral("btnAdd"), this);
    auto *removeButton =
        makeAccountButton(QStringLiteral("移除 >>"), QStringLiteral("btnRemove"), this);
    auto *moveButtons = new QVBoxLayout;
    moveButtons->addStretch(1);
    moveButtons->addWidget(addButton);
    moveButtons->addWidget(removeButton);
    moveButtons->addStretch(1);

    auto *grids = new QHBoxLayout;
    grids->addWidget(activeBox, 1);
    grids->addLayout(moveButtons);
    grids->addWidget(allBox, 1);

    m_accountEdit = new QLineEdit(this);
    m_accountEdit->setObjectName(QStringLiteral("edtAccount"));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("edtPassword"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_sectionBox = new QComboBox(this);
    m_sectionBox->setObjectName(QStringLiteral("cbBroker"));
    m_groupBox = new QComboBox(this);
    m_groupBox->setObjectName(QStringLiteral("cbServer"));

    auto *fields = new QGroupBox(QStringLiteral("账户信息"), this);
    auto *form = new QFormLayout(fields);
    form->addRow(QStringLiteral("账户"), m_accountEdit);
    form->addRow(QStringLiteral("密码"), m_passwordEdit);
    form->addRow(QStringLiteral("经纪公司代码"), m_sectionBox);
    form->addRow(QStringLiteral("服务器"), m_groupBox);

    auto *saveButton =
        makeAccountButton(QStringLiteral("提交(&S)"), QStringLiteral("btnSave"), this);
    auto *deleteButton =
        makeAccountButton(QStringLiteral("删除(&D)"), QStringLiteral("btnDelete"), this);
    auto *okButton = makeAccountButton(QStringLiteral("确定(&O)"), QStringLiteral("btnOk"), this);
    auto *cancelButton =
        makeAccountButton(QStringLiteral("取消(&C)"), QStringLiteral("btnCancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addWidget(fields);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &TFrmAccountusr::addSelected);
    connect(removeButton, &QPushButton::clicked, this, &TFrmAccountusr::removeSelected);
    connect(saveButton, &QPushButton::clicked, this, &TFrmAccountusr::save);
    connect(deleteButton, &QPushButton::clicked, this, &TFrmAccountusr::removeFocused);
    connect(okButton, &QPushButton::clicked, this, &TFrmAccountusr::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // A single click loads the row into the form, and a double click moves the account into the
    // active grid.
    connect(m_allGrid, &QTableWidget::cellClicked, this, [this](int row) { loadRow(row); });
    connect(m_allGrid, &QTableWidget::cellDoubleClicked, this, [this] { addSelected(); });
    connect(m_activeGrid, &QTableWidget::cellDoubleClicked, this, [this] { removeSelected(); });
    // Each section has its own groups, so the server list is refilled whenever the section
    // changes.
    connect(m_sectionBox, &QComboBox::currentIndexChanged, this, [this] { fillGroups(); });

    // The same filter is installed on all four form fields so that Enter moves focus through them
    // in order.
    for (QWidget *field :
         {static_cast<QWidget *>(m_accountEdit), static_cast<QWidget *>(m_passwordEdit),
          static_cast<QWidget *>(m_sectionBox), static_cast<QWidget *>(m_groupBox)})
        field->installEventFilter(this);

    // Sections must be filled before the grids; fillSections fills the groups for the first
    // section as well.
    fillSections();
    refreshGrids();
    resize(860, 520);
    m_accountEdit->setFocus();
}

TFrmAccountusr::~TFrmAccountusr() = default;

bool TFrmAccountusr::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves focus to the next child and is consumed; any other key goes on to QDialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmAccountusr::fillSections()
{
    m_sectionBox->clear();
    m_sectionBox->addItems(m_editor->sectionNames());
    if (m_sectionBox->count() > 0)
        m_sectionBox->setCurrentIndex(0);
    // Called explicitly so the groups are filled even when refilling the sections signals no index
    // change.
    fillGroups();
}

void TFrmAccountusr::fillGroups()
{
    m_groupBox->clear();
    m_groupBox->addItems(m_editor->groupNames(m_sectionBox->currentText()));
    if (m_groupBox->count() > 0)
        m_groupBox->setCurrentIndex(0);
}

void TFrmAccountusr::refreshGrids()
{
    const QList<TAccount> &accounts = m_editor->accounts();
    // Setting the row count first makes sure rows left over from a longer list are removed.
    m_allGrid->setRowCount(int(accounts.size()));
    for (int row = 0; row < accounts.size(); ++row)
        fillRow(m_allGrid, row, accounts.at(row));
    const QStringList &active = m_editor->activeIds();
    m_activeGrid->setRowCount(int(active.size()));
    for (int row = 0; row < active.size(); ++row) {
        // An active id with no matching account leaves its row without items; selectedIds and
        // select both skip such rows.
        if (const TAccount *account = m_editor->account(active.at(row)))
            fillRow(m_activeGrid, row, *account);
    }
}

void TFrmAccountusr::loadRow(int row)
{
    // A row can have no item, so the null check comes before the lookup.
    const QTableWidgetItem *item = m_allGrid->item(row, ColumnAccount);
    const TAccount *account = item ? m_editor->account(item->text()) : nullptr;
    if (!account)
        return;
    m_accountEdit->setText(account->accountId());
    m_passwordEdit->setText(account->password());
    // findText returns -1 for a section that is no longer in the box, which leaves the box with
    // nothing selected. fillGroups then works from an empty section name.
    m_sectionBox->setCurrentIndex(m_sectionBox->findText(account->sectionName()));
    fillGroups();
    m_groupBox->setCurrentIndex(m_groupBox->findText(account->addressGroup()));
}

void TFrmAccountusr::save()
{
    using Result = AccountListEditor::SaveResult;
    // The editor checks the four values itself and reports, through its result, which one is
    // missing, or whether the save was cancelled, updated or added.
    const Result result = m_editor->save(m_accountEdit->text(), m_passwordEdit->text(),
                                         m_sectionBox->currentText(), m_groupBox->currentText());
    // For a missing value, focus goes to that field and the form is kept. After an update or add,
    // the grids are redrawn and the id and password are cleared, while the section and server stay
    // for the next entry.
    switch (result) {
    case Result::MissingId:
        m_accountEdit->setFocus();
        return;
    case Result::MissingPassword:
        m_passwordEdit->setFocus();
        return;
    case Result::MissingSection:
        m_sectionBox->setFocus();
        return;
    case Result::MissingGroup:
        m_groupBox->setFocus();
        return;
    case Result::Cancelled:
        return;
    case Result::Updated:
    case Result::Added:
        break;
    }
    refreshGrids();
    m_accountEdit->clear();
    m_passwordEdit->clear();
    m_accountEdit->setFocus();
}

void TFrmAccountusr::removeFocused()
{
    // With no current row, currentRow is -1 and item() gives null, so nothing is removed.
    const QTableWidgetItem *item = m_allGrid->item(m_allGrid->currentRow(), ColumnAccount);
    if (!item)
        return;
    // The grids are redrawn only when the editor reports that it removed something.
    if (m_editor->remove(item->text()))
        refreshGrids();
}

void TFrmAccountusr::addSelected()
{
    m_editor->addToActive(selectedIds(m_allGrid));
    refreshGrids();
}

void TFrmAccountusr::removeSelected()
{
    m_editor->removeFromActive(selectedIds(m_activeGrid));
    refreshGrids();
}

void TFrmAccountusr::confirm()
{
    // assign replaces the session's accounts with new objects, so any TAccount pointer taken from
    // the old list is no longer valid after this call. The markets are rebuilt from the new list.
    m_context.accounts().assign(m_editor->accounts());
    m_context.saveAccounts(); // a failed save is dropped: the list in memory still holds
    m_context.rebuildMarkets();
    accept();
}

void TFrmAccountusr::selectAll(const QStringList &accountIds)
{
    select(m_allGrid, accountIds);
}

void TFrmAccountusr::selectActive(const QStringList &accountIds)
{
    select(m_activeGrid, accountIds);
}

QStringList TFrmAccountusr::selectedIds(const QTableWidget *grid)
{
    QStringList ids;
    // Ids are collected in row order, taken only from selected rows that have an account item.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem *item = grid->item(row, ColumnAccount);
        if (item && item->isSelected())
            ids.append(item->text());
    }
    return ids;
}

void TFrmAccountusr::select(QTableWidget *grid, const QStringList &accountIds)
{
    // Any earlier selection is cleared first. Ids that have no row are ignored, and each matching
    // row is selected in full.
    grid->clearSelection();
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem *item = grid->item(row, ColumnAccount);
        if (item && accountIds.contains(item->text()))
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

} // namespace velmora
