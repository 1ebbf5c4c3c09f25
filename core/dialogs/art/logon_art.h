#pragma once
// Our own art for the logon dialog, drawn in code: the banner across its top, the strip of user
// icons of the user list and the icon of its options button. Needs a running wx.
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include <vector>

namespace vc {

// Resource ids the art stands for.
enum LogonArtId : int {
    IDB_BANNER = 2104,        // 354 x 50 banner
    IDI_LOGON_OPTIONS = 168,  // 16 x 16 options button icon
};

inline constexpr int kBannerWidth = 354;
inline constexpr int kBannerHeight = 50;
inline constexpr int kUserIconSize = 16;
inline constexpr int kUserIconCount = 15;

// The banner with the product name, drawn for a screen of `scale` (its size stays
// kBannerWidth x kBannerHeight in the window's units).
wxBitmap LogonBanner(double scale = 1.0);
// "BitmapUsersIco": the fifteen user icons side by side on magenta (0xFF00FF), the transparent
// colour, already set as the strip's mask.
wxBitmap UserIconStrip();
// The fifteen user icons of the strip, drawn for any size (sharp at every scale, with a light
// halo that keeps them visible on a dark background).
std::vector<wxBitmapBundle> UserIcons();
// The options button's icon (a menu glyph) with a transparent background, drawn in the theme's
// button text colour at any size.
wxBitmapBundle LogonOptionsIcon();

}  // namespace vc
