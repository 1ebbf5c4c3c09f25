/*
 * Builds the on-screen keyboard from a table of keys and turns button presses into calls on the
 * callbacks in m_actions. The constructor places the character keys from kRows, then fits the
 * blanks, mode keys and bottom row around them. Character keys and Space end in Type, which hands
 * over the text and uses up Shift; a change of Caps or Shift goes through Relabel. One running
 * index, row by row, links m_keys, KeyAt and CharacterKeyId, so the table's order matters.
 */
#include "core/session/logon_keyboard.h"

#include <wx/button.h>

namespace vc {
namespace {

// Key geometry in pixels: every key is one pitch wide (less a gap) unless the row says so.
constexpr int kPitch = 26;
constexpr int kKeyWidth = 25;
constexpr int kKeyHeight = 24;
constexpr int kLeft = 3;
constexpr int kTop = 3;

// Captions serve as button labels, where a single & marks a mnemonic, so the 7 key holds "&&" to
// show one.
struct KeySpec {
    int id;
    const char* plain;
    const char* shifted;
};

// Rows of character keys; each row starts at the x given in kRowStart.
constexpr KeySpec kRow1[] = {
    {1047, "`", "~"}, {251, "1", "!"}, {252, "2", "@"},  {253, "3", "#"},  {254, "4", "$"},
    {255, "5", "%"},  {256, "6", "^"}, {257, "7", "&&"}, {258, "8", "*"},  {259, "9", "("},
    {260, "0", ")"},  {261, "-", "_"}, {262, "=", "+"},  {263, "\\", "|"},
};
constexpr KeySpec kRow2[] = {
    {264, "q", "Q"}, {265, "w", "W"}, {266, "e", "E"}, {267, "r", "R"},
    {268, "t", "T"}, {269, "y", "Y"}, {270, "u", "U"}, {271, "i", "I"},
    {272, "o", "O"}, {273, "p", "P"}, {274, "[", "{"}, {275, "]", "}"},
};
constexpr KeySpec kRow3[] = {
    {277, "a", "A"}, {278, "s", "S"}, {279, "d", "D"},  {280, "f", "F"},
    {281, "g", "G"}, {282, "h", "H"}, {283, "j", "J"},  {284, "k", "K"},
    {285, "l", "L"}, {286, ";", ":"}, {287, "'", "\""},
};
constexpr KeySpec kRow4[] = {
    {289, "z", "Z"}, {290, "x", "X"}, {291, "c", "C"}, {292, "v", "V"}, {293, "b", "B"},
    {294, "n", "N"}, {295, "m", "M"}, {296, ",", "<"}, {297, ".", ">"}, {299, "/", "?"},
};

struct Row {
    const KeySpec* keys;
    int count;
    int x;  // where the row's first character key starts
};
// The counts are written by hand and must match the arrays; together they make 47, the size of
// m_keys.
constexpr Row kRows[] = {
    {kRow1, 14, kLeft},
    {kRow2, 12, kLeft + 2 * kPitch},
    {kRow3, 11, kLeft + 2 * kPitch},
    {kRow4, 10, kLeft + 2 * kPitch + 13},
};
// 3 + 14 * 26 - 1 = 366, without the gap after the last key. Row 2 ends there too: 55 + 12 * 26 -
// 1.
constexpr int kRowRight = kLeft + 14 * kPitch - (kPitch - kKeyWidth);  // right edge of row 1

// Index 30 passes row 1 (30 - 14 = 16) and row 2 (16 - 12 = 4) and gives row 3's fifth key, "g".
// An index past the last key gives the first key.
const KeySpec& KeyAt(int index) {
    for (const Row& row : kRows) {
        if (index < row.count) return row.keys[index];
        index -= row.count;
    }
    return kRow1[0];
}

// Disabled keys that fill the rows out to the frame: id, x, row, width.
struct BlankSpec {
    int id, x, row, width;
};

}  // namespace

int CLogOnKeyboard::CharacterKeyId(int index) {
    return KeyAt(index).id;
}

CLogOnKeyboard::CLogOnKeyboard(wxWindow* parent, Actions actions)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      m_actions(std::move(actions)) {
    int index = 0;
    for (int r = 0; r < 4; ++r) {
        const Row& row = kRows[r];
        for (int k = 0; k < row.count; ++k, ++index) {
            const int i = index;
            m_keys[i] = AddKey(row.keys[k].id, row.keys[k].plain, row.x + k * kPitch, r, kKeyWidth);
            m_keys[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OnCharacterKey(i); });
        }
    }

    // Row 3 ends at 55 + 11 * 26 = 341, which leaves a blank 25 wide; row 4 ends at 68 + 10 * 26 =
    // 328, which leaves 38.
    const int row3End = kRows[2].x + kRows[2].count * kPitch;
    const int row4End = kRows[3].x + kRows[3].count * kPitch;
    const BlankSpec blanks[] = {
        {315, kLeft, 1, kRows[1].x - kLeft - 1},
        {319, row3End, 2, kRowRight - row3End},
        {317, row4End, 3, kRowRight - row4End},
    };
    for (const BlankSpec& blank : blanks)
        AddKey(blank.id, "", blank.x, blank.row, blank.width)->Disable();

    AddKey(IDC_CAPS, "Caps", kLeft, 2, kRows[2].x - kLeft - 1)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_bCaps = !m_bCaps;
            // Captions change before the callback runs, so the callback finds the panel in its new
            // state.
            Relabel();
            if (m_actions.modeChanged) m_actions.modeChanged();
        });
    AddKey(IDC_SHIFT, "Shift", kLeft, 3, kRows[3].x - kLeft - 1)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_bShift = !m_bShift;
            Relabel();
            if (m_actions.modeChanged) m_actions.modeChanged();
        });
    // The bottom row: Backspace, Space, Enter.
    const int spaceX = kLeft + 3 * kPitch + 13;
    const int enterX = kLeft + 11 * kPitch - 12;
    // Backspace and Enter do not go through Type, so a pending Shift survives them.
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

// The text comes from the table, not from the button's label, and "&&" goes out as the one
// character it shows.
void CLogOnKeyboard::OnCharacterKey(int index) {
    const KeySpec& key = KeyAt(index);
    const std::string caption = shiftedCaptions() ? key.shifted : key.plain;
    Type(caption == "&&" ? "&" : caption);
}

// Hands `text` to the dialog; a one-shot Shift is used up by it.
void CLogOnKeyboard::Type(const std::string& text) {
    if (m_actions.text) m_actions.text(text);
    // Caps is left alone: with both on, the first key types "a", then Shift clears and the
    // captions turn to capitals.
    if (m_bShift) {
        m_bShift = false;
        Relabel();
    }
}

// Digits and signs change along with the letters: Caps alone makes the 1 key show and type "!".
void CLogOnKeyboard::Relabel() {
    const bool shifted = shiftedCaptions();
    for (int i = 0; i < kCharacterKeys; ++i) {
        const KeySpec& key = KeyAt(i);
        m_keys[i]->SetLabel(wxString::FromUTF8(shifted ? key.shifted : key.plain));
    }
}

}  // namespace vc
