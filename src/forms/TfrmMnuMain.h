#pragma once

#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;

namespace velmora {

// The main menu in the main window's top bar: 系统, 银期转账, 系统设置, 帮助. Every item is a
// QAction named as the menu declares it (mnuSysQrySett, mnuSetOverPrice, ...); whoever owns an
// item's window connects to it. An item whose window does not exist yet stays disabled.
class TfrmMnuMain : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        const char *menu; // caption of its menu
        const char *caption;
        const char *name;
    };
    // Every item in menu order; "-" captions are separators.
    static const QList<Item> &items();
    // The items hidden at start: "ShowMenu" 0 hides the settlement history and margin monitor
    // items with their separator; "Other" may hide either, and the separator with both.
    static QStringList hiddenItems(int showMenu, bool showSettlementQuery, bool showMarginMonitor);

    TfrmMnuMain(int showMenu, bool showSettlementQuery, bool showMarginMonitor,
                QWidget *parent = nullptr);

    QMenuBar *menuBar() const { return m_bar; }
    // The item of that name (null when there is none).
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &caption) const;
    // Shows the settlement history and margin monitor items (and their separator) as the
    // settings read at start-up ask; the menu is made before the settings files are read.
    void applyShownItems(int showMenu, bool showSettlementQuery, bool showMarginMonitor);

private:
    QMenuBar *m_bar = nullptr;
};

} // namespace velmora
