#pragma once
// The toolbar's icons, our own art drawn as vector pictures of 16 x 16 units, by their
// resource ids: sharp at any scale of the screen.
#include <wx/bmpbndl.h>

namespace formband {

enum IconId : int {
    IDI_LOCKED = 203,     // no user logged on
    IDI_SAVE = 205,       // save the page's web form
    IDI_GENERATE = 206,   // password generator
    IDI_WEB_FORMS = 207,  // the stored web forms
    IDI_UNLOCKED = 227,   // a user is logged on
};

// The icon, 16 x 16 pixels at the normal scale; an empty bundle for an unknown id.
wxBitmapBundle LoadToolbarIcon(int id);

}  // namespace formband
