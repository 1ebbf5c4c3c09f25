#pragma once
// The button icons of the tool dialogs, our own art drawn as SVG: 16 x 16 at the normal scale,
// sharp at any scale and visible on a dark background. Needs a running wx.
#include <wx/bmpbndl.h>

namespace vc {

// Icon 2002: two sheets of paper, one over the other (copy to clipboard).
wxBitmapBundle CopyIcon();
// Icon 2004: a white question mark on a blue disc (help).
wxBitmapBundle HelpIcon();

}  // namespace vc
