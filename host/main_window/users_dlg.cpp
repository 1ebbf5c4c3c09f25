/*
 * Lists the users of a database and lets one be added, changed or removed. The database is reached
 * through Write, for reads too: it opens the file, runs the step it is given, tells the user of a
 * failure and returns whether the step went through. After a change Reload reads the list again,
 * so the rows come from the file and not from what was typed. Row i of the list is `users_[i]`,
 * which is how Selected finds the user behind a row.
 */
#include "host/main_window/users_dlg.h"

#include "core/storage/cppsqlite3.h"
#include "host/commands/messages.h"
#include "host/main_window/user_dlg.h"
#include "platform/os/secret_string.h"
#include "platform/ui/list_columns.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace host {

namespace {

constexpr char kTitle[] = "Users";

using platform::Wx;

// The rights a user has, in words.
std::string RightsInWords(const vc::Rights& rights) {
    // With the first two rights set the result is "Administer users, Edit records". Positions
    // other than these three are not mentioned, so "Read only" means just that these three are 0.
    std::string words;
    const auto add = [&](int position, const char* word) {
        if (rights[position] != 0) words += (words.empty() ? "" : ", ") + std::string(word);
    };
    add(vc::kRightAdministerUsers, "Administer users");
    add(vc::kRightEdit, "Edit records");
    add(vc::kRightDeleteWebForms, "Delete web forms");
    return words.empty() ? "Read only" : words;
}

void Tell(const std::string& text, long icon = platform::MB_ICONWARNING) {
    platform::ShowMessageBox(text, kTitle, platform::MB_OK | icon);
}

}  // namespace

CUsersDlg::CUsersDlg(wxWindow* parent, const std::string& path, int userId,
                     const std::string& masterKey)
    : wxDialog(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      path_(path),
      userId_(userId),
      masterKey_(masterKey) {
    list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(600, 220)),
                           wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "users");
    list_->AppendColumn("Name", wxLIST_FORMAT_LEFT, FromDIP(140));
    list_->AppendColumn("Rights", wxLIST_FORMAT_LEFT, FromDIP(360));
    list_->AppendColumn("At logon", wxLIST_FORMAT_LEFT, FromDIP(90));

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Buttons with `needsRow` ask Selected again at each update event, so they follow the
    // selection without a handler on the list.
    const auto button = [&](const char* label, void (CUsersDlg::*action)(), bool needsRow) {
        auto* b = new wxButton(this, wxID_ANY, label);
        buttons->Add(b, wxSizerFlags().Expand().Border(wxBOTTOM, FromDIP(6)));
        b->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { (this->*action)(); });
        if (needsRow)
            b->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(Selected()); });
    };
    button("&Add...", &CUsersDlg::AddUser, false);
    button("&Rights...", &CUsersDlg::ChangeRights, true);
    button("Re&move", &CUsersDlg::RemoveUser, true);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Close"), wxSizerFlags().Expand());
    SetEscapeId(wxID_CANCEL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(list_, wxSizerFlags(1).Expand());
    // Stays 1 when the file cannot be read: Write has then told the user, and the note is shown.
    int scheme = 1;
    Write([&](vc::CppSQLite3DB& db) { scheme = vc::LogonScheme(db); });
    if (scheme != 2) {
        // In the first logon scheme a password is its user's key: say what that means here.
        auto* note = new wxStaticText(
            this, wxID_ANY,
            "In this database a password is also the key of what its user stores: users read "
            "each other's records only when they log on with the same password.",
            wxDefaultPosition, wxDefaultSize, 0, "scheme note");
        note->Wrap(FromDIP(600));
        left->Add(note, wxSizerFlags().Border(wxTOP, FromDIP(8)));
    }
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(10)));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxTOP | wxRIGHT | wxBOTTOM, FromDIP(10)));
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    CentreOnParent();

    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { ChangeRights(); });
    Reload(userId_);
    list_->SetFocus();
}

CUsersDlg::~CUsersDlg() = default;

