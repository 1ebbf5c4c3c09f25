#pragma once
// The toolbar's commands on the passwords file that ask the user, around the session client's
// CoreBinding, which asks nothing itself: the box that says there is no passwords file, the
// chooser that offers to open or create one (CNoDatabaseDlg), the file dialogs of Open and New
// and the boxes that say why New did not make a file. `owner` (may be null) owns the dialogs;
// `view` is the toolbar window's session view (DialogSessionView).
#include "session_client/core_binding.h"

class wxWindow;

namespace formband {

// True when the current passwords file exists; otherwise says why there is none in a box.
bool CheckDatabase(const CoreBinding& binding);

// Makes sure there is a passwords file to work on: the current one, the host program's (which
// the logon then takes over), or one the user opens (and logs on to) or creates now, offered
// in place of a box that only says there is none. False when there is still none.
bool EnsureDatabase(CoreBinding& binding, wxWindow* owner, const SessionView& view);

// Open and New from the menu: true when they changed the database.
bool OpenDatabase(CoreBinding& binding, wxWindow* owner, const SessionView& view);
bool NewDatabase(CoreBinding& binding, wxWindow* owner, const SessionView& view);

// Starts the host program on the current passwords file; without one says so instead.
bool StartHostProgram(CoreBinding& binding);

}  // namespace formband
