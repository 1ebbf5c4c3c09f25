#include "core/dialogs/session/logon_dlg.h"

#include "core/dialogs/options/db_properties_dlg.h"
#include "core/dialogs/options/options_sheet.h"
#include "core/settings/settings_file.h"
#include "core/dialogs/options/theme.h"
#include "core/dialogs/art/logon_art.h"
#include "core/res/strings.h"
#include "core/dialogs/session/app.h"
#include "core/dialogs/session/logon_keyboard.h"
#include "core/session/logon_texts.h"
#include "core/dialogs/session/menu_edit.h"
#include "core/storage/schema.h"
#include "core/session/open_database.h"
#include "core/dialogs/session/utility_exports.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/params.h"
#include "core/storage/upgrade.h"
#include "core/storage/user_keys.h"
#include "core/storage/users.h"
#include "core/dialogs/tools/wipe_progress.h"
#include "platform/win/message_box.h"

#include <glob.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <filesystem>
#include <system_error>

namespace vc {
namespace {

namespace fs = std::filesystem;

// Settings of the dialog, section "General" of the settings file.
constexpr const Setting& kShowKeyboard = SettingNamed("General", "showkeyboard");
constexpr const Setting& kLastUserId = SettingNamed("General", "lastuserid");

// Passes of the quiet wipes of the duress routine.
constexpr int kDuressFilePasses = 3;
constexpr int kDuressDatabasePasses = 7;

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// `text` with the characters glob() treats specially escaped, so a folder name matches itself.
std::string GlobEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The backup files: the ".buspm" files directly inside the backup folder. A folder given
// without its closing "/" is still that folder (not files beside it named after it). No folder,
// or a relative one, which would be looked for wherever the process happens to run, has none.
std::vector<std::string> BackupFiles(std::string folder) {
    std::vector<std::string> files;
    if (folder.empty() || folder.front() != '/') return files;
    if (folder.back() != '/') folder += '/';
    const std::string pattern = GlobEscape(folder) + "*" + kBackupExtension;
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc; ++i) files.emplace_back(found.gl_pathv[i]);
    globfree(&found);
    return files;
}

// Wipes a file the duress routine names when it is an existing regular file: nothing is created
// for a missing one, and a device or folder named there is left alone.
void WipeQuietly(const std::string& path, int passes) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return;
    WipeFileSecurely(path, true, passes);
}

}  // namespace