template <class Change>
bool CUsersDlg::Write(Change change) {
    // `busy` and `db` are declared inside the try, so both are gone before a handler shows its
    // message, and the pointer is no longer the busy one. UserRefused comes first to show its
    // reason as it stands, without "Nothing was changed". No transaction is started here; a step
    // that wants one starts it itself, as AddUser does.
    try {
        wxBusyCursor busy;
        vc::CppSQLite3DB db;
        db.Open(path_);
        change(db);
        return true;
    } catch (const vc::UserRefused& e) {
        Tell(e.what());
    } catch (const vc::CppSQLite3Exception& e) {
        Tell("Nothing was changed: " + DatabaseErrorText(path_, e) + ".", platform::MB_ICONERROR);
    } catch (const std::exception& e) {
        Tell(std::string("Nothing was changed: ") + e.what(), platform::MB_ICONERROR);
    }
    return false;
}

void CUsersDlg::Reload(int selectId) {
    // Read into a local first: if that fails, `users_` and the list both keep the old rows and
    // still match.
    std::vector<vc::UserRow> users;
    if (!Write([&](vc::CppSQLite3DB& db) { users = vc::ListUsers(db); })) return;
    users_ = std::move(users);
    list_->DeleteAllItems();
    for (size_t i = 0; i < users_.size(); ++i) {
        const vc::UserRow& user = users_[i];
        const long row = list_->InsertItem(static_cast<long>(i), Wx(user.name));
        list_->SetItem(row, 1, Wx(RightsInWords(user.rights)));
        list_->SetItem(row, 2, user.listed ? "Listed" : "Hidden");
        if (user.id == selectId)
            list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    platform::WidenColumnsToContent(list_);
}

// The pointer goes into `users_` and must not be used after the next Reload. GetNextItem gives -1
// when nothing is selected.
const vc::UserRow* CUsersDlg::Selected() const {
    const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && row < static_cast<long>(users_.size()) ? &users_[row] : nullptr;
}

void CUsersDlg::AddUser() {
    CUserDlg dlg(this);
    // One dialog object serves every try. A failure of any kind, not just a refusal, leads round
    // again; Cancel ends the loop.
    while (dlg.ShowModal() == wxID_OK) {
        const platform::SecretString password = dlg.Password();
        int id = 0;
        const bool added = Write([&](vc::CppSQLite3DB& db) {
            // The credentials depend on the file's logon scheme, so it is read on the same
            // connection just before they are made.
            const int scheme = vc::LogonScheme(db);
            vc::UserCredentials credentials = vc::MakeCredentials(scheme, password, masterKey_);
            // Caught only to wipe the key in `credentials`, then thrown on, so that Write still
            // tells the user and returns false.
            try {
                vc::InTransaction(db, [&] {
                    id = vc::AddUser(db, dlg.Name(), credentials, dlg.Rights(), dlg.Listed());
                });
            } catch (...) {
                platform::WipeString(credentials.masterKey);
                throw;
            }
            platform::WipeString(credentials.masterKey);
        });
        if (added) return Reload(id);
        // Refused (a name taken): the dialog comes back with what was typed.
    }
}

void CUsersDlg::ChangeRights() {
    const vc::UserRow* user = Selected();
    if (!user) return;
    // Copied, as Reload replaces `users_` and with it the row `user` points at.
    const int id = user->id;
    CUserDlg dlg(this, user->name, user->rights, user->listed);
    if (dlg.ShowModal() != wxID_OK) return;
    if (Write([&](vc::CppSQLite3DB& db) {
            vc::ChangeUserRights(db, id, dlg.Rights(), dlg.Listed());
        }))
        Reload(id);
}

void CUsersDlg::RemoveUser() {
    const vc::UserRow* user = Selected();
    if (!user) return;
    const int id = user->id;
    if (id == userId_)
        return Tell("You are logged on as \"" + user->name +
                    "\". Another user who may administer users can remove this user.");
    // MB_DEFBUTTON2 makes No the default, so pressing Enter at once removes nobody.
    if (platform::ShowMessageBox(
            "Remove the user \"" + user->name +
                "\"? The user can no longer log on, and their own settings are deleted. "
                "Records stay in the database.",
            kTitle, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
        platform::IDYES)
        return;
    // The removed id is gone from the list, so the selection goes to the user logged on, who
    // cannot have been the one removed.
    if (Write([&](vc::CppSQLite3DB& db) { vc::RemoveUser(db, id); })) Reload(userId_);
}

}  // namespace host
