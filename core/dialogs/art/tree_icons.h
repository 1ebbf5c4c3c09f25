#pragma once
// Our own art for the icons of folders and records, drawn as SVG (sharp at any scale, and with a
// light halo that keeps them visible on a dark background): the 16 x 16 icons that
// folder_param.icon_open / icon_close, object.icon and template.icon refer to by index. A few
// indexes used by the template database have a picture of their own (the database root, the
// recycle bin, web sites, people, mail, finance); the others cycle through a set of shapes in a
// set of colours, so neighbouring indexes always look different. Needs a running wx.
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/imaglist.h>
#include <wx/vector.h>

#include <memory>

namespace vc {

inline constexpr int kTreeIconSize = 16;
// "BitmapStructureIco" holds indexes 0 to 63, "BitmapAccountsIco" the rest.
inline constexpr int kStructureIconCount = 64;
inline constexpr int kTreeIconCount = 224;
// The icon of web-form records (template 7).
inline constexpr int kWebFormIcon = 187;

// The icon of `index` at every size, with a transparent background; an empty bundle outside 0 to
// kTreeIconCount - 1.
wxBitmapBundle TreeIconBundle(int index);
// The same as a window's icon, drawn at the sizes a desktop shows window icons at.
wxIconBundle TreeWindowIcons(int index);

// All bundles in index order (the structure strip followed by the accounts strip), for a list's
// or tree's SetImages.
wxVector<wxBitmapBundle> TreeIconBundles();

// All icons drawn once, in index order, at the size `window` shows them, for controls that
// share them (SetImageList). The bundles are not kept: drawn into a list, the icons take about
// a quarter of a megabyte, where bundles kept beside the list (what SetImages does) hold each
// icon's parsed picture and drawing too, some two megabytes per control.
std::unique_ptr<wxImageList> TreeIconList(wxWindow* window);

}  // namespace vc
