#pragma once
// CNoDatabaseDlg: what a command that needs a passwords file shows when there is none to work
// on. It says why (no file chosen yet, or the remembered one is gone) and offers the two ways
// on: "Open a passwords file..." (ends with wxID_OPEN) and "Create a new passwords file..."
// (wxID_NEW); Cancel (wxID_CANCEL) ends the command. The text is the control named "why".
#include <wx/dialog.h>

#include <string>

namespace formband {

// The two ways on, as buttons here and as items of the Web Forms menu.
inline constexpr char kOpenDatabaseText[] = "Open a passwords file…";
inline constexpr char kNewDatabaseText[] = "Create a new passwords file…";

// Why there is no passwords file to work on: none was ever chosen (`remembered` empty), or the
// file remembered is no longer there; and what to do about it.
std::string NoDatabaseText(const std::string& remembered);

class CNoDatabaseDlg : public wxDialog {
public:
    CNoDatabaseDlg(wxWindow* parent, const std::string& remembered);
};

}  // namespace formband
