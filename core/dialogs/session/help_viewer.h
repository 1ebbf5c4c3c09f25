#pragma once
// The library's help viewer: wx's HTML help controller, with a help window that may be closed
// at any moment, showing its pages as HTML whatever MIME type the system gives ".htm".
//
// Shown while a modal dialog runs (F1 in the logon dialog), the help window takes the input for
// itself by running a modal loop of its own, and wx still uses the window when that loop ends.
// A window closed inside that loop would be deleted first, and the end of the loop would then
// use freed memory. This viewer's window is hidden at once when it is closed there, its loop is
// ended, and the window is deleted once the loop has returned.
#include <wx/html/helpctrl.h>

namespace vc {

class CHelpViewer : public wxHtmlHelpController {
public:
    CHelpViewer();

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};

}  // namespace vc
