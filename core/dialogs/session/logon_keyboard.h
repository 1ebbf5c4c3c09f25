#pragma once
// CLogOnKeyboard: the on-screen keyboard panel at the bottom of the logon dialog. A character key
// hands its current caption to the dialog ("&&" hands "&", Space a blank); Shift applies to the
// next character key (Space included) only, Caps until pressed again, and with both on the keys
// are plain again. Backspace and Enter hand their own actions to the dialog.
// The panel keeps its own Caps and Shift state; every dialog starts with both off.
#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>

class wxButton;

namespace vc {

class CLogOnKeyboard : public wxPanel {
public:
    enum : int {
        IDC_CAPS = 276,
        IDC_SHIFT = 288,
        IDC_SPACE = 301,
        IDC_BACKSPACE = 313,
        IDC_ENTER = 311,
    };
    static constexpr int kCharacterKeys = 47;
    // The panel's own height; with its margin it takes kKeyboardShare pixels of the dialog.
    static constexpr int kPanelHeight = 137;
    static constexpr int kKeyboardShare = 145;

    // What the keys do in the dialog.
    struct Actions {
        std::function<void(const std::string&)> text;  // a character key's text
        std::function<void()> modeChanged;             // after Caps or Shift relabelled the keys
        std::function<void()> backspace;
        std::function<void()> enter;
    };

    CLogOnKeyboard(wxWindow* parent, Actions actions);

    // The id of the n-th character key (0 ... 46, row by row).
    static int CharacterKeyId(int index);
    bool capsOn() const { return m_bCaps; }
    bool shiftOn() const { return m_bShift; }
    // Upper-case captions show when exactly one of Caps and Shift is on.
    bool shiftedCaptions() const { return m_bCaps != m_bShift; }

private:
    wxButton* AddKey(int id, const char* caption, int x, int y, int width);
    void OnCharacterKey(int index);
    void Type(const std::string& text);
    void Relabel();

    Actions m_actions;
    bool m_bCaps = false;
    bool m_bShift = false;
    std::array<wxButton*, kCharacterKeys> m_keys{};
};

}  // namespace vc
