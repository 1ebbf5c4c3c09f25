#pragma once
// Other programs' windows on the X display, for typing into them: which one is active, which
// one was active before ours, its title, and making one active. Windows are the client windows
// the window manager lists (or, without a window manager, the top-level windows).
#include <string>

struct _XDisplay;

namespace host {

using XWindowId = unsigned long;

// The active window: the window manager's _NET_ACTIVE_WINDOW, else the top-level window with
// the keyboard focus (under the pointer while the focus follows it); 0 for none.
XWindowId ActiveWindow(_XDisplay* display);

// Whether the window belongs to this program (its _NET_WM_PID is ours).
bool IsOurWindow(_XDisplay* display, XWindowId window);

// The window that was active before ours: the topmost shown window in the stacking order that
// is not this program's, nor a panel or the desktop; 0 for none.
XWindowId PreviousWindow(_XDisplay* display);

// The window's title (_NET_WM_NAME, else WM_NAME) as UTF-8; "" for none.
std::string WindowTitle(_XDisplay* display, XWindowId window);

// Makes the window active and gives it the keyboard focus; false when it did not become
// active within a second.
bool ActivateWindow(_XDisplay* display, XWindowId window);

}  // namespace host
