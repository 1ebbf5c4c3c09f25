#pragma once
// The few things the toolbar needs of the GTK widgets behind wx's tool bar and popup menus
// that wx itself does not offer: where one tool lies, a right-click on an item of an open
// popup menu, and closing that menu.
#include <functional>

#include <wx/gdicmn.h>

class wxMenu;
class wxToolBar;

namespace formband::native {

// The rectangle of the tool at position `pos` of `toolbar`, in the toolbar's client
// coordinates; an empty rectangle when it cannot be found.
wxRect ToolRect(wxToolBar& toolbar, int pos);

// From now on, releasing the right mouse button over an item of `menu` while it is shown
// calls `handler` with the item's position in the menu (separators count) instead of choosing
// the item. A right-click over no item, or over a separator, gives -1.
void OnItemRightClick(wxMenu& menu, std::function<void(int position)> handler);

// Closes `menu` when it is shown as a popup menu; PopupMenu then returns.
void CloseMenu(wxMenu& menu);

}  // namespace formband::native
