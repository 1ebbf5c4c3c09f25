#include "session_client/dialogs/database_dialogs.h"

#include "platform/ui/wx_text.h"
#include "session_client/database_files.h"
#include "session_client/program_title.h"

#include <wx/filedlg.h>

namespace formband {
namespace {

wxString Filter(bool withAllFiles) {
    std::string filter = std::string(kProgramTitle) + " Files (*.spm)|*.spm";
    if (withAllFiles) filter += "|All files (*.*)|*";
    return wxString::FromUTF8(filter);
}

using platform::Wx;

}  // namespace

std::string RunOpenDatabaseDialog(wxWindow* parent, const std::string& initialFolder) {
    wxFileDialog dialog(parent, kOpenDatabaseTitle, Wx(initialFolder), wxEmptyString, Filter(true),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return "";
    return dialog.GetPath().utf8_string();
}

std::string RunNewDatabaseDialog(wxWindow* parent, const std::string& initialFolder) {
    wxFileDialog dialog(parent, kNewDatabaseTitle, Wx(initialFolder),
                        wxString("Passwords.") + kDatabaseExtension, Filter(false),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return "";
    const std::string path = dialog.GetPath().utf8_string();
    return path.empty() ? "" : WithDatabaseExtension(path);
}

SessionView DialogSessionView(wxWindow* owner, std::function<void(bool unlocked)> sessionChanged) {
    return {[owner](const std::string& folder) { return RunOpenDatabaseDialog(owner, folder); },
            std::move(sessionChanged)};
}

}  // namespace formband
