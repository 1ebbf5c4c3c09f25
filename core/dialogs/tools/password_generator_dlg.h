#pragma once
// core/dialogs/tools/ holds the tools' dialogs; it uses the domain, core/dialogs/options and
// platform/ui.
//
// CPasswordGeneratorDlg: builds random passwords from the character classes the user ticks, at
// the length the user sets, and keeps every password made while it is open in a drop-down
// list; the copy button puts the shown password on the clipboard, which is cleared again after
// the delay the settings give. The classes and the length are loaded from section "PwdGen" of
// the settings file at opening and written back when the dialog ends, however it ends (classes
// that leave no character to choose from are not written). With the hide-OK flag the OK button is
// hidden and Enter generates instead of closing.
//
// It opens with a password already made from those settings (when they allow one). OK ends
// with the text shown in the drop-down (possibly edited by hand) as the password, and is
// disabled while that text is empty; Cancel ends with the last password generated or chosen
// from the list.
#include <wx/dialog.h>

#include <cstdint>
#include <string>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

namespace vc {

class CStrengthMeter;

class CPasswordGeneratorDlg : public wxDialog {
public:
    // Control ids, as the dialog's layout names them.
    enum : int {
        IDC_UPPER_CASE = 1067,
        IDC_LOWER_CASE = 1075,
        IDC_NUMBERS = 1080,
        IDC_SPECIAL = 1084,
        IDC_CONTAINS_GROUP = 1006,
        IDC_LENGTH = 1043,
        IDC_LENGTH_SPIN = 1093,
        IDC_STRENGTH = 1007,
        IDC_SHORT_WARNING = 1008,
        IDC_PASSWORD = 1087,
        IDC_COPY = 1090,
        IDC_GENERATE = 1048,
        IDC_HELP = 2000,
    };
    // The help topic of this dialog.
    static constexpr int kHelpContext = 1310;
    // The highest length the up-down control offers.
    static constexpr int kMaxLength = 10000;

    // `settingsFile`: the settings file to load from and save to ("" for the usual one).
    CPasswordGeneratorDlg(wxWindow* parent, const std::string& settingsFile, bool hideOk);

    const std::string& password() const { return m_strPassword; }
    CStrengthMeter* Meter() const { return m_pMeter; }
    bool EnterGenerates() const { return m_bHideOk; }

    void EndModal(int retCode) override;

private:
    void CreateControls();
    void LoadSettings();
    void SaveSettings();
    // Control values into the members (the classes and the length) and back.
    void ReadControls();
    void WriteControls();
    bool AnyClass() const;
    void UpdateGenerateButton();
    void UpdateOkButton();
    void UpdateStrength();
    void OnClassClicked();
    void OnLengthChanged();
    void OnGenerate();
    void OnCopy();
    void OnCharHook(wxKeyEvent& event);

    int m_bUpperCase = 0;
    int m_bLowerCase = 0;
    int m_bNumber = 0;
    int m_bSpecial = 0;
    std::string m_strLength = "10";
    std::string m_strStrength;
    std::string m_strPassword;
    std::string m_strSettingsFile;
    bool m_bHideOk = true;
    bool m_bInitialized = false;

    wxCheckBox* m_pUpperCase = nullptr;
    wxCheckBox* m_pLowerCase = nullptr;
    wxCheckBox* m_pNumber = nullptr;
    wxCheckBox* m_pSpecial = nullptr;
    wxTextCtrl* m_pLength = nullptr;
    wxSpinButton* m_pLengthSpin = nullptr;
    wxStaticText* m_pStrength = nullptr;
    wxStaticText* m_pShortWarning = nullptr;
    wxComboBox* m_pPassword = nullptr;
    wxButton* m_pGenerate = nullptr;
    wxButton* m_pOk = nullptr;
    // How strong the password shown (generated, chosen or edited) is.
    CStrengthMeter* m_pMeter = nullptr;
};

// Shows the generator modally. Returns 1 (OK) or 2 (Cancel, or no display) and sets `password`
// to the dialog's password, whichever way it ended.
int ShowPasswordGenerator(const std::string& settingsFile, bool hideOk, std::string& password);

}  // namespace vc

extern "C" {

// The generator for the host program and the toolbar: `password` receives the password and
// `result` 1 (OK) or 2 (Cancel); a nonzero `hideOk` hides the OK button.
void RunPasswordGenerator(std::string settingsFile, std::string* password, int32_t* result,
                          int32_t hideOk);
}
