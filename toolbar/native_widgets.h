#pragma once
// The few things the toolbar needs of the GTK widgets behind wx's tool bar and popup menus
// that wx itself does not offer: keyboard focus on the tools, where one tool lies, a right-click on
// an item of an open popup menu, and closing that menu.
#include <functional>

#include <wx/gdicmn.h>

class wxMenu;
class wxMenuItem;
class wxToolBar;

namespace formband::native {

// Lets Tab move the keyboard focus onto the tools of `toolbar` (and on past them); the arrow
// keys then move between the tools.
void LetTabReachTools(wxToolBar& toolbar);

// Makes each tool one stop of the arrow keys: the arrow part of a drop-down tool no longer
// takes the focus. Run after every change of the tools.
void OneFocusStopPerTool(wxToolBar& toolbar);

// From now on, Down (without Shift, Control or Alt) on the tool that has the keyboard focus
// calls `handler` with the tool's position; it returns true when it used the key.
void OnToolDownKey(wxToolBar& toolbar, std::function<bool(int position)> handler);

// The position of the tool that has the keyboard focus, or -1 when none has.
int FocusedToolPosition(wxToolBar& toolbar);

// The rectangle of the tool at position `pos` of `toolbar`, in the toolbar's client
// coordinates; an empty rectangle when it cannot be found.
wxRect ToolRect(wxToolBar& toolbar, int pos);

// From now on, releasing the right mouse button over an item of `menu` while it is shown
// calls `handler` with the item's position in the menu (separators count) instead of choosing
// the item. A right-click over no item, or over a separator, gives -1.
void OnItemRightClick(wxMenu& menu, std::function<void(int position)> handler);

// Closes `menu` when it is shown as a popup menu; PopupMenu then returns.
void CloseMenu(wxMenu& menu);

// Shows the label of `item` in bold (wx offers fonts of menu items on Windows alone).
void ShowBold(wxMenuItem& item);

}  // namespace formband::native
