#pragma once

#include "forms/QuoteStyleEditorPlan.h"
#include "forms/StyleQuestions.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace velmora {

class Tcxgridex;

// "行情列表风格设置": the quote grid's rise, fall, change and frame colours with a live
// preview (page "变动颜色"), and the content, title and instrument-column fonts and colours
// with two preset schemes (page "字体和颜色"). QuoteStyleEditorPlan holds the state; on
// 确定(&O) the caller takes plan().result().
class TfrmGridSetting : public QDialog
{
    Q_OBJECT

public:
    // Asked for a new colour (nullopt: kept) and a new font (nullopt: kept).
    using ColourQuestion = StyleQuestions::Colour;
    using FontQuestion = StyleQuestions::Font;

    explicit TfrmGridSetting(const MarketStyle &settings, QWidget *parent = nullptr);

    // Qt's colour and font dialogs by default.
    void setQuestions(ColourQuestion colour, FontQuestion font);

    const QuoteStyleEditorPlan &plan() const { return m_plan; }
    Tcxgridex *preview() const { return m_grid; }

private:
    using Colour = QuoteStyleEditorPlan::Colour;
    using Part = QuoteStyleEditorPlan::Part;

    struct PartControls
    {
        QPushButton *font = nullptr;
        QLabel *demo = nullptr;
        QList<std::pair<QPushButton *, bool>> colours; // button, background?
    };

    QWidget *buildChangePage();
    QWidget *buildFontPage();
    QWidget *buildPartGroup(Part part, const QString &caption, const char *name);
    QPushButton *colourBox(const QString &caption, const char *name, Colour which, QWidget *parent);
    PartControls &controls(Part part);
    void pickColour(Colour which);
    void pickPartColour(Part part, bool background);
    void pickFont(Part part);
    void choosePreset(int index);
    void showPlan();

    QuoteStyleEditorPlan m_plan;
    ColourQuestion m_askColour;
    FontQuestion m_askFont;
    QTabWidget *m_pages = nullptr;
    QTableView *m_previewView = nullptr;
    QStandardItemModel *m_demo = nullptr;
    Tcxgridex *m_grid = nullptr;
    QCheckBox *m_textHighlight = nullptr;
    QCheckBox *m_backHighlight = nullptr;
    QComboBox *m_presets = nullptr;
    QList<std::pair<QPushButton *, Colour>> m_colourBoxes;
    PartControls m_market;
    PartControls m_title;
    PartControls m_instrument;
};

} // namespace velmora
