#pragma once

#include "config/ListStyles.h"

#include <QObject>

namespace velmora {

class BatchWiring;
class TFrmSetTable;
class TfrmMain;
class TfrmMnuMain;
struct Settings;

// The list styles in the running terminal: "所有查询列表风格设置(&L)" in the main menu and
// "列表显示风格设置(&L)" in every record grid's menu open the list style editor; a confirmed
// style goes to every table it belongs to at once (the batch table included) and reaches
// "AllListStyle.ini" at the normal exit.
class ListStyleWiring : public QObject
{
public:
    ListStyleWiring(TfrmMain &window, TfrmMnuMain &menu, Settings &settings, BatchWiring &batch,
                    QObject *parent);

    void attach();
    // Every table takes its style: the main window's grids and the batch table.
    void ApplyListStyles();
    // The editor for one table's style (or `All`), modal; true when confirmed.
    bool EditListStyle(ListStyles::Table table);

private:
    TfrmMain &m_window;
    TfrmMnuMain &m_menu;
    Settings &m_settings;
    BatchWiring &m_batch;
};

} // namespace velmora
