#pragma once
// CFirstRunDlg: what "VaultCore" shows when it starts without a database to open. The user
// creates a new database, opens an existing one, makes a new one filled from another password
// manager or a browser, or quits; ShowModal() returns ID_CREATE, ID_OPEN, ID_IMPORT or
// wxID_CANCEL.
#include <wx/dialog.h>

namespace host {

class CFirstRunDlg : public wxDialog {
public:
    enum { ID_CREATE = wxID_HIGHEST + 1, ID_OPEN, ID_IMPORT };

    explicit CFirstRunDlg(wxWindow* parent);
};

}  // namespace host
