/*
 * Builds, repairs, saves and restores a grid's column layout. normalized is the common step: it
 * keeps each valid id once, fixes widths and visibility, and appends any missing column. Only
 * savable columns are written to the file. A position in the file counts savable columns only, so
 * internal columns keep their slots in the display. setVisible and move first normalize the
 * caller's list and then change it in place.
 */
#include "market/grid/ColumnLayout.h"

#include <algorithm>

namespace velmora {

namespace {

// Wider than any screen: a width beyond it is a damaged file, not a choice.
constexpr int MaxWidth = 10000;

bool validId(const GridColumnSet &grid, int id)
{
    return id >= 0 && id < grid.count();
}

ColumnLayout::Column defaultColumn(const GridColumnSet &grid, int id)
{
    const GridColumn &column = grid.at(id);
    // An internal column starts hidden whatever its design default says.
    return {id, column.width, column.visibleByDefault && !column.isInternal(), column.alignment};
}

void enforceTags(const GridColumnSet &grid, ColumnLayout::Column &column)
{
    const GridColumn &design = grid.at(column.id);
    if (design.isInternal())
        column.visible = false;
    else if (design.isAlwaysVisible())
        column.visible = true;
}

} // namespace

ColumnLayout::Columns ColumnLayout::defaults(const GridColumnSet &grid)
{
    Columns columns;
    columns.reserve(size_t(grid.count()));
    const std::vector<int> &leading = grid.leadingColumns();
    for (int id : leading)
        columns.push_back(defaultColumn(grid, id));
    for (int id = 0; id < grid.count(); ++id) {
        if (std::find(leading.begin(), leading.end(), id) == leading.end())
            columns.push_back(defaultColumn(grid, id));
    }
    return columns;
}

ColumnLayout::Columns ColumnLayout::normalized(const GridColumnSet &grid, const Columns &columns)
{
    Columns result;
    result.reserve(size_t(grid.count()));
    std::vector<bool> seen(size_t(grid.count()), false);
    // The loop works on copies, so repairs never touch the caller's list. The first occurrence of
    // an id wins: ids [3,1,3] keep 3 then 1, and the remaining ids follow.
    for (Column column : columns) {
        if (!validId(grid, column.id) || seen[size_t(column.id)])
            continue;
        seen[size_t(column.id)] = true;
        // A width of 0 or less, or above MaxWidth, falls back to the design width.
        if (column.width <= 0 || column.width > MaxWidth)
            column.width = grid.at(column.id).width;
        enforceTags(grid, column);
        result.push_back(column);
    }
    // Missing ids are appended in default form, so the result holds each id exactly once.
    for (int id = 0; id < grid.count(); ++id) {
        if (!seen[size_t(id)])
            result.push_back(defaultColumn(grid, id));
    }
    return result;
}

QList<ColumnLayoutFile::Column> ColumnLayout::toSaved(const GridColumnSet &grid,
                                                      const Columns &columns)
{
    QList<ColumnLayoutFile::Column> saved;
    for (const Column &column : normalized(grid, columns)) {
        const GridColumn &design = grid.at(column.id);
        if (!design.isSavable())
            continue;
        ColumnLayoutFile::Column entry;
        entry.caption = design.caption;
        entry.id = column.id;
        entry.width = column.width;
        entry.visible = column.visible;
        entry.alignment = int(column.alignment);
        saved.append(entry);
    }
    return saved;
}

ColumnLayout::Columns ColumnLayout::fromSaved(const GridColumnSet &grid,
                                              const QList<ColumnLayoutFile::Column> &saved,
                                              const Columns &current)
{
    // The result starts from the current layout, so columns absent from the file keep their
    // current settings.
    Columns result = normalized(grid, current);
    // Positions count savable columns only: reorder those, internal ones keep their slots.
    Columns order;
    for (const Column &column : result) {
        if (grid.at(column.id).isSavable())
            order.push_back(column);
    }

    std::vector<bool> placed(size_t(grid.count()), false);
    int position = 0;
    for (const ColumnLayoutFile::Column &entry : saved) {
        // The position advances for every entry, including skipped ones. With entries [99, 4], id
        // 99 is invalid and id 4 still targets position 1.
        const int target = position++;
        if (!validId(grid, entry.id) || placed[size_t(entry.id)])
            continue;
        if (!grid.at(entry.id).isSavable())
            continue; // stays hidden, nothing else applied
        placed[size_t(entry.id)] = true;
        const auto it = std::find_if(order.begin(), order.end(),
                                     [&entry](const Column &c) { return c.id == entry.id; });
        // The find always succeeds: order holds each savable column once, and placed stops a
        // second removal.
        Column column = *it;
        order.erase(it);
        // A width or alignment out of range keeps the current value, but visibility is always
        // taken from the file.
        if (entry.width > 0 && entry.width <= MaxWidth)
            column.width = entry.width;
        column.visible = entry.visible;
        if (entry.alignment >= 0 && entry.alignment <= 2)
            column.alignment = GridColumn::Alignment(entry.alignment);
        enforceTags(grid, column);
        // The target is clamped to the end. With four columns left in order and a target of 7, the
        // column is appended.
        order.insert(order.begin() + std::min<qsizetype>(target, qsizetype(order.size())), column);
    }
    // Savable slots in result are refilled in the new order. The counts match because order holds
    // exactly the savable columns.
    auto next = order.begin();
    for (Column &slot : result) {
        if (grid.at(slot.id).isSavable())
            slot = *next++;
    }
    return result;
}

ColumnLayout::Columns ColumnLayout::fromSaved(const GridColumnSet &grid,
                                              const QList<ColumnLayoutFile::Column> &saved)
{
    return fromSaved(grid, saved, defaults(grid));
}

bool ColumnLayout::save(const ColumnLayoutFile &file, const GridColumnSet &grid,
                        const Columns &columns)
{
    return file.save(grid.sectionName(), toSaved(grid, columns));
}

ColumnLayout::Columns ColumnLayout::load(const ColumnLayoutFile &file, const GridColumnSet &grid)
{
    return fromSaved(grid, file.load(grid.sectionName()));
}

bool ColumnLayout::setVisible(const GridColumnSet &grid, Columns &columns, int id, bool visible)
{
    if (!validId(grid, id))
        return false;
    const GridColumn &design = grid.at(id);
    // Internal columns can never be shown, and always-visible columns cannot be hidden. Showing an
    // always-visible column is accepted.
    if (design.isInternal() || (!visible && design.isAlwaysVisible()))
        return false;
    columns = normalized(grid, columns);
    for (Column &column : columns) {
        if (column.id == id)
            column.visible = visible;
    }
    return true;
}

bool ColumnLayout::move(const GridColumnSet &grid, Columns &columns, int id, int step)
{
    if (!validId(grid, id) || grid.at(id).isInternal() || step == 0)
        return false;
    columns = normalized(grid, columns);
    // positions in `columns` of the listed (savable) columns, in display order
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (grid.at(columns[i].id).isSavable())
            listed.push_back(i);
    }
    const auto from = std::find_if(listed.begin(), listed.end(),
                                   [&](std::size_t i) { return columns[i].id == id; });
    const long at = from - listed.begin();
    // The step is clamped to the list. With five listed columns, at 3 and step +4 gives 4, and
    // step -10 gives 0. An unchanged position returns false.
    const long to = std::clamp<long>(at + step, 0, long(listed.size()) - 1);
    if (to == at)
        return false;
    // shift the listed columns between the two places by one, keeping internal ones in place
    const Column moving = columns[listed[at]];
    const long direction = to > at ? 1 : -1;
    // This rotates the listed slots. Moving from 1 to 3 copies slot 2 into 1 and slot 3 into 2,
    // then puts the moved column in 3. Internal columns stay where they are.
    for (long k = at; k != to; k += direction)
        columns[listed[k]] = columns[listed[k + direction]];
    columns[listed[to]] = moving;
    return true;
}

} // namespace velmora
