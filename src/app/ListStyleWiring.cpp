/*
 * Connects the list-style editor to the main menu's mnuSetListStyle item, which edits every table,
 * and to each record grid popup's 列表显示风格设置(&L) item, which edits that grid's table. An accepted
 * edit is stored in the settings and applied at once to the main window and, when it is open, the
 * batch order window.
 */
#include "app/ListStyleWiring.h"

#include "app/BatchWiring.h"
#include "config/Settings.h"
#include "forms/GridPopupMenus.h"
#include "forms/ListStyleEditorPlan.h"
#include "forms/ListStyleLook.h"
#include "forms/TFrmSetTable.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "market/grid/GridCatalog.h"
#include "orders/ui/TfrmBatchOrderProcess.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>

namespace velmora {

ListStyleWiring::ListStyleWiring(TfrmMain &window, TfrmMnuMain &menu, Settings &settings,
                                 BatchWiring &batch, QObject *parent)
    : QObject(parent), m_window(window), m_menu(menu), m_settings(settings), m_batch(batch)
{}

void ListStyleWiring::attach()
{
    if (QAction *item = m_menu.action(QStringLiteral("mnuSetListStyle"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { EditListStyle(ListStyles::All); });
    }
    for (GridId grid : GridCatalog::recordGrids()) {
        QMenu *menu = m_window.popupMenu(GridPopupMenus::menuOf(grid));
        QAction *item =
            menu ? GridPopupMenus::action(menu, QStringLiteral("列表显示风格设置(&L)")) : nullptr;
        if (!item)
            continue;
        item->setEnabled(true);
        connect(item, &QAction::triggered, this,
                [this, grid] { EditListStyle(ListStyleEditorPlan::tableOf(grid)); });
    }
}

void ListStyleWiring::ApplyListStyles()
{
    m_window.applyListStyles();
    // The batch window is styled here only while it exists, using the OrderProcess table's style
    // and the main window's font.
    if (TfrmBatchOrderProcess *batch = m_batch.batchWindow()) {
        const ListStyles::Style &style = m_settings.listStyles.style(ListStyles::OrderProcess);
        ListStyleLook::of(style, m_window.font()).applyTo(*batch->grid(), nullptr);
        batch->ShowRows();
    }
}

bool ListStyleWiring::EditListStyle(ListStyles::Table table)
{
    // The editor starts from the table's current style. Cancelling leaves the settings untouched
    // and returns false; accepting stores the edited style and reapplies all styles.
    TFrmSetTable editor(table, m_settings.listStyles.style(table), &m_window);
    if (editor.exec() != QDialog::Accepted)
        return false;
    ListStyleEditorPlan::store(m_settings.listStyles, table, editor.style());
    ApplyListStyles();
    return true;
}

} // namespace velmora
