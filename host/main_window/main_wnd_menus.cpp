// The main window's File additions (other databases, the recent ones, Properties), the Edit
// menu with the list's columns, the Tools and Help menus, and the toolbar with the common
// actions.
#include "core/dialogs/options/db_properties_dlg.h"
#include "core/dialogs/options/options_sheet.h"
#include "core/settings/settings_file.h"
#include "core/session/open_database.h"
#include "core/dialogs/session/open_db.h"
#include "core/dialogs/session/utility_exports.h"
#include "core/storage/database_error.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/password_generator_dlg.h"
#include "core/dialogs/webforms/web_forms_dlg.h"
#include "host/main_window/folder_tree.h"
#include "host/main_window/main_wnd.h"
#include "host/main_window/new_database_dlg.h"
#include "host/main_window/recent_databases.h"
#include "host/main_window/record_list.h"
#include "platform/os/canonical_path.h"
#include "platform/os/secret_string.h"
#include "platform/win/message_box.h"

#include <wx/artprov.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace host {
namespace {

// The help book's general page: the program and its windows.
constexpr int32_t kHelpGeneral = 1040;

}  // namespace

void CMainWnd::AddDatabaseCommands(wxMenu* file) {
    file->Insert(0, ID_NEW_DATABASE, "&New Database...");
    file->Insert(1, ID_OPEN_DATABASE, "&Open Database...");
    file->Insert(2, wxID_ANY, "Recen&t Databases", RecentMenu());
    file->Insert(3, ID_PROPERTIES, "Database P&roperties...");
    file->InsertSeparator(4);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            CNewDatabaseDlg create(this);
            if (create.ShowModal() != wxID_OK) return;
            std::string password = create.TakePassword();
            SwitchTo(create.Path(), password, vc::schema::AdminUser().id, true);
        },
        ID_NEW_DATABASE);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            wxFileDialog pick(this, "Open Database", "", "", "Databases (*.spm)|*.spm|All files|*",
                              wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (pick.ShowModal() != wxID_OK) return;
            std::string key;
            SwitchTo(pick.GetPath().utf8_string(), key, -1, false);
        },
        ID_OPEN_DATABASE);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            int32_t result = 0;
            RunDBPropertiesDlg(&result, 0, path_, session_.masterKey);
        },
        ID_PROPERTIES);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_); }, ID_PROPERTIES);
}

wxMenu* CMainWnd::RecentMenu() {
    auto* menu = new wxMenu;
    const std::string current = platform::CanonicalPath(path_);
    int id = wxID_FILE1;
    for (const std::string& path : RecentDatabases()) {
        if (path == current || id > wxID_FILE9) continue;
        wxString label = wxString::FromUTF8(path);
        label.Replace("&", "&&");
        // "&1 /home/me/Passwords.spm": the number is the mnemonic.
        menu->Append(id, wxString::Format("&%d %s", id - wxID_FILE1 + 1, label));
        Bind(
            wxEVT_MENU,
            [this, path](wxCommandEvent& event) {
                if (!wxFileName::FileExists(wxString::FromUTF8(path))) {
                    ForgetDatabase(path);
                    wxMenuItem* item = GetMenuBar()->FindItem(event.GetId());
                    if (item != nullptr) item->GetMenu()->Destroy(item);
                    platform::ShowMessageBox("The database \"" + path +
                                                 "\" is no longer there; it is taken off the "
                                                 "list of recent databases.",
                                             "Recent Databases", platform::MB_ICONWARNING);
                    return;
                }
                std::string key;
                SwitchTo(path, key, -1, false);
            },
            id);
        ++id;
    }
    if (id == wxID_FILE1) menu->Append(wxID_ANY, "&No Other Databases")->Enable(false);
    return menu;
}

void CMainWnd::SwitchTo(const std::string& path, std::string& key, int32_t userId, bool userKnown) {
    int32_t loggedOn = 0;
    vc::Rights rights{};
    // This window's logon ends first: one session at a time.
    if (!locked_) Lock();
    try {
        vc::OpenDatabase(session_, path, key, userId, loggedOn, userKnown, rights,
                         vc::RunLogOnDialog, vc::ShowStorageError);
    } catch (...) {
        loggedOn = 0;
    }
    if (loggedOn != 1) {
        platform::WipeString(key);
        SetStatusText("Not logged on to " + wxString::FromUTF8(path) + ".");
        return;
    }
    RememberDatabase(path);
    auto* next = new CMainWnd(path, key, userId, rights);
    platform::WipeString(key);
    next->Show();
    Destroy();
}

