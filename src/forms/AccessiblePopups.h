#pragma once

namespace velmora {

// Context menus (the grids' right-click menus) in the accessibility tree. Qt lists the
// application's windows but leaves popups out, and a popup is reached only through the item
// that owns it; a context menu has no such item, so assistive tools never find it. Here the
// application also lists every open popup menu no menu bar or menu owns; Qt already answers
// the application as such a menu's parent.
class AccessiblePopups
{
public:
    // Once per process, any time after the QApplication exists (replaces an interface of the
    // application made before).
    static void install();
};

} // namespace velmora
