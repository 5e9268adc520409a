#include "forms/RecordGridDelegate.h"

#include <QAbstractItemModel>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// A spin editor that keeps what the policy gave it, so that the value it started from is
// known when the edit ends.
template<class SpinBox>
class CellSpinBox : public SpinBox
{
public:
    CellSpinBox(QWidget *parent, const RecordGridDelegate::CellEditor &cell)
        : SpinBox(parent), cell(cell)
    {
        this->setFrame(false);
    }

    RecordGridDelegate::CellEditor cell;
    bool loaded = false;
    // The starting value as the editor holds it (rounded to its decimals, within its range):
    // an editor left alone ends with exactly this value.
    double shownStart = 0;
};

using PriceEditor = CellSpinBox<QDoubleSpinBox>;
using VolumeEditor = CellSpinBox<QSpinBox>;

// The integer part of a volume, kept inside int.
int wholeVolume(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double Low = std::numeric_limits<int>::min();
    constexpr double High = std::numeric_limits<int>::max();
    return int(std::trunc(std::clamp(value, Low, High)));
}

} // namespace

RecordGridDelegate::RecordGridDelegate(QTableView *view, int nameRole)
    : QStyledItemDelegate(view), m_view(view), m_nameRole(nameRole)
{}

void RecordGridDelegate::setNameRole(int nameRole)
{
    m_nameRole = nameRole;
    m_names.clear();
}

QString RecordGridDelegate::columnName(const QModelIndex &index) const
{
    const QAbstractItemModel *model = index.model();
    if (!model)
        return {};
    if (model != m_namesModel) {
        m_names.clear();
        m_namesModel = model;
    }
    auto found = m_names.constFind(index.column());
    if (found != m_names.constEnd())
        return *found;
    const QString name = model->headerData(index.column(), Qt::Horizontal, m_nameRole).toString();
    m_names.insert(index.column(), name);
    return name;
}

GridColourRules::Colours RecordGridDelegate::coloursOf(const QModelIndex &index) const
{
    GridColourRules::Cell cell;
    cell.shownRow = index.row();
    cell.focusedRow =
        m_view && m_view->currentIndex().isValid() && m_view->currentIndex().row() == index.row();
    cell.columnName = columnName(index);
    cell.text = index.data(Qt::DisplayRole).toString();
    return m_rules.colours(cell);
}

void RecordGridDelegate::setCellEditing(EditorPolicy policy, EditCommitted committed)
{
    m_editorPolicy = std::move(policy);
    m_editCommitted = std::move(committed);
}

QWidget *RecordGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    if (!m_editorPolicy)
        return nullptr;
    const std::optional<CellEditor> cell = m_editorPolicy(index);
    if (!cell)
        return nullptr;
    if (cell->kind == CellEditor::Kind::Volume) {
        auto *editor = new VolumeEditor(parent, *cell);
        editor->setRange(wholeVolume(std::ceil(cell->minimum)),
                         wholeVolume(std::floor(cell->maximum)));
        editor->setSingleStep(1);
        return editor;
    }
    auto *editor = new PriceEditor(parent, *cell);
    // Decimals first: they round the range and the value.
    editor->setDecimals(cell->decimals);
    editor->setRange(cell->minimum, cell->maximum);
    editor->setSingleStep(cell->step);
    return editor;
}

void RecordGridDelegate::setEditorData(QWidget *editor, const QModelIndex &) const
{
    // Only once: the view calls this again when the store updates the edited cell, which
    // must not throw away what the operator has typed.
    if (auto *price = dynamic_cast<PriceEditor *>(editor)) {
        if (price->loaded)
            return;
        price->setValue(price->cell.value);
        price->shownStart = price->value();
        price->loaded = true;
    } else if (auto *volume = dynamic_cast<VolumeEditor *>(editor)) {
        if (volume->loaded)
            return;
        volume->setValue(wholeVolume(volume->cell.value));
        volume->shownStart = volume->value();
        volume->loaded = true;
    }
}

void RecordGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                      const QModelIndex &index) const
{
    // The model is the store's: never written here.
    if (auto *price = dynamic_cast<PriceEditor *>(editor)) {
        price->interpretText();
        if (price->loaded && price->value() != price->shownStart && m_editCommitted)
            m_editCommitted(index, price->cell, price->value());
    } else if (auto *volume = dynamic_cast<VolumeEditor *>(editor)) {
        volume->interpretText();
        if (volume->loaded && volume->value() != volume->shownStart && m_editCommitted)
            m_editCommitted(index, volume->cell, volume->value());
    }
}

void RecordGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const GridColourRules::Colours colours = coloursOf(index);
    option->backgroundBrush = colours.background;
    if (colours.foreground) {
        option->palette.setColor(QPalette::Text, *colours.foreground);
        option->palette.setColor(QPalette::HighlightedText, *colours.foreground);
    }
    // The focused row shows its own colour instead of the selection look; other selected rows
    // (several pending orders picked for cancelling) keep the selection look.
    option->state &= ~QStyle::State_HasFocus;
    if (m_view && m_view->currentIndex().row() == index.row())
        option->state &= ~QStyle::State_Selected;
}

} // namespace velmora
