#pragma once
// Checks for the icons we draw ourselves, as a user at a high-scale screen or in a dark theme
// sees them: drawn for the size asked for (not a small picture doubled), and with an outline
// that stands out from a white and from a dark grey background alike. Needs a running wx.
#include <wx/bmpbndl.h>

namespace testsupport {

// Adds a failure when `icon` at 32 x 32 pixels is a 16-pixel picture doubled, or when too few
// of the pixels along its rim differ from white or from the dark theme's grey.
void ExpectSharpAndSeenOnLightAndDark(const wxBitmapBundle& icon);

}  // namespace testsupport
