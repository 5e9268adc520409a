/*
 * Lets the user reorder, show or hide and align the columns of one grid, working on the dialog's
 * own normalized copy of the layout. fill() rebuilds the table from m_layout, one row per
 * non-internal column, and stores the column id in the caption item's Qt::UserRole. Ticks and
 * combo changes write into m_layout straight away. Moves go through ColumnLayout::move and then a
 * full rebuild. Because the layout is taken by value, Cancel leaves the caller's layout as it was.
 */
#include "forms/TfrmColumnChooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Table columns: 0 holds the caption with its visible box, 1 holds the alignment combo.
enum ListColumn { CaptionColumn, AlignmentColumn };

// Combo positions are cast straight to GridColumn::Alignment, so this order must follow that
// enum's values.
const char *const AlignmentTexts[] = {"左对齐", "右对齐", "居中"};

} // namespace

TfrmColumnChooser::TfrmColumnChooser(const GridColumnSet &grid, ColumnLayout::Columns layout,
                                     QWidget *parent)
    : QDialog(parent), m_grid(grid), m_layout(ColumnLayout::normalized(grid, layout))
{
    setObjectName(QStringLiteral("frmColumnChooser"));
    setWindowTitle(QStringLiteral("设置列头显示"));
    resize(320, 420);

    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("lstColumns"));
    m_list->setAccessibleName(QStringLiteral("列"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("列"), QStringLiteral("对齐")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(CaptionColumn, QHeaderView::Stretch);
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Changes made while fill() rebuilds the table are ignored, and so are changes on the
        // alignment column, so only a user's tick on a caption reaches the layout.
        if (m_filling || item->column() != CaptionColumn)
            return;
        // The column is found by the id kept in the item, not by row, because rows are rebuilt
        // after every move.
        ColumnLayout::setVisible(m_grid, m_layout, item->data(Qt::UserRole).toInt(),
                                 item->checkState() == Qt::Checked);
    });

    auto *up = new QPushButton(QStringLiteral("上移"), this);
    up->setObjectName(QStringLiteral("btnUp"));
    up->setAccessibleName(up->text());
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    auto *down = new QPushButton(QStringLiteral("下移"), this);
    down->setObjectName(QStringLiteral("btnDown"));
    down->setAccessibleName(down->text());
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAccessibleName(QStringLiteral("确定"));
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAccessibleName(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *moves = new QHBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch(1);
    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(m_list, 1);
    layoutBox->addLayout(moves);
    layoutBox->addWidget(buttons);

    // -1 asks for no selected row; selectedId() uses the same value for "nothing selected".
    fill(-1);
}

void TfrmColumnChooser::fill(int selectId)
{
    m_filling = true;
    // Clears every row, so each refill starts from scratch in m_layout's current order.
    m_list->setRowCount(0);
    for (const ColumnLayout::Column &column : m_layout) {
        const GridColumn &design = m_grid.at(column.id);
        // Internal columns keep their place in m_layout but get no row.
        if (design.isInternal())
            continue;
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        // A column without a caption shows its name in parentheses, e.g. name "Volume" gives
        // "(Volume)".
        auto *caption = new QTableWidgetItem(
            design.caption.isEmpty() ? QStringLiteral("(%1)").arg(design.name) : design.caption);
        caption->setData(Qt::UserRole, column.id);
        caption->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // Without ItemIsUserCheckable the box still shows its state but cannot be toggled, so a
        // column that cannot hide keeps its tick.
        if (design.canHide())
            flags |= Qt::ItemIsUserCheckable;
        caption->setFlags(flags);
        m_list->setItem(row, CaptionColumn, caption);

        auto *alignment = new QComboBox(m_list);
        alignment->setAccessibleName(QStringLiteral("对齐"));
        for (const char *text : AlignmentTexts)
            alignment->addItem(QString::fromUtf8(text));
        // The combo index is the alignment's enum value cast to int.
        alignment->setCurrentIndex(int(column.alignment));
        const int id = column.id;
        // Captures the id rather than the row and searches m_layout for it, so the handler stays
        // right after moves. Alignment edits don't refill the table.
        connect(alignment, &QComboBox::currentIndexChanged, this, [this, id](int index) {
            for (ColumnLayout::Column &c : m_layout) {
                if (c.id == id)
                    c.alignment = GridColumn::Alignment(index);
            }
        });
        m_list->setCellWidget(row, AlignmentColumn, alignment);
        // After a move this puts the selection back on the moved column, now on its new row.
        if (column.id == selectId)
            m_list->selectRow(row);
    }
    m_filling = false;
}

int TfrmColumnChooser::selectedId() const
{
    const int row = m_list->currentRow();
    // currentRow() is -1 when there is no current row; then, or if the caption item is missing,
    // the id is -1.
    const QTableWidgetItem *item = row >= 0 ? m_list->item(row, CaptionColumn) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TfrmColumnChooser::moveSelected(int step)
{
    const int id = selectedId();
    // Only a move that ColumnLayout::move reports as done rebuilds the table; step -1 is 上移 and +1
    // is 下移.
    if (id >= 0 && ColumnLayout::move(m_grid, m_layout, id, step))
        fill(id);
}

} // namespace velmora
