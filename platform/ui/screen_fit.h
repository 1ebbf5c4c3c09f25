#pragma once
// Windows that fit the screen they open on, whatever its size and scale (a small or highly
// scaled screen has a small work area in the units windows are sized in).
//
// FitOnScreen gives a window at most the work area of the display it opens on and places it
// centred on the window it belongs to (its parent, else the program's active window, else the
// screen), wholly on that display. A dialog whose content needs more room than that gets the
// content in a scrolled pane, its OK / Cancel row staying in view below it.
//
// FitDialogsOnScreen makes every modal dialog of the process do so just before it is shown;
// EnsureWxInitialized calls it once wx runs.
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

namespace platform {

// `wanted`, each side cut down to at most nine tenths of the same side of `workArea`.
wxSize FitSize(const wxSize& wanted, const wxRect& workArea);

// The work area (the screen without panels and docks) of the display showing `window`, or of
// the first display when `window` is null or not on any.
wxRect WorkAreaOf(const wxWindow* window);

void FitOnScreen(wxTopLevelWindow* window);

// Installs the modal dialog hook that calls FitOnScreen; a second call does nothing.
void FitDialogsOnScreen();

}  // namespace platform
