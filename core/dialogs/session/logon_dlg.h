#pragma once
// core/dialogs/session/ holds the logon, help and about windows and the library frame; it uses the
// domain, the dialogs of options and tools, and platform/ui.
//
// CLogOnDlg: the modal logon dialog. The user picks a name from the database's user list and
// types the password, on the physical keyboard or on the dialog's own keyboard panel. OK
// resolves the master key from the password (logon scheme 1: the password itself; scheme 2:
// unwrapped with the private key the password deciphers) and closes only for a key that
// verifies against the user's check string; a wrong password is logged, reported, and the
// dialog stays open. Typing the database's duress password first runs DestructionFn.
//
// The dialog has no parent and stays on top. After OK the caller reads masterKey() and userId();
// after Cancel only userId() (the entry selected when it closed, -1 for none).
#include <wx/dialog.h>
#include <wx/eventfilter.h>

#include <memory>
#include <string>
#include <vector>

class wxBitmapComboBox;
class wxMenu;
class wxSizer;
class wxStaticText;

namespace vc {

class CLogOnKeyboard;
class CMenuEdit;

class CLogOnDlg : public wxDialog, private wxEventFilter {
public:
    // Control, menu and help ids of the dialog.
    enum : int {
        IDD_LOGON = 112,
        IDC_BANNER = 2050,
        IDC_LOGIN_LABEL = 2047,
        IDC_USER_LIST = 1023,
        IDC_PASSWORD_LABEL = 1008,
        IDC_PASSWORD = 1039,
        IDC_OPTIONS = 1212,
        IDC_CAPS_WARNING = 2048,
        // Menu commands, 0x2000 below the menu resource's ids: wx menu ids stay below 0x7FFF.
        ID_ONSCREEN_KEYBOARD = 32970 - 0x2000,
        ID_SHOW_PASSWORD = 32771 - 0x2000,
        ID_STARTUP_OPTIONS = 32890 - 0x2000,
        ID_PROPERTIES = 32972 - 0x2000,
        IDH_LOGON = 1090,
    };
    // The message box after a wrong password is followed by this pause.
    static constexpr int kWrongPasswordPauseMs = 200;
    // A duress password shorter than this is never acted on.
    static constexpr size_t kMinDuressLength = 5;

    explicit CLogOnDlg(const std::string& dbPath);
    ~CLogOnDlg() override;

    const std::string& masterKey() const { return m_strMasterKey; }
    int userId() const { return m_nUserId; }
    // After OK: the password typed was the template's initial one, which anybody can look up.
    bool initialPassword() const { return m_bInitialPassword; }
    bool keyboardShown() const { return m_bKeyboardShown; }
    bool passwordMasked() const;
    // The options menu as it would show now (check marks read the settings file).
    std::unique_ptr<wxMenu> CreateOptionsMenu() const;

    // The duress routine: quietly wipes the backup files (when "ddsdbf" is set: the ".buspm"
    // files directly in the backup folder of the settings, which must be an absolute path),
    // every regular file the database lists under "dddf&fpath..." and, when "ddsdof" is set,
    // the database file itself.
    static void DestructionFn(const std::string& dbPath);

private:
    void CreateControls();
    CMenuEdit* CreatePasswordEdit(bool plain, const wxString& value);
    void FillUserList();
    void OnUserSelected();
    void OnOK();
    bool VerifyPassword(const std::string& password);
    void ReportWrongPassword(bool writeEvent);
    void OnOptions();
    void ApplyKeyboard(bool show);
    void ApplyShowPassword(bool plain);
    void InsertIntoPassword(const std::string& text);
    void DeleteBeforeCaret();
    void FocusPassword();
    void UpdateCapsWarning();
    int FilterEvent(wxEvent& event) override;

    std::string m_strPassword;
    int m_nUserId = -1;
    bool m_bInitialPassword = false;
    std::string m_strDbPath;
    std::vector<int> m_userIds;  // user_id of each list entry
    wxBitmapComboBox* m_pUserList = nullptr;
    CMenuEdit* m_pPassword = nullptr;
    wxSizer* m_pPasswordRow = nullptr;
    CLogOnKeyboard* m_pKeyboard = nullptr;
    wxStaticText* m_pCapsWarning = nullptr;
    bool m_bKeyboardShown = true;
    std::string m_strMasterKey;
};

}  // namespace vc
