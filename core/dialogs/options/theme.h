#pragma once
// The visual theme of the settings file ("theme" in section General): 1 blue, 2 olive, 3 silver,
// 4 (and any other stored value) the desktop's own look. Windows that follow it call ApplyTheme
// once their controls exist.
#include <wx/colour.h>

class wxWindow;

namespace vc {

// The theme the settings file holds now (1-4).
int CurrentTheme();
// The background of the theme's windows; an invalid colour for theme 4 (the desktop's own).
wxColour ThemeBackground(int theme);
// Gives `window` and its panels, notebooks and static boxes the theme's background.
void ApplyTheme(wxWindow* window, int theme = CurrentTheme());

}  // namespace vc
