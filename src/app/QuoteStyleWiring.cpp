/*
 * Applies the saved market style to the quote board model, the quote grid's delegate and the quote
 * view, and opens the style editor from two menu items: one in the main menu, one in the quote
 * popup. attach() connects and counts the items it finds, and isWired() reports whether both were
 * found and the view's delegate is a Tcxgridex. An accepted editor stores the new style in
 * settings, applies it and widens any column too narrow for its content.
 */
#include "app/QuoteStyleWiring.h"

#include "config/Settings.h"
#include "forms/GridPopupMenus.h"
#include "forms/TfrmGridSetting.h"
#include "forms/TfrmMain.h"
#include "forms/TfrmMnuMain.h"
#include "market/QuoteBoardModel.h"
#include "market/QuoteStyleSet.h"
#include "market/ui/Tcxgridex.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace velmora {

namespace {

// The main window's own row height, kept unless a style's font needs more.
constexpr int MinimumRowHeight = 20;

int rowHeightFor(const QuoteStyleSet &styles, const QFont &viewFont)
{
    // Takes the tallest of the content and contract styles' fonts plus 6, never below the minimum;
    // a style with no font uses the view's font. Fonts 14 and 18 high give max(20, 20, 24) = 24.
    int height = MinimumRowHeight;
    for (int index : {QuoteStyleSet::csContent, QuoteStyleSet::csHeYue, QuoteStyleSet::csHeYueUp,
                      QuoteStyleSet::csHeYueDown, QuoteStyleSet::csHeYueChange}) {
        const auto &font = styles.style(index).font;
        height = std::max(height, QFontMetrics(font ? *font : viewFont).height() + 6);
    }
    return height;
}

} // namespace

QuoteStyleWiring::QuoteStyleWiring(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{}

void QuoteStyleWiring::attach()
{
    const auto bind = [this](QAction *item) {
        if (!item)
            return;
        // A found item is enabled and counted; a missing one is skipped and leaves the count short
        // of 2.
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this] { openEditor(); });
        ++m_boundItems;
    };
    bind(m_parts.menu.action(QStringLiteral("mnuSetGridInfoStyle")));
    bind(GridPopupMenus::action(m_parts.window.popupMenu(GridPopupMenus::Menu::Quote),
                                QStringLiteral("行情显示风格设置(&S)")));
}

Tcxgridex *QuoteStyleWiring::quoteGrid() const
{
    QTableView *view = m_parts.window.view(GridId::Info);
    // Null when there is no quote view or its delegate is not a Tcxgridex.
    return view ? qobject_cast<Tcxgridex *>(view->itemDelegate()) : nullptr;
}

bool QuoteStyleWiring::isWired() const
{
    // Both items must have been bound once; calling attach twice counts four and makes this false.
    return quoteGrid() && m_boundItems == 2;
}

void QuoteStyleWiring::apply()
{
    const MarketStyle &settings = m_parts.settings.marketStyle;
    // The set is rebuilt from settings on each call and then handed to the model.
    QuoteStyleSet styles;
    styles.ApplyMarketStyle(settings);
    m_parts.quotes.SetStyleSet(styles);
    if (Tcxgridex *grid = quoteGrid())
        grid->setSelectedFrameColor(QuoteStyleSet::FromBgr(settings.selectFrameColor));
    QTableView *view = m_parts.window.view(GridId::Info);
    if (!view)
        return;
    // Below the last row the grid shows its own background.
    QPalette colours = view->palette();
    colours.setColor(QPalette::Base, styles.style(QuoteStyleSet::csBackGround).background);
    view->setPalette(colours);
    // Row height is recomputed from the new fonts each time.
    view->verticalHeader()->setDefaultSectionSize(rowHeightFor(styles, view->font()));
}

void QuoteStyleWiring::openEditor()
{
    TfrmGridSetting editor(m_parts.settings.marketStyle, &m_parts.window);
    // Cancelling leaves settings and display unchanged.
    if (editor.exec() != QDialog::Accepted)
        return;
    m_parts.settings.marketStyle = editor.plan().result();
    apply();
    // A larger font must not leave prices cut to "…": the columns that no longer hold their
    // texts or captions widen (none narrows, so the operator's widths otherwise stand).
    if (QTableView *view = m_parts.window.view(GridId::Info)) {
        QHeaderView *header = view->horizontalHeader();
        // Hidden columns are skipped; a visible column grows to the larger of its content and
        // caption hints: width 80, content 95, caption 70 gives 95.
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const int needed =
                std::max(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column),
                         header->sectionSizeHint(column));
            if (needed > header->sectionSize(column))
                header->resizeSection(column, needed);
        }
    }
}

} // namespace velmora