void CMainWnd::BuildEditMenu(wxMenuBar* bar) {
    auto* edit = new wxMenu;
    edit->Append(ID_COPY_USER, "Copy &User Name\tCtrl+B");
    edit->Append(ID_COPY_PASSWORD, "Copy &Password\tCtrl+Shift+C");
    edit->Append(ID_COPY_ADDRESS, "Copy &Address\tCtrl+Shift+A");
    edit->AppendSeparator();
    edit->Append(wxID_FIND, "&Find\tCtrl+F");
    edit->Append(wxID_SELECTALL, "Select &All\tCtrl+A");
    edit->AppendSeparator();
    edit->AppendSubMenu(ColumnsMenu(), "&Columns");
    bar->Append(edit, "&Edit");
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            search_->SetFocus();
            search_->SelectAll();
        },
        wxID_FIND);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // In a text box it is the text's; else every record listed.
            if (auto* text = dynamic_cast<wxTextCtrl*>(FindFocus())) return text->SelectAll();
            for (long i = 0; i < records_->GetItemCount(); ++i)
                records_->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        },
        wxID_SELECTALL);
    for (int id : {wxID_FIND, wxID_SELECTALL})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_); }, id);
}

wxMenu* CMainWnd::ColumnsMenu() {
    auto* menu = new wxMenu;
    const struct {
        CRecordList::Column column;
        const char* label;
    } kChoices[] = {
        {CRecordList::kUserName, "&User Name"},
        {CRecordList::kAddress, "&Address"},
        {CRecordList::kTemplate, "&Template"},
        {CRecordList::kModified, "&Modified"},
    };
    for (const auto& choice : kChoices) {
        const int id = ID_SHOW_COLUMN + static_cast<int>(choice.column);
        menu->AppendCheckItem(id, choice.label);
        const CRecordList::Column column = choice.column;
        Bind(
            wxEVT_MENU,
            [this, column](wxCommandEvent& event) {
                records_->ShowColumn(column, event.IsChecked());
            },
            id);
        Bind(
            wxEVT_UPDATE_UI,
            [this, column](wxUpdateUIEvent& e) {
                e.Check(records_->Shows(column));
                e.Enable(!locked_);
            },
            id);
    }
    return menu;
}

void CMainWnd::BuildToolsMenu(wxMenuBar* bar) {
    auto* tools = new wxMenu;
    tools->Append(ID_PASSWORD_GENERATOR, "Password &Generator...");
    tools->Append(ID_WEB_FORMS, "&Web Forms...");
    tools->Append(ID_AUTO_TYPE, "&Auto-Type\tCtrl+Shift+V");
    tools->AppendSeparator();
    tools->Append(wxID_PREFERENCES, "&Options...");
    bar->Append(tools, "&Tools");
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            std::string password;
            int32_t result = 0;
            RunPasswordGenerator(vc::SettingsFilePath(), &password, &result, 1);
            platform::WipeString(password);
        },
        ID_PASSWORD_GENERATOR);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            const vc::SessionValues& session = session_;
            int32_t result = -1, formId = -1;
            std::string address;
            RunWebFormsDlg(&result, &formId, path_, session.settingsPath, session.masterKey,
                           session.userId, session.rights.data(), &address);
            // An action picked there is done by the browser, on the form's own page.
            if (result >= 1 && formId > 0 && records_->SelectRecord(formId)) GoAndLogin();
            Reload(folders_->SelectedFolder());
        },
        ID_WEB_FORMS);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            const vc::SessionValues& session = session_;
            RunOptions(path_, session.masterKey, session.userId);
        },
        wxID_PREFERENCES);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_); }, ID_WEB_FORMS);
}

void CMainWnd::BuildHelpMenu(wxMenuBar* bar) {
    auto* help = new wxMenu;
    help->Append(wxID_HELP, "&Help\tF1");
    help->AppendSeparator();
    help->Append(wxID_ABOUT, "&About Zorvane...");
    bar->Append(help, "&Help");
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { OpenHelpFile(kHelpGeneral); }, wxID_HELP);
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { RunAboutDlg(""); }, wxID_ABOUT);
}

void CMainWnd::BuildToolBar() {
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_TEXT | wxTB_FLAT);
    const wxSize size = FromDIP(wxSize(24, 24));
    const auto art = [&](const wxArtID& id) {
        return wxArtProvider::GetBitmapBundle(id, wxART_TOOLBAR, size);
    };
    bar->AddTool(ID_NEW_RECORD, "New", art(wxART_NEW), "New record (Ctrl+N)");
    bar->AddTool(ID_OPEN_RECORD, "Open", art(wxART_EDIT), "Open the record (Ctrl+O)");
    bar->AddTool(ID_DELETE_RECORD, "Delete", art(wxART_DELETE), "Move the record to the Trash");
    bar->AddSeparator();
    bar->AddTool(ID_COPY_USER, "User Name", art(wxART_COPY), "Copy the user name (Ctrl+B)");
    bar->AddTool(ID_COPY_PASSWORD, "Password", art(wxART_COPY), "Copy the password (Ctrl+Shift+C)");
    bar->AddTool(ID_GO_LOGIN, "Go && Login", art(wxART_GO_FORWARD),
                 "Open the web form's page and log in (Ctrl+G)");
    bar->AddSeparator();
    bar->AddTool(ID_LOCK, "Lock", art(wxART_CLOSE), "Lock the database (Ctrl+L)");
    bar->Realize();
}

}  // namespace host
