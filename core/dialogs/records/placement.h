#pragma once
// The placement store: remembers a top-level window's position and size under a name, in wx's
// config (the user's configuration file), and gives them back the next time a window of that
// name opens. Each record dialog template, the icon chooser and the comments editor keep their
// own name.
#include <wx/gdicmn.h>

#include <string>

class wxTopLevelWindow;

namespace vc {

// Sets the window's minimum size (when given), restores the placement stored under `name` and
// has it stored again when the window is destroyed. A restored size smaller than the minimum
// is raised to it. Returns true when a stored placement was applied; the caller then does not
// centre the window.
bool RememberPlacement(wxTopLevelWindow* window, const std::string& name,
                       wxSize minSize = wxDefaultSize);

}  // namespace vc
