#pragma once
// The about box: banner, product name, the toolbar's label and the file versions of the host
// program and the toolbar, on white, with an OK button.
#include "core/dialogs/session/app.h"

#include <wx/dialog.h>

#include <string>

class wxStaticText;

namespace vc {

class CAboutDlg : public wxDialog {
public:
    inline static constexpr int IDD = 101;

    // `folder` is where the host program and the toolbar are read (ending with "/").
    explicit CAboutDlg(wxWindow* parent, const std::string& folder = LibraryFolder());

    // "Version %d.%d  Build: %d", or "Version %d.%d" when the build is 0, for the file at
    // `path`; "" when it has no readable version.
    static std::string VersionLine(const std::string& path);

private:
    wxStaticText* AddLabel(const std::string& text, const char* name, bool large);
};

}  // namespace vc
