/*
 * Shows an EventLogList in a read-only, four-column grid that grows step by step. refresh appends
 * only the entries added since its last call, counting them in m_shown, and showLog refreshes
 * before bringing the window forward. A status label tracks the row count through the model's
 * signals. A context menu fits the column widths or exports every row to a file named through a
 * replaceable save-file question.
 */
#include "forms/Tformeventlog.h"

#include "forms/EventLogList.h"
#include "forms/GridExport.h"

#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

namespace {

QStandardItem *cell(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

Tformeventlog::Tformeventlog(const EventLogList &log, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_log(log), m_saveFile([](QWidget *parent, const QString &proposed) {
          return GridExport::askFileName(parent, proposed);
      })
{
    setObjectName(QStringLiteral("formeventlog"));
    setWindowTitle(QStringLiteral("日志记录"));
    resize(589, 338);

    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("级别"), QStringLiteral("类别"),
                                        QStringLiteral("时间"), QStringLiteral("信息")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("cxGridEventLog"));
    m_grid->setAccessibleName(QStringLiteral("日志记录"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(2, 101);
    m_grid->setColumnWidth(3, 338);
    // With the custom menu policy, right-clicks go to the lambda below, which maps the point from
    // viewport to global coordinates.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmEventLog"));
    QAction *fit = m_menu->addAction(QStringLiteral("自动调整列宽"));
    fit->setObjectName(QStringLiteral("mnuBestFit"));
    m_menu->addSeparator();
    QAction *exportItem = m_menu->addAction(QStringLiteral("导出数据"));
    exportItem->setObjectName(QStringLiteral("mnuExport"));
    // The log is kept until exit: clearing it is not offered.
    QAction *clearItem = m_menu->addAction(QStringLiteral("消除日志"));
    clearItem->setObjectName(QStringLiteral("mnuClear"));
    // Hidden rather than removed, so the menu still holds an action with this object name.
    clearItem->setVisible(false);
    connect(fit, &QAction::triggered, m_grid, &QTableView::resizeColumnsToContents);
    connect(exportItem, &QAction::triggered, this, [this] { exportRows(); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("dxStatusBar"));
    status->setSizeGripEnabled(false);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lblTotal"));
    m_total->setMinimumWidth(200);
    // An empty second status cell that reserves 50 pixels.
    auto *second = new QLabel(this);
    second->setMinimumWidth(50);
    status->addWidget(m_total);
    status->addWidget(second);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(status);

    // Inserts, removals and resets all refresh the total, so every way the model changes is
    // counted; the call below sets it for the empty model.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Tformeventlog::updateTotal);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Tformeventlog::updateTotal);
    connect(m_model, &QAbstractItemModel::modelReset, this, &Tformeventlog::updateTotal);
    updateTotal();
}

void Tformeventlog::updateTotal()
{
    // An empty log reads 合计:0.
    m_total->setText(QStringLiteral("合计:") + QString::asprintf("%d", m_model->rowCount()));
}

void Tformeventlog::refresh()
{
    const QList<EventLogList::Entry> &entries = m_log.entries();
    // Starts at the first entry not yet shown: with 3 shown and 5 entries, entries 3 and 4 are
    // appended and m_shown becomes 5.
    for (qsizetype i = m_shown; i < entries.size(); ++i) {
        const EventLogList::Entry &entry = entries[i];
        m_model->appendRow({cell(EventLogList::levelText(entry.error)),
                            cell(EventLogList::kindText(entry.kind)), cell(entry.time),
                            cell(entry.text)});
    }
    m_shown = int(entries.size());
}

void Tformeventlog::showLog()
{
    // Refreshing first means the window never opens with stale rows.
    refresh();
    show();
    raise();
    activateWindow();
}

bool Tformeventlog::exportRows()
{
    // The proposed name is 日志 followed by the current time as two-digit year, month, day, hour,
    // minute and second.
    const QString path =
        m_saveFile(this, QStringLiteral("日志") + QDateTime::currentDateTime().toString(
                                                      QStringLiteral("yy_MM_ddhhmmss")));
    // An empty path, as on cancel, is not treated as a failure.
    if (path.isEmpty())
        return true;
    // The predicate accepts every index it is given, so the whole model is written.
    return GridExport::write(path, GridExport::text(*m_model, [](int) { return true; }));
}

} // namespace velmora
