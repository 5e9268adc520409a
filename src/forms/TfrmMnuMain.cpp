/*
 * Builds the main menu bar from one static table, turning each run of rows that share a menu
 * caption into one drop-down menu and naming every action after its row. The constructor and
 * applyShownItems() both take their hide rules from hiddenItems(), so the start-up visibility and
 * a later reapplication agree. The action() and menu() lookups walk the bar on each call, so they
 * find whatever the constructor built. Every item starts disabled except separators and the exit
 * item, and the window-position item is checkable.
 */
#include "forms/TfrmMnuMain.h"

#include <QAction>
#include <QFont>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

namespace {

const char *const kSystem = "系统(&S)";
const char *const kBank = "银期转账(&T)";
const char *const kSettings = "系统设置(&O)";
const char *const kHelp = "帮助(&H)";

} // namespace

const QList<TfrmMnuMain::Item> &TfrmMnuMain::items()
{
    // The rows of one menu must stay next to each other, because the constructor opens a new menu
    // whenever the caption changes; a stray row would create a second menu with the same caption.
    static const QList<Item> list = {
        {kSystem, "修改交易密码(&T)", "mnuSysUpdateTradePassword"},
        {kSystem, "修改资金密码(&F)", "munSysUpdateAccountPwd"},
        {kSystem, "修改操作员密码(&U)", "munSysUpdateOperatorPwd"},
        {kSystem, "-", "mnuSeparator1"},
        {kSystem, "历史结算单查询(&Q)", "mnuSysQrySett"},
        {kSystem, "保证金监控中心(&M)", "mnuSysMonitorMargin"},
        {kSystem, "-", "mnuSeparator2"},
        {kSystem, "锁定系统(&L)", "mnusysLock"},
        {kSystem, "窗口置顶(&T)", "MnuWindowPos"},
        {kSystem, "-", "mnuSeparator4"},
        {kSystem, "退出(&Q)", "mnusysExit"},
        {kBank, "银期转账(&T)", "munBankTranfers"},
        {kBank, "银行转账明细查询(&D)", "munBackDetailQuery"},
        {kSettings, "快速设置向导", "frmSysSettingGuide"},
        {kSettings, "合约组设置(&G)", "mnuHeyueGroupset"},
        {kSettings, "-", "mnuSeparator5"},
        {kSettings, "品种快捷键设置(&F)", "munSetProductFastkeys"},
        {kSettings, "品种默认量设置(&P)", "munSetProductVolume"},
        {kSettings, "品种超价设置(&C)", "mnuSetOverPrice"},
        {kSettings, "-", "mnuSeparator6"},
        {kSettings, "下单参数设置(&S)", "mnuSetShortKey"},
        {kSettings, "-", "mnuSeparator7"},
        {kSettings, "下单板类型设置(&S)", "mnuSetStyle"},
        {kSettings, "-", "mnuSep3"},
        {kSettings, "批量下单设置(&U)", "mnuSysUserGroup"},
        {kSettings, "批量品种默认量设置(&M)", "mnuGroupDefaultVolume"},
        {kSettings, "-", "mnuSeparator8"},
        {kSettings, "行情风格设置(&M)", "mnuSetGridInfoStyle"},
        {kSettings, "所有查询列表风格设置(&L)", "mnuSetListStyle"},
        {kHelp, "使用帮助(&H)", "munHelpUser"},
        {kHelp, "关于(&A)", "mnuHelpAbout"},
    };
    return list;
}

QStringList TfrmMnuMain::hiddenItems(int showMenu, bool showSettlementQuery, bool showMarginMonitor)
{
    QStringList hidden;
    // ShowMenu 0 hides all three names whatever the other flags say; for example, with showMenu 1,
    // no settlement query and the margin monitor shown, only mnuSysQrySett is hidden.
    if (showMenu == 0)
        hidden << QStringLiteral("mnuSeparator1") << QStringLiteral("mnuSysQrySett")
               << QStringLiteral("mnuSysMonitorMargin");
    if (!showSettlementQuery)
        hidden << QStringLiteral("mnuSysQrySett");
    if (!showMarginMonitor)
        hidden << QStringLiteral("mnuSysMonitorMargin");
    // The separator goes only when both items around it are hidden, so a single remaining item
    // keeps its divider.
    if (!showSettlementQuery && !showMarginMonitor)
        hidden << QStringLiteral("mnuSeparator1");
    hidden.removeDuplicates();
    return hidden;
}

TfrmMnuMain::TfrmMnuMain(int showMenu, bool showSettlementQuery, bool showMarginMonitor,
                         QWidget *parent)
    : QWidget(parent), m_bar(new QMenuBar(this))
{
    setObjectName(QStringLiteral("TfrmMnuMain"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    m_bar->setNativeMenuBar(false);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    m_bar->setFont(font);

    const QStringList hidden = hiddenItems(showMenu, showSettlementQuery, showMarginMonitor);
    QMenu *current = nullptr;
    QString currentCaption;
    for (const Item &item : items()) {
        const QString menuCaption = QString::fromUtf8(item.menu);
        // A new menu starts on the first row and whenever the menu caption differs from the
        // previous row's.
        if (!current || menuCaption != currentCaption) {
            current = m_bar->addMenu(menuCaption);
            // Menus are numbered menu1, menu2, and so on, because actions() already counts the
            // menu just added.
            current->setObjectName(QStringLiteral("menu") +
                                   QString::number(m_bar->actions().size()));
            currentCaption = menuCaption;
        }
        const QString caption = QString::fromUtf8(item.caption);
        QAction *action =
            caption == QLatin1String("-") ? current->addSeparator() : current->addAction(caption);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setVisible(!hidden.contains(action->objectName()));
        // the style submenu only marks the panel style; it is never shown
        if (action->objectName() == QLatin1String("mnuSetStyle"))
            action->setVisible(false);
        // enabled by whoever connects the item's window
        if (!action->isSeparator())
            action->setEnabled(false);
    }
    // Exit is the only item enabled from the start.
    QAction *exitItem = action(QStringLiteral("mnusysExit"));
    exitItem->setEnabled(true);
    QAction *topItem = action(QStringLiteral("MnuWindowPos"));
    topItem->setCheckable(true);
}

void TfrmMnuMain::applyShownItems(int showMenu, bool showSettlementQuery, bool showMarginMonitor)
{
    const QStringList hidden = hiddenItems(showMenu, showSettlementQuery, showMarginMonitor);
    // Only these three items change after start-up, so every other item, including the hidden
    // mnuSetStyle, keeps the visibility the constructor gave it.
    for (const char *name : {"mnuSeparator1", "mnuSysQrySett", "mnuSysMonitorMargin"}) {
        if (QAction *item = action(QString::fromLatin1(name)))
            item->setVisible(!hidden.contains(item->objectName()));
    }
}

QAction *TfrmMnuMain::action(const QString &name) const
{
    // Searches one level deep, because every table row sits directly in a top-level menu; the
    // first match wins.
    for (QAction *menuAction : m_bar->actions()) {
        if (!menuAction->menu())
            continue;
        for (QAction *item : menuAction->menu()->actions()) {
            if (item->objectName() == name)
                return item;
        }
    }
    return nullptr;
}

QMenu *TfrmMnuMain::menu(const QString &caption) const
{
    for (QAction *menuAction : m_bar->actions()) {
        // Captions are compared with their &-shortcut included, exactly as the table writes them.
        if (menuAction->text() == caption)
            return menuAction->menu();
    }
    return nullptr;
}

} // namespace velmora
