#pragma once

#include "forms/GridColourRules.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QTableView;

namespace velmora {

// Draws the cells of one record grid with the colour rules: row parity, the focused row,
// direction/offset/status text colours and the reference-account highlight. The decisions
// are GridColourRules'; this only asks and paints.
//
// It also opens the numeric editors of the order grids. The grid holds the stores' records,
// so an edit never writes the model: the edited value goes to the EditCommitted handler,
// which acts on it (the store updates the row afterwards).
class RecordGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct CellEditor
    {
        enum class Kind { Price, Volume };
        Kind kind = Kind::Price;
        double value = 0; // starting value
        double step = 1;  // single step
        int decimals = 0; // shown decimals (0 for a volume)
        double minimum = 0;
        double maximum = 1e9;
    };
    // Asked each time an edit of a cell (index of the view's model) is attempted; nullopt
    // refuses (no editor opens). Without a policy no cell of the grid is editable.
    using EditorPolicy = std::function<std::optional<CellEditor>(const QModelIndex &index)>;
    // Called from setModelData when the editor's value differs from the starting value (as
    // the editor showed it). The model is never written by the delegate.
    using EditCommitted =
        std::function<void(const QModelIndex &index, const CellEditor &editor, double value)>;

    // `nameRole` is the header role that gives a column's name.
    RecordGridDelegate(QTableView *view, int nameRole);

    GridColourRules &rules() { return m_rules; }
    void setNameRole(int nameRole);
    // The colours one cell gets, as painted.
    GridColourRules::Colours coloursOf(const QModelIndex &index) const;

    void setCellEditing(EditorPolicy policy, EditCommitted committed);
    bool hasCellEditing() const { return bool(m_editorPolicy); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString columnName(const QModelIndex &index) const;

    QPointer<QTableView> m_view;
    int m_nameRole;
    GridColourRules m_rules;
    // Column names per model column, read once per model (and name role).
    mutable const QAbstractItemModel *m_namesModel = nullptr;
    mutable QHash<int, QString> m_names;
    EditorPolicy m_editorPolicy;
    EditCommitted m_editCommitted;
};

} // namespace velmora