CLogOnDlg::CLogOnDlg(const SessionValues& session, const std::string& dbPath)
    : wxDialog(nullptr, IDD_LOGON, kLogOnCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      session_(session),
      m_strDbPath(dbPath) {
    CreateControls();
    FillUserList();
    ApplyKeyboard(ReadSettingInt(kShowKeyboard) != 0);
    UpdateCapsWarning();
    ApplyTheme(this);
    SetTitle(wxString::FromUTF8(std::string(kLogOnCaption) + " (" +
                                fs::path(dbPath).filename().string() + ")"));
    Centre();
    FocusPassword();
    wxEvtHandler::AddFilter(this);
}

CLogOnDlg::~CLogOnDlg() {
    wxEvtHandler::RemoveFilter(this);
}

void CLogOnDlg::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticBitmap(this, IDC_BANNER, LogonBanner(GetContentScaleFactor())),
             wxSizerFlags().Center());

    auto* form = new wxFlexGridSizer(3, wxSize(6, 6));
    form->AddGrowableCol(1);
    form->Add(new wxStaticText(this, IDC_LOGIN_LABEL, kLogOnLoginLabel),
              wxSizerFlags().CenterVertical());
    m_pUserList = new wxBitmapComboBox(this, IDC_USER_LIST, wxEmptyString, wxDefaultPosition,
                                       wxDefaultSize, 0, nullptr, wxCB_READONLY);
    m_pUserList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnUserSelected(); });
    form->Add(m_pUserList, wxSizerFlags().Expand());
    form->AddSpacer(0);

    form->Add(new wxStaticText(this, IDC_PASSWORD_LABEL, kLogOnPasswordLabel),
              wxSizerFlags().CenterVertical());
    m_pPasswordRow = new wxBoxSizer(wxHORIZONTAL);
    m_pPassword = CreatePasswordEdit(false, wxEmptyString);
    m_pPasswordRow->Add(m_pPassword, wxSizerFlags(1).CenterVertical());
    form->Add(m_pPasswordRow, wxSizerFlags().Expand());
    auto* options = new wxBitmapButton(this, IDC_OPTIONS, LogonOptionsIcon());
    options->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOptions(); });
    form->Add(options, wxSizerFlags().CenterVertical());
    top->Add(form, wxSizerFlags().Expand().Border(wxALL, 8));

    m_pCapsWarning = new wxStaticText(this, IDC_CAPS_WARNING, kLogOnCapsLockWarning);
    m_pCapsWarning->SetForegroundColour(wxColour(178, 34, 34));
    m_pCapsWarning->Wrap(FromDIP(340));
    m_pCapsWarning->Hide();
    top->Add(m_pCapsWarning,
             wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT, 8).ReserveSpaceEvenIfHidden());

    wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 8));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    m_pKeyboard = new CLogOnKeyboard(
        this, {.text = [this](const std::string& text) { InsertIntoPassword(text); },
               .modeChanged = [this] { FocusPassword(); },
               .backspace = [this] { DeleteBeforeCaret(); },
               .enter = [this] { OnOK(); }});
    // The keyboard is the lowest part of the window and takes exactly its share of the height,
    // so showing or hiding it grows or shrinks the window by that much.
    top->Add(m_pKeyboard, wxSizerFlags().Center().Border(
                              wxLEFT | wxRIGHT | wxBOTTOM,
                              CLogOnKeyboard::kKeyboardShare - CLogOnKeyboard::kPanelHeight));

    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            const int show = ReadSettingInt(kShowKeyboard) == 0 ? 1 : 0;
            WriteSettingInt(kShowKeyboard, show);
            ApplyKeyboard(show != 0);
        },
        ID_ONSCREEN_KEYBOARD);
    // Plain display lasts for this dialog only: the master password is masked at every logon.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ApplyShowPassword(passwordMasked()); },
        ID_SHOW_PASSWORD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RunStartupOptions(this); }, ID_STARTUP_OPTIONS);
    // Nobody is logged on yet: the properties can be looked at, not changed.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            CDBPropertiesDlg properties(this, session_, m_strDbPath, "", true);
            properties.ShowModal();
            FocusPassword();
        },
        ID_PROPERTIES);
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F1 || event.GetModifiers() != wxMOD_NONE) {
            event.Skip();
            return;
        }
        OpenHelpFile(IDH_LOGON);
    });

    SetSizer(top);
    Fit();
}

CMenuEdit* CLogOnDlg::CreatePasswordEdit(bool plain, const wxString& value) {
    return new CMenuEdit(this, IDC_PASSWORD, value, wxDefaultPosition, wxDefaultSize,
                         plain ? 0 : wxTE_PASSWORD);
}

void CLogOnDlg::FillUserList() {
    const std::vector<wxBitmapBundle> icons = UserIcons();
    const int lastUserId = ReadSettingInt(kLastUserId);
    int lastPosition = -1;
    const int version = GetDBParamInt("dbversion", m_strDbPath, m_strPassword);
    RunOnDatabase(m_strDbPath, "", kDbErrorPrefix, kLogOnListError, [&](DbOperation& op) {
        for (const LogonUserRow& user : ListLogonUsers(op.db, version >= 5)) {
            const int id = user.id;
            const int icon = user.icon;
            const wxBitmapBundle image =
                icon >= 0 && icon < static_cast<int>(icons.size()) ? icons[icon] : wxBitmapBundle();
            m_pUserList->Append(wxString::FromUTF8(user.name), image);
            if (id == lastUserId) lastPosition = static_cast<int>(m_userIds.size());
            m_userIds.push_back(id);
        }
    });
    // The last user when listed, otherwise the second entry.
    const int position = lastPosition >= 0 ? lastPosition : 1;
    if (position < static_cast<int>(m_userIds.size())) m_pUserList->SetSelection(position);
    const int selected = m_pUserList->GetSelection();
    m_nUserId =
        selected >= 0 && selected < static_cast<int>(m_userIds.size()) ? m_userIds[selected] : -1;
}

