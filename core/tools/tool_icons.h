#pragma once
// Small 16 x 16 button icons of the tool dialogs, drawn in code (our own art).
#include <wx/bitmap.h>

namespace vc {

// Icon 2002: two sheets of paper, one over the other (copy to clipboard).
wxBitmap CopyIcon();
// Icon 2004: a white question mark on a blue disc (help).
wxBitmap HelpIcon();

}  // namespace vc
