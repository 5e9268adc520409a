/*
 * Gives the accessibility tree the context menus it would otherwise miss. A factory replaces Qt's
 * interface for the application object with one that adds every visible top-level popup menu owned
 * by no menu bar or menu after the regular windows. The popup list is scanned again on every
 * query.
 */
#include "forms/AccessiblePopups.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

namespace {

// Open popup menus without an owning menu bar or menu.
QList<QMenu *> contextPopups()
{
    QList<QMenu *> popups;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(window);
        if (!menu || !menu->isVisible())
            continue;
        bool owned = false;
        // A menu whose menuAction is attached to a QMenuBar or QMenu is already reached through
        // that owner, so only unattached ones are added.
        for (QObject *owner : menu->menuAction()->associatedObjects())
            owned = owned || qobject_cast<QMenuBar *>(owner) || qobject_cast<QMenu *>(owner);
        if (!owned)
            popups << menu;
    }
    return popups;
}

class PopupAwareApplication : public QAccessibleApplication
{
public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + int(contextPopups().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        // The popups follow the windows. With 2 windows and 1 popup, index 2 gives that popup and
        // index 3 gives nullptr.
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu *> popups = contextPopups();
        index -= windows;
        return index < popups.size() ? QAccessible::queryAccessibleInterface(popups[index])
                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        // A child that is not one of the listed popups gives -1, as does one that is no QMenu.
        const qsizetype popup = contextPopups().indexOf(qobject_cast<QMenu *>(child->object()));
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + int(popup);
    }
};

QAccessibleInterface *applicationInterface(const QString &, QObject *object)
{
    // Returning null for any other object lets Qt build its usual interfaces.
    if (object && object == QCoreApplication::instance())
        return new PopupAwareApplication;
    return nullptr;
}

} // namespace

void AccessiblePopups::install()
{
    // The guard keeps the factory from being installed twice.
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QAccessible::installFactory(applicationInterface);
    // Qt keeps the first interface it made for an object: one made before goes.
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(qApp);
    if (current && !dynamic_cast<PopupAwareApplication *>(current)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
        QAccessible::queryAccessibleInterface(qApp);
    }
}

} // namespace velmora
