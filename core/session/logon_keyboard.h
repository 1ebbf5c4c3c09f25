#pragma once
// CLogOnKeyboard: the on-screen keyboard panel at the bottom of the logon dialog. A character key
// hands its current caption to the dialog ("&&" hands "&", Space a blank); Shift applies to the
// next character key only, Caps until pressed again, and with both on the keys are plain again.
// The panel keeps its own Caps and Shift state; every dialog starts with both off.
#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>

class wxButton;

namespace vc {

class CLogOnKeyboard : public wxPanel {
public:
    enum : int { IDC_CAPS = 276, IDC_SHIFT = 288, IDC_SPACE = 301 };
    static constexpr int kCharacterKeys = 47;
    // The panel's own height; with its margin it takes kKeyboardShare pixels of the dialog.
    static constexpr int kPanelHeight = 137;
    static constexpr int kKeyboardShare = 145;

    // `onText` receives the text of every character key pressed; `onModeKey` runs after Caps or
    // Shift changed the captions.
    CLogOnKeyboard(wxWindow* parent, std::function<void(const std::string&)> onText,
                   std::function<void()> onModeKey);

    // The id of the n-th character key (0 ... 46, row by row).
    static int CharacterKeyId(int index);
    bool capsOn() const { return m_bCaps; }
    bool shiftOn() const { return m_bShift; }
    // Upper-case captions show when exactly one of Caps and Shift is on.
    bool shiftedCaptions() const { return m_bCaps != m_bShift; }

private:
    wxButton* AddKey(int id, const char* caption, int x, int y, int width);
    void OnCharacterKey(int index);
    void Relabel();

    std::function<void(const std::string&)> m_onText;
    std::function<void()> m_onModeKey;
    bool m_bCaps = false;
    bool m_bShift = false;
    std::array<wxButton*, kCharacterKeys> m_keys{};
};

}  // namespace vc
