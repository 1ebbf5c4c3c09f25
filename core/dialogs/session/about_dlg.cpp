#include "core/dialogs/session/about_dlg.h"

#include "core/dialogs/art/banner.h"
#include "core/res/strings.h"
#include "platform/os/version_note.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdio>

namespace vc {

std::string CAboutDlg::VersionLine(const std::string& path) {
    platform::FileVersion v;
    if (!platform::ReadVersionNote(path, &v)) return "";
    char line[64];
    if (v.build == 0)
        std::snprintf(line, sizeof line, "Version %d.%d", v.major, v.minor);
    else
        std::snprintf(line, sizeof line, "Version %d.%d  Build: %d", v.major, v.minor, v.build);
    return line;
}

CAboutDlg::CAboutDlg(wxWindow* parent, const std::string& folder)
    : wxDialog(parent, IDD, wxString::FromUTF8(FormatString(IDS_ABOUT, kProductName))) {
    SetBackgroundColour(*wxWHITE);

    auto* grid = new wxFlexGridSizer(2, wxSize(24, 6));
    grid->Add(AddLabel(kProductName, "productName", true), wxSizerFlags().CenterVertical());
    grid->Add(AddLabel(VersionLine(folder + kHostFileName), "hostVersion", false),
              wxSizerFlags().CenterVertical());
    grid->Add(AddLabel("Browser Toolbar", "toolbarName", true), wxSizerFlags().CenterVertical());
    grid->Add(AddLabel(VersionLine(folder + kToolbarFileName), "toolbarVersion", false),
              wxSizerFlags().CenterVertical());

    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* banner = new wxStaticBitmap(this, IDB_ABOUT_BANNER, MakeAboutBanner());
    top->Add(banner, wxSizerFlags().Expand());
    top->Add(grid, wxSizerFlags().Border(wxALL, 16));
    top->Add(ok, wxSizerFlags().Right().Border(wxRIGHT | wxBOTTOM, 12));
    SetSizerAndFit(top);
    // The banner spans the whole box, whose width is known once the fonts are in place.
    Bind(wxEVT_SIZE, [this, banner](wxSizeEvent& event) {
        event.Skip();
        const int width = GetClientSize().x;
        if (width > 0 && width != banner->GetBitmap().GetWidth())
            banner->SetBitmap(MakeAboutBanner(width));
    });
    CentreOnParent();
}

wxStaticText* CAboutDlg::AddLabel(const std::string& text, const char* name, bool large) {
    auto* label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text), wxDefaultPosition,
                                   wxDefaultSize, 0, name);
    if (large) label->SetFont(wxFontInfo(18).Bold().Family(wxFONTFAMILY_SWISS));
    return label;
}

}  // namespace vc
