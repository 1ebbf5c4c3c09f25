#pragma once
// core/dialogs/art/ holds our own images; it uses platform/ui and wx.
//
// Our own art, drawn in code: the banner across the top of the about box (bitmap 2104).
#include <wx/bitmap.h>

namespace vc {

inline constexpr int IDB_ABOUT_BANNER = 2104;

// A `width` x 64 banner: a deep blue to teal band with a key drawn at the left. Needs wx.
wxBitmap MakeAboutBanner(int width = 400);

}  // namespace vc
