#pragma once

#include <QObject>

namespace velmora {

class QuoteBoardModel;
class Tcxgridex;
class TfrmMain;
class TfrmMnuMain;
struct Settings;

// The quote grid's styles in the running terminal: the settings of "MarketStyle.ini" put on
// the quote board and the grid's focused-row frame, and the style editor "行情列表风格设置"
// behind "行情风格设置(&M)" and the quote grid's "行情显示风格设置(&S)". A child of the main
// window.
class QuoteStyleWiring : public QObject
{
public:
    struct Parts
    {
        TfrmMain &window;
        TfrmMnuMain &menu;
        Settings &settings;
        QuoteBoardModel &quotes;
    };

    QuoteStyleWiring(Parts parts, QObject *parent);

    // Binds both menu items.
    void attach();
    // The quote styles from the settings in memory: the board's style set, the frame colour,
    // the row height and the grid's background.
    void apply();
    // Opens the editor; after 确定 its values become the settings and take effect at once.
    void openEditor();

    // The quote grid draws through its Tcxgridex and both items open the editor.
    bool isWired() const;

private:
    Tcxgridex *quoteGrid() const;

    Parts m_parts;
    int m_boundItems = 0;
};

} // namespace velmora
