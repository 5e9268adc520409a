#pragma once

#include "config/ListStyles.h"

#include <QString>
#include <QStringList>

namespace velmora {

enum class GridId;

// The list style editor's rules without its widgets: which record a table's editor edits and
// what its title is, the five preset looks, and where a confirmed style is stored.
class ListStyleEditorPlan
{
public:
    // The list style of a main-window grid (the quote board has none: instruments).
    static ListStyles::Table tableOf(GridId grid);
    // The editor's window title for a table; `All` is "所有查询列表风格设置".
    static QString title(ListStyles::Table table);

    // "标准风格", "默认一", "默认二", "默认三", "默认四".
    static QStringList presetNames();
    // The preset's look; an index out of range gives the first preset.
    static ListStyles::Style preset(int index);

    // Stores a confirmed style: as the table's record, or for `All` as every record.
    static void store(ListStyles &styles, ListStyles::Table table, const ListStyles::Style &style);
};

} // namespace velmora
