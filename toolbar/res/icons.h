#pragma once
// The toolbar's icons, our own 16 x 16 art, by their resource ids.
#include <wx/bitmap.h>

namespace formband {

enum IconId : int {
    IDI_LOCKED = 203,     // no user logged on
    IDI_SAVE = 205,       // save the page's web form
    IDI_GENERATE = 206,   // password generator
    IDI_WEB_FORMS = 207,  // the stored web forms
    IDI_UNLOCKED = 227,   // a user is logged on
};

// The icon as a bitmap with transparency; an invalid bitmap for an unknown id.
wxBitmap LoadToolbarIcon(int id);

}  // namespace formband
