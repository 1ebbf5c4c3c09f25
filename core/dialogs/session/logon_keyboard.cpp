#include "core/dialogs/session/logon_keyboard.h"

#include "core/tools/keyboard_layout.h"

#include <wx/button.h>

namespace vc {
namespace {

// Key geometry in pixels: every key is one pitch wide (less a gap) unless the row says so.
constexpr int kPitch = 26;
constexpr int kKeyWidth = 25;
constexpr int kKeyHeight = 24;
constexpr int kLeft = 3;
constexpr int kTop = 3;

// Where each row's first character key starts.
constexpr int kRowX[kKeyboardRows] = {kLeft, kLeft + 2 * kPitch, kLeft + 2 * kPitch,
                                      kLeft + 2 * kPitch + 13};
constexpr int kRowRight = kLeft + 14 * kPitch - (kPitch - kKeyWidth);  // right edge of row 1
static_assert(kKeyboardKeyCount == CLogOnKeyboard::kCharacterKeys);

// The x just right of the last character key of `row`.
constexpr int RowEnd(int row) {
    return kRowX[row] + KeysInRow(row) * kPitch;
}

// Disabled keys that fill the rows out to the frame: id, x, row, width.
struct BlankSpec {
    int id, x, row, width;
};

}  // namespace

int CLogOnKeyboard::CharacterKeyId(int index) {
    return kKeyboardKeys[index].id;
}

CLogOnKeyboard::CLogOnKeyboard(wxWindow* parent, Actions actions)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      m_actions(std::move(actions)) {
    for (int i = 0; i < kCharacterKeys; ++i) {
        const KeyboardKey& key = kKeyboardKeys[i];
        m_keys[i] =
            AddKey(key.id, key.plain, kRowX[key.row] + key.column * kPitch, key.row, kKeyWidth);
        m_keys[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OnCharacterKey(i); });
    }

    const BlankSpec blanks[] = {
        {315, kLeft, 1, kRowX[1] - kLeft - 1},
        {319, RowEnd(2), 2, kRowRight - RowEnd(2)},
        {317, RowEnd(3), 3, kRowRight - RowEnd(3)},
    };
    for (const BlankSpec& blank : blanks)
        AddKey(blank.id, "", blank.x, blank.row, blank.width)->Disable();

    AddKey(IDC_CAPS, "Caps", kLeft, 2, kRowX[2] - kLeft - 1)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_bCaps = !m_bCaps;
            Relabel();
            if (m_actions.modeChanged) m_actions.modeChanged();
        });
    AddKey(IDC_SHIFT, "Shift", kLeft, 3, kRowX[3] - kLeft - 1)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_bShift = !m_bShift;
            Relabel();
            if (m_actions.modeChanged) m_actions.modeChanged();
        });
    // The bottom row: Backspace, Space, Enter.
    const int spaceX = kLeft + 3 * kPitch + 13;
    const int enterX = kLeft + 11 * kPitch - 12;
    AddKey(IDC_BACKSPACE, "Backspace", kLeft, 4, spaceX - kLeft - 1)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (m_actions.backspace) m_actions.backspace();
        });
    AddKey(IDC_SPACE, "Space", spaceX, 4, enterX - 1 - spaceX)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Type(" "); });
    AddKey(IDC_ENTER, "Enter", enterX, 4, kRowRight - enterX)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (m_actions.enter) m_actions.enter();
        });

    const wxSize size(kRowRight + kLeft + 2, kPanelHeight);
    SetMinSize(size);
    SetSize(size);
}

wxButton* CLogOnKeyboard::AddKey(int id, const char* caption, int x, int row, int width) {
    return new wxButton(this, id, wxString::FromUTF8(caption), wxPoint(x, kTop + row * kPitch),
                        wxSize(width, kKeyHeight), wxBU_EXACTFIT | wxBORDER_NONE);
}

void CLogOnKeyboard::OnCharacterKey(int index) {
    const KeyboardKey& key = kKeyboardKeys[index];
    const std::string caption = shiftedCaptions() ? key.shifted : key.plain;
    Type(caption == "&&" ? "&" : caption);
}

// Hands `text` to the dialog; a one-shot Shift is used up by it.
void CLogOnKeyboard::Type(const std::string& text) {
    if (m_actions.text) m_actions.text(text);
    if (m_bShift) {
        m_bShift = false;
        Relabel();
    }
}

void CLogOnKeyboard::Relabel() {
    const bool shifted = shiftedCaptions();
    for (int i = 0; i < kCharacterKeys; ++i) {
        const KeyboardKey& key = kKeyboardKeys[i];
        m_keys[i]->SetLabel(wxString::FromUTF8(shifted ? key.shifted : key.plain));
    }
}

}  // namespace vc
