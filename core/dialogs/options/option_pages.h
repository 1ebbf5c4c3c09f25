#pragma once
// The pages of the options sheet. Each page reads its settings when it is made and writes them
// in Apply (when the sheet is confirmed), through the profile manager pointed at the settings
// file. Radio groups store the number of the chosen button (1, 2, ...); a stored number that
// matches no button chooses the default.
#include "core/settings/product.h"

#include <wx/panel.h>
#include <wx/textctrl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;

namespace vc {

class COptionPage : public wxPanel {
public:
    COptionPage(wxWindow* parent, int id, const std::string& caption);
    // "Tree node::Page name", or the page name alone.
    const std::string& Caption() const { return caption_; }
    virtual void Apply() = 0;

private:
    std::string caption_;
};

class CPropertyOptionGeneral : public COptionPage {
public:
    inline static constexpr int IDD = 122;
    enum ControlId : int {
        IDC_REGEXT = 2014,
        IDC_SYSTRAY = 2015,
        IDC_GRIDLINE = 2053,
        IDC_DEFAULT_BROWSER = 2018,
        IDC_BROWSER_PATH = 2021,
        IDC_BROWSE = 2022,
    };
    explicit CPropertyOptionGeneral(wxWindow* parent);
    void Apply() override;

private:
    wxCheckBox* regext_ = nullptr;
    wxCheckBox* systray_ = nullptr;
    wxCheckBox* gridline_ = nullptr;
    std::array<wxRadioButton*, 3> browser_{};
    wxTextCtrl* path_ = nullptr;
};

class CPropertyOptionStartup : public COptionPage {
public:
    inline static constexpr int IDD = 160;
    enum ControlId : int {
        IDC_AUTORUN = 1073,
        IDC_NO_FILE = 1147,
        IDC_DB_PATH = 1154,
        IDC_BROWSE = 1155,
        IDC_NORMAL_START = 1150,
    };
    explicit CPropertyOptionStartup(wxWindow* parent);
    void Apply() override;

private:
    wxCheckBox* autorun_ = nullptr;
    std::array<wxRadioButton*, 3> load_{};
    wxTextCtrl* path_ = nullptr;
    std::array<wxRadioButton*, 2> start_{};
};

class CPropertyOptionBackUp : public COptionPage {
public:
    inline static constexpr int IDD = 103;
    enum ControlId : int {
        IDC_ENABLED = 1078,
        IDC_FOLDER = 1105,
        IDC_BROWSE = 1107,
        IDC_COPIES = 1092,
        IDC_OPEN_FOLDER = 2010,
        IDC_CLEAR_FOLDER = 2009,
    };
    // The folder made for backups when none is set: the documents folder + this + "/".
    static constexpr const auto& kDefaultFolder = kDefaultBackupFolder;
    explicit CPropertyOptionBackUp(wxWindow* parent);
    void Apply() override;

private:
    void EnableControls();
    void OnClearFolder(wxCommandEvent& event);

    wxCheckBox* enabled_ = nullptr;
    wxTextCtrl* folder_ = nullptr;
    wxSpinCtrl* copies_ = nullptr;
    int storedCopies_ = 0;  // as read, kept when out of the control's range and not changed
    std::vector<wxWindow*> dependents_;
};

class CPropertyKeyboardGeneral : public COptionPage {
public:
    inline static constexpr int IDD = 2035;
    enum ControlId : int { IDC_EXIT = 2037 };
    explicit CPropertyKeyboardGeneral(wxWindow* parent);
    void Apply() override;

private:
    std::array<wxRadioButton*, 3> esc_{};
};

// A field that takes one key combination as the user presses it: the key's virtual-key code
// and the modifiers (1 Shift, 2 Control, 4 Alt). Letters, digits and F1-F24 are taken.
class CHotKeyCtrl : public wxTextCtrl {
public:
    CHotKeyCtrl(wxWindow* parent, int id);
    void SetHotKey(uint16_t virtualKey, uint16_t modifiers);
    uint16_t VirtualKey() const { return key_; }
    uint16_t Modifiers() const { return modifiers_; }
    // "Ctrl+Shift+A"; "None" for no key.
    static std::string KeyText(uint16_t virtualKey, uint16_t modifiers);

private:
    void OnKeyDown(wxKeyEvent& event);
    uint16_t key_ = 0;
    uint16_t modifiers_ = 0;
};

class CPropertyHotkey : public COptionPage {
public:
    inline static constexpr int IDD = 2012;
    enum ControlId : int {
        IDC_ENABLED = 1223,
        IDC_RESTORE = 1224,
        IDC_LIST = 1225,
        IDC_ACTION = 1231,
        IDC_HOTKEY = 1232,
        IDC_UPDATE = 1228,
        IDC_ADD = 1229,
        IDC_REMOVE = 1230,
    };
    static constexpr int kMaxRows = 10;
    explicit CPropertyHotkey(wxWindow* parent);
    void Apply() override;

private:
    struct Row {
        int action = 0;
        uint16_t key = 0;
        uint16_t modifiers = 0;
    };
    void LoadRows();
    void ShowRows();
    void EnableControls();
    std::vector<long> SelectedRows() const;
    static std::string ActionText(int action);

    wxCheckBox* enabled_ = nullptr;
    wxListCtrl* list_ = nullptr;
    wxChoice* action_ = nullptr;
    CHotKeyCtrl* hotkey_ = nullptr;
    std::vector<wxWindow*> dependents_;
    std::vector<Row> rows_;
};

class CPropertyOptionSecurity1 : public COptionPage {
public:
    inline static constexpr int IDD = 2013;
    enum ControlId : int {
        IDC_CLEAR_AT_EXIT = 2024,
        IDC_CLEAR_AT_MINIMIZE = 2025,
        IDC_LOCK_AT_MINIMIZE = 2026,
        IDC_AUTOLOCK = 2027,
        IDC_LOCK_TIME = 2028,
        IDC_WIPE_COUNT = 2031,
    };
    explicit CPropertyOptionSecurity1(wxWindow* parent);
    void Apply() override;

private:
    std::array<wxCheckBox*, 4> checks_{};
    wxSpinCtrl* lockTime_ = nullptr;
    wxSpinCtrl* wipeCount_ = nullptr;
    // As read; kept when out of the controls' ranges and not changed.
    int storedLockTime_ = 0;
    int storedWipeCount_ = 0;
};

class CPropertyOptionUserManagement : public COptionPage {
public:
    inline static constexpr int IDD = 2045;
    enum ControlId : int { IDC_FOLDER_PERMISSION = 2051 };
    // Works on the session's database path and master key (disabled without a database).
    explicit CPropertyOptionUserManagement(wxWindow* parent);
    void Apply() override;

private:
    wxCheckBox* folderper_ = nullptr;
    bool read_ = false;
};

// Moves everything in `folder` to the desktop's trash (it can be restored from there). False
// when an item could not be moved (the others are moved all the same).
bool MoveFolderContentsToTrash(const std::string& folder);

}  // namespace vc
