#pragma once
// Sizes top-level windows from the screen they open on, so that a window asked for at a fixed
// size still fits a small or highly scaled screen (whose work area, in the units windows are
// sized in, is small).
#include <wx/gdicmn.h>

class wxWindow;

namespace platform {

// `wanted`, each side cut down to at most nine tenths of the same side of `workArea`.
wxSize FitSize(const wxSize& wanted, const wxRect& workArea);

// The work area (the screen without panels and docks) of the display showing `window`, or of
// the first display when `window` is null or not on any.
wxRect WorkAreaOf(const wxWindow* window);

}  // namespace platform
