#pragma once
// session_client/dialogs/ holds the session client's windows; it uses session_client/, platform/ui
// and wx.
//
// The file dialogs that choose a passwords file for the session client: an existing one to
// open, or where a new one goes. Shared by the toolbar and the native host, the programs of the
// session client that show windows; the session client itself shows none and is handed these
// through a SessionView.
#include "session_client/core_binding.h"

#include <string>

class wxWindow;

namespace formband {

// The titles of the two file dialogs below.
inline constexpr char kOpenDatabaseTitle[] = "Open a Passwords File";
inline constexpr char kNewDatabaseTitle[] = "Create a New Passwords File";

// The file dialog for an existing database, starting in `initialFolder`. The chosen file's
// full path, or "" on Cancel.
std::string RunOpenDatabaseDialog(wxWindow* parent, const std::string& initialFolder);

// The file dialog for a new database ("Passwords.spm" offered, replacing a file asked first).
// The chosen path, with ".spm" appended when the file name has no extension; "" on Cancel.
std::string RunNewDatabaseDialog(wxWindow* parent, const std::string& initialFolder);

// A session view for a window `owner` (may be null): a logon without a passwords file asks
// for one in RunOpenDatabaseDialog; `sessionChanged` as in SessionView.
SessionView DialogSessionView(wxWindow* owner,
                              std::function<void(bool unlocked)> sessionChanged = {});

}  // namespace formband
