#pragma once
// CUsersDlg, "Users": the users of the open database with their rights, for a user who may
// administer users. Add... makes a user (for the file's logon scheme; in scheme 2 the new user
// shares the logged-on user's master key), Rights... changes one user's rights and whether the
// logon lists them, Remove deletes one after a question. The last user who may administer
// users keeps that right and cannot be removed; nobody removes the user they are logged on as.
// Every change is written at once; Close ends the dialog.
#include "core/storage/users.h"
#include "platform/os/secret_string.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListCtrl;

namespace host {

class CUsersDlg : public wxDialog {
public:
    // `masterKey` is the logged-on user's (`userId`) key of the file at `path`.
    CUsersDlg(wxWindow* parent, const std::string& path, int userId, const std::string& masterKey);
    ~CUsersDlg() override;

    // The users as listed.
    const std::vector<vc::UserRow>& Users() const { return users_; }

private:
    void Reload(int selectId);
    const vc::UserRow* Selected() const;
    void AddUser();
    void ChangeRights();
    void RemoveUser();
    // Runs `change` on a connection to the file; false (after telling the user why) when it
    // failed or was refused.
    template <class Change>
    bool Write(Change change);

    std::string path_;
    int userId_;
    platform::SecretString masterKey_;
    std::vector<vc::UserRow> users_;
    wxListCtrl* list_ = nullptr;
};

}  // namespace host