void CLogOnDlg::OnUserSelected() {
    const int selected = m_pUserList->GetSelection();
    if (selected < 0 || selected >= static_cast<int>(m_userIds.size())) return;
    m_nUserId = m_userIds[selected];
    WriteSettingInt(kLastUserId, m_nUserId);
    FocusPassword();
}

void CLogOnDlg::OnOK() {
    try {
        m_strPassword = m_pPassword->GetValue().utf8_string();
        const int selected = m_pUserList->GetSelection();
        m_nUserId = selected >= 0 && selected < static_cast<int>(m_userIds.size())
                        ? m_userIds[selected]
                        : -1;
        if (VerifyPassword(m_strPassword)) {
            m_bInitialPassword = m_strPassword == schema::kInitialAdminPassword;
            EndModal(wxID_OK);
        }
    } catch (...) {
        platform::ShowMessageBox(kLogOnOkError, "", platform::MB_OK);
    }
}

bool CLogOnDlg::VerifyPassword(const std::string& password) {
    // A database file that is gone (wiped by the duress routine) is never opened, which would
    // make an empty one, and never logs anybody on.
    if (!FileExists(m_strDbPath)) {
        ReportWrongPassword(false);
        return false;
    }
    std::optional<UserKeyColumns> user;
    {
        CppSQLite3DB db;
        db.Open(m_strDbPath);
        user = ReadUserKeyColumns(db, m_nUserId);
    }
    if (!user) {
        FocusPassword();
        return false;
    }

    const std::string duress = GetDBParamString("ddp", m_strDbPath, BuiltInKey());
    if (duress.size() >= kMinDuressLength && duress == password) {
        DestructionFn(m_strDbPath);
        if (!FileExists(m_strDbPath)) {
            ReportWrongPassword(false);
            return false;
        }
    }

    int scheme = GetDBParamInt("autversion", m_strDbPath, "");
    if (scheme == -1) scheme = 1;
    wxBusyCursor busy;  // a moved user's key takes a key derivation to unwrap
    std::optional<std::string> key = OpenUserKey(scheme, *user, password);
    if (key) {
        // The typed password gives the moved user their own wrapping at once; a file still to be
        // upgraded moves after its upgrade, with the master key alone.
        const bool current = GetDBParamInt("dbversion", m_strDbPath, "") >= kCurrentDBVersion;
        if (current && NeedsMoveToFileKey(*user)) {
            key = MoveKeyAtLogon(m_strDbPath, m_nUserId, *key, &password, ShowStorageError);
            if (!key) return false;  // the box has said why; the file is as it was
        }
        m_strMasterKey = *key;
        return true;
    }
    ReportWrongPassword(true);
    return false;
}

void CLogOnDlg::ReportWrongPassword(bool writeEvent) {
    if (writeEvent)
        WriteLogFileEvent(session_, m_strDbPath, kEventLogon, m_nUserId, kLogonWrongPassword, -1,
                          "", "", -1);
    platform::ShowMessageBox(LoadString(IDS_WRONG_PASSWORD), "", platform::MB_OK);
    wxMilliSleep(kWrongPasswordPauseMs);
    // The wrong text stays, selected: the next keystroke starts the password afresh.
    m_pPassword->SetFocus();
    m_pPassword->SelectAll();
}

bool CLogOnDlg::passwordMasked() const {
    return m_pPassword->HasFlag(wxTE_PASSWORD);
}

std::unique_ptr<wxMenu> CLogOnDlg::CreateOptionsMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->AppendCheckItem(ID_ONSCREEN_KEYBOARD, kMenuOnScreenKeyboard)
        ->Check(ReadSettingInt(kShowKeyboard) != 0);
    menu->AppendCheckItem(ID_SHOW_PASSWORD, kMenuShowPassword)->Check(!passwordMasked());
    menu->AppendSeparator();
    menu->Append(ID_STARTUP_OPTIONS, kMenuStartupOptions);
    menu->Append(ID_PROPERTIES, kMenuProperties);
    return menu;
}

