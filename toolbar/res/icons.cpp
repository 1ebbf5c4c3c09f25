/*
 * Turns an icon id into a scalable picture. The drawings are SVG texts compiled into the program,
 * so no image file is read at run time; LoadToolbarIcon picks one by id, and wx's bitmap bundle
 * draws it at whatever size is asked for. Nothing is cached here: each call with a known id builds
 * a new bundle from its text.
 */
#include "toolbar/res/icons.h"

namespace formband {
namespace {

// Each picture is drawn on a 16 x 16 grid and scales to any size without blurring.

// A floppy disk.
constexpr char kSave[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M0.5 0.5h15v13.5l-1 1h-13l-1-1z" fill="#3F6FBF" stroke="#1F3F7F"/>
<rect x="3.5" y="1" width="9" height="6" fill="#FFFFFF"/>
<path d="M4.5 3.5h7M4.5 5.5h7" stroke="#9FAFC7"/>
<rect x="4" y="9" width="8" height="5.5" rx="0.5" fill="#9FAFC7"/>
<rect x="6" y="10" width="4" height="3.5" fill="#1F3F7F"/>
</svg>)svg";

// A key.
constexpr char kGenerate[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<circle cx="4.5" cy="5" r="3.5" fill="#FFCF3F" stroke="#7F5F00"/>
<circle cx="4.5" cy="5" r="1.2" fill="#FFFFFF" stroke="#7F5F00" stroke-width="0.8"/>
<path d="M6.5 7.5l2 1.5h7v1.5h-2.5v2h-1.5v-2h-1v2h-1.5v-2h-1.5z" fill="#FFCF3F" stroke="#7F5F00" stroke-width="0.8" stroke-linejoin="round"/>
</svg>)svg";

// A page holding a small form: two fields and a button.
constexpr char kWebForms[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M1.5 0.5h10l3 3v12h-13z" fill="#FFFFFF" stroke="#5F5F5F"/>
<path d="M11.5 0.5v3h3" fill="#FFFFFF" stroke="#5F5F5F"/>
<rect x="3" y="3" width="2" height="0.9" fill="#BFBFBF"/>
<rect x="2.5" y="4.5" width="7" height="2" fill="#FFFFFF" stroke="#5F5F5F"/>
<rect x="3" y="7.5" width="2" height="0.9" fill="#BFBFBF"/>
<rect x="2.5" y="8.5" width="7" height="2" fill="#FFFFFF" stroke="#5F5F5F"/>
<rect x="6" y="12" width="5" height="2" rx="0.5" fill="#3F7FDF"/>
</svg>)svg";

// A closed padlock.
constexpr char kLocked[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M4.5 7.5v-3a3.5 3.5 0 0 1 7 0v3" fill="none" stroke="#3F3F3F" stroke-width="2.2"/>
<path d="M4.5 7.5v-3a3.5 3.5 0 0 1 7 0v3" fill="none" stroke="#9F9F9F" stroke-width="1"/>
<rect x="2.5" y="7.5" width="11" height="7" rx="0.5" fill="#E7B72F" stroke="#3F3F3F"/>
<path d="M8 9.5v3" stroke="#3F3F3F" stroke-width="1.5" stroke-linecap="round"/>
</svg>)svg";

// An open padlock.
constexpr char kUnlocked[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M8.5 7.5v-4a3 3 0 0 1 6 0v2" fill="none" stroke="#3F3F3F" stroke-width="2.2"/>
<path d="M8.5 7.5v-4a3 3 0 0 1 6 0v2" fill="none" stroke="#9F9F9F" stroke-width="1"/>
<rect x="2.5" y="7.5" width="11" height="7" rx="0.5" fill="#5FBF3F" stroke="#3F3F3F"/>
<path d="M8 9.5v3" stroke="#3F3F3F" stroke-width="1.5" stroke-linecap="round"/>
</svg>)svg";

}  // namespace

// The ids have gaps (203, 205 to 207, 227), so a switch maps them rather than an array index. A
// new icon needs its id in IconId, a drawing above and a case here; without the case it comes out
// empty.
wxBitmapBundle LoadToolbarIcon(int id) {
    // Equal to the viewBox of the drawings, so one drawing unit is one pixel at the normal scale.
    // At a scale of 2 the same SVG is drawn at 32 x 32, two pixels to the unit.
    const wxSize size(16, 16);
    switch (id) {
        case IDI_LOCKED:
            // This overload takes constant text and parses a copy, because wx's SVG parser writes
            // into its input; the arrays above stay intact.
            return wxBitmapBundle::FromSVG(kLocked, size);
        case IDI_SAVE:
            return wxBitmapBundle::FromSVG(kSave, size);
        case IDI_GENERATE:
            return wxBitmapBundle::FromSVG(kGenerate, size);
        case IDI_WEB_FORMS:
            return wxBitmapBundle::FromSVG(kWebForms, size);
        case IDI_UNLOCKED:
            return wxBitmapBundle::FromSVG(kUnlocked, size);
        default:
            // String ids are plain ints too: 204, a string id, would land here. IsOk() is false
            // for the empty bundle.
            return {};
    }
}

}  // namespace formband
