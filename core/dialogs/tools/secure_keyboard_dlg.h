#pragma once
// CSecureKeyboardDlg: an on-screen keyboard on which the user types a text (a password) by
// clicking keys instead of using the physical keyboard. Each key inserts its caption at the
// caret or over the selection; Shift shifts the next key only, Caps until pressed again, and
// with both on the keys are plain again. "Bs" deletes the selection or the character before
// the caret. "Show text" toggles General/showp2 in the settings file (1: the text is shown,
// 0: masked) and the setting is kept between openings; a keyboard opened for a masked password
// box opens masked whatever the setting says, and its "Show text" leaves the setting alone.
#include <wx/dialog.h>

#include <array>
#include <string>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

namespace vc {

class CSecureKeyboardDlg : public wxDialog {
public:
    // Control ids, as the keyboard's layout names them.
    enum : int {
        IDC_CAPS = 276,
        IDC_SHIFT = 288,
        IDC_SPACE = 301,
        IDC_TEXT = 2041,
        IDC_BACKSPACE = 2040,
        IDC_SHOW_TEXT = 2136,
    };
    static constexpr int kCharacterKeys = 47;
    // The id of the n-th character key (0 ... 46, row by row).
    static int CharacterKeyId(int index);

    enum class Text { AsSetting, Masked };
    CSecureKeyboardDlg(wxWindow* parent, const std::string& text, Text shown = Text::AsSetting);

    // The edited text (valid after the dialog ended with OK).
    const std::string& text() const { return m_strText; }
    bool shiftedLabels() const { return m_bCaps != m_bShift; }

private:
    void CreateControls();
    wxButton* AddButton(int id, const std::string& label, int x, int y, int width, int height);
    void CreateTextBox(const wxString& value, long from, long to);
    void ApplyShowText();
    void FocusText();
    void Relabel();
    void OnCharacterKey(int index);
    void Insert(const std::string& text);
    void OnBackspace();
    void OnShowText();
    void ReadBack();

    std::string m_strText;
    bool m_bShowText = true;
    bool m_bKeepSetting = false;  // opened for a masked password box
    bool m_bCaps = false;
    bool m_bShift = false;
    std::array<wxButton*, kCharacterKeys> m_keys{};
    wxTextCtrl* m_pText = nullptr;
    wxCheckBox* m_pShowText = nullptr;
};

// Shows the keyboard modally with `text`; OK stores the edited text in it, Cancel leaves it.
void RunSecureKeyboard(std::string& text);

}  // namespace vc