void CLogOnDlg::OnOptions() {
    m_strPassword = m_pPassword->GetValue().utf8_string();
    std::unique_ptr<wxMenu> menu = CreateOptionsMenu();
    PopupMenu(menu.get());
}

// The window takes its natural size with or without the panel, so no control is ever squeezed.
void CLogOnDlg::ApplyKeyboard(bool show) {
    m_pKeyboard->Show(show);
    m_bKeyboardShown = show;
    GetSizer()->SetSizeHints(this);
    Layout();
}

void CLogOnDlg::ApplyShowPassword(bool plain) {
    const bool masked = m_pPassword->HasFlag(wxTE_PASSWORD);
    if (masked != plain) {  // already as asked
        FocusPassword();
        return;
    }
    // Whether an entry masks its text is fixed when it is made, so the edit is made again.
    long from = 0, to = 0;
    m_pPassword->GetSelection(&from, &to);
    CMenuEdit* old = m_pPassword;
    m_pPassword = CreatePasswordEdit(plain, old->GetValue());
    m_pPasswordRow->Replace(old, m_pPassword);
    m_pPassword->MoveAfterInTabOrder(old);
    old->Destroy();
    Layout();
    m_pPassword->SetSelection(from, to);
    m_pPassword->Refresh();
    FocusPassword();
}

void CLogOnDlg::InsertIntoPassword(const std::string& text) {
    m_strPassword = m_pPassword->GetValue().utf8_string();
    long from = 0, to = 0;
    m_pPassword->GetSelection(&from, &to);
    if (from == to) from = to = m_pPassword->GetInsertionPoint();
    const wxString inserted = wxString::FromUTF8(text);
    m_pPassword->Replace(from, to, inserted);
    const long caret = from + static_cast<long>(inserted.length());
    m_pPassword->SetSelection(caret, caret);
    m_pPassword->ShowPosition(caret);
    FocusPassword();
}

// Deletes the selection, or else the character before the caret.
void CLogOnDlg::DeleteBeforeCaret() {
    long from = 0, to = 0;
    m_pPassword->GetSelection(&from, &to);
    if (from == to) from = to = m_pPassword->GetInsertionPoint();
    if (from == to && from > 0) --from;
    if (from < to) m_pPassword->Remove(from, to);
    m_pPassword->SetSelection(from, from);
    FocusPassword();
}

// Gives the password edit the focus without letting the toolkit select its whole text.
void CLogOnDlg::FocusPassword() {
    long from = 0, to = 0;
    m_pPassword->GetSelection(&from, &to);
    m_pPassword->SetFocus();
    m_pPassword->SetSelection(from, to);
}

void CLogOnDlg::UpdateCapsWarning() {
    m_pCapsWarning->Show(wxGetKeyState(WXK_CAPITAL));
}

// The Caps Lock warning follows every release of the Caps Lock key in the dialog, whichever
// control has the focus.
int CLogOnDlg::FilterEvent(wxEvent& event) {
    if (event.GetEventType() == wxEVT_KEY_UP &&
        static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_CAPITAL) {
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (window != nullptr && wxGetTopLevelParent(window) == this) UpdateCapsWarning();
    }
    return Event_Skip;
}

void CLogOnDlg::DestructionFn(const std::string& dbPath) {
    const std::string& builtIn = BuiltInKey();
    try {
        if (GetDBParamInt("ddsdbf", dbPath, builtIn) > 0)
            for (const std::string& file :
                 BackupFiles(ReadSettingText(SettingNamed("BackUp", "path"))))
                WipeQuietly(file, kDuressFilePasses);
        std::vector<std::string> listed;
        {
            CppSQLite3DB db;
            db.Open(dbPath);
            for (const std::string& stored : ListParamsWithPrefix(db, "dddf&fpath"))
                listed.push_back(DecryptPlain(stored));
        }
        for (const std::string& file : listed) WipeQuietly(file, kDuressFilePasses);
    } catch (const CppSQLite3Exception&) {
        // Ends the backups and listed files quietly; the database file is still handled.
    }
    if (GetDBParamInt("ddsdof", dbPath, builtIn) > 0) WipeQuietly(dbPath, kDuressDatabasePasses);
}

}  // namespace vc
