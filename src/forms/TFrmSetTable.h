#pragma once

#include "config/ListStyles.h"
#include "forms/StyleQuestions.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace velmora {

class RecordGridDelegate;

// "列表风格设置": the list style of one table (or of all tables) with a live preview. The
// style being edited is kept as the stored record, so colours left alone (system colours
// among them) are stored back unchanged.
class TFrmSetTable : public QDialog
{
    Q_OBJECT

public:
    // Asked for a new colour (nullopt: kept) and a new font (nullopt: kept).
    using ColourQuestion = StyleQuestions::Colour;
    using FontQuestion = StyleQuestions::Font;

    TFrmSetTable(ListStyles::Table table, const ListStyles::Style &start,
                 QWidget *parent = nullptr);

    // Qt's colour and font dialogs by default.
    void setQuestions(ColourQuestion colour, FontQuestion font);

    // The style the controls show.
    const ListStyles::Style &style() const { return m_style; }
    void choosePreset(int index);

private:
    enum class Colour {
        HeaderText,
        HeaderBack,
        ContentText,
        ContentBack,
        SingleLine,
        DoubleLine,
        Grid
    };

    QPushButton *colourButton(const QString &caption, const char *name, Colour which);
    int &field(Colour which);
    void pickColour(Colour which);
    void pickFont(bool header);
    void showStyle();

    ListStyles::Style m_style;
    ColourQuestion m_askColour;
    FontQuestion m_askFont;
    QComboBox *m_presets;
    QTableView *m_preview;
    QStandardItemModel *m_demo;
    RecordGridDelegate *m_delegate;
    QPushButton *m_headerFont;
    QPushButton *m_contentFont;
    QPushButton *m_gridColour = nullptr;
    QCheckBox *m_showGrid;
    QList<std::pair<QPushButton *, Colour>> m_colourButtons;
};

} // namespace velmora
