#include "core/tools/secure_keyboard_dlg.h"

#include "core/tools/dialog_parent.h"

#include "core/options/settings_file.h"
#include "platform/wx_init.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace vc {
namespace {

// One character key: where it sits (dialog units) and its plain and shifted captions.
struct KeySpec {
    int id;
    int x, y;
    const char* plain;
    const char* shifted;
};

constexpr KeySpec kKeys[CSecureKeyboardDlg::kCharacterKeys] = {
    // row 1
    {1047, 11, 12, "`", "~"},
    {251, 26, 12, "1", "!"},
    {252, 41, 12, "2", "@"},
    {253, 56, 12, "3", "#"},
    {254, 71, 12, "4", "$"},
    {255, 86, 12, "5", "%"},
    {256, 101, 12, "6", "^"},
    {257, 116, 12, "7", "&&"},
    {258, 131, 12, "8", "*"},
    {259, 146, 12, "9", "("},
    {260, 161, 12, "0", ")"},
    {261, 176, 12, "-", "_"},
    {262, 191, 12, "=", "+"},
    {263, 206, 12, "\\", "|"},
    // row 2
    {264, 33, 26, "q", "Q"},
    {265, 48, 26, "w", "W"},
    {266, 63, 26, "e", "E"},
    {267, 78, 26, "r", "R"},
    {268, 93, 26, "t", "T"},
    {269, 108, 26, "y", "Y"},
    {270, 123, 26, "u", "U"},
    {271, 138, 26, "i", "I"},
    {272, 153, 26, "o", "O"},
    {273, 168, 26, "p", "P"},
    {274, 183, 26, "[", "{"},
    {275, 198, 26, "]", "}"},
    // row 3
    {277, 41, 42, "a", "A"},
    {278, 56, 42, "s", "S"},
    {279, 71, 42, "d", "D"},
    {280, 86, 42, "f", "F"},
    {281, 101, 42, "g", "G"},
    {282, 116, 42, "h", "H"},
    {283, 131, 42, "j", "J"},
    {284, 146, 42, "k", "K"},
    {285, 161, 42, "l", "L"},
    {286, 176, 42, ";", ":"},
    {287, 191, 42, "'", "\""},
    // row 4
    {289, 48, 57, "z", "Z"},
    {290, 63, 57, "x", "X"},
    {291, 78, 57, "c", "C"},
    {292, 93, 57, "v", "V"},
    {293, 108, 57, "b", "B"},
    {294, 123, 57, "n", "N"},
    {295, 138, 57, "m", "M"},
    {296, 153, 57, ",", "<"},
    {297, 168, 57, ".", ">"},
    {299, 183, 57, "/", "?"},
};

// Disabled keys that fill the rows out to the frame.
struct BlankSpec {
    int id, x, y, width;
};
// The blanks on the right end at x = 220, as 206 + 14, 198 + 22 and 162 + 58 do; a change of x
// needs the opposite change of width.
constexpr BlankSpec kBlanks[] = {
    {315, 11, 26, 21}, {319, 206, 42, 14}, {317, 198, 57, 22},
    {313, 11, 71, 59}, {311, 162, 71, 58},
};

constexpr int kKeyWidth = 14;
constexpr int kKeyHeight = 12;

// The reference is constexpr, so the setting is looked up at compile time and not on each call.
const Setting& ShowTextSetting() {
    static constexpr const Setting& setting = SettingNamed("General", "showp2");
    return setting;
}

}  // namespace

int CSecureKeyboardDlg::CharacterKeyId(int index) {
    return kKeys[index].id;
}

CSecureKeyboardDlg::CSecureKeyboardDlg(wxWindow* parent, const std::string& text, Text shown)
    : wxDialog(parent, wxID_ANY, "Keyboard"), m_strText(text) {
    // Set before the show-text flag is worked out below, which depends on it.
    m_bKeepSetting = shown == Text::Masked;
    // m_bShowText still has its initial true here, so the first text box is a plain one;
    // ApplyShowText() below swaps it for a masked box when the flag turns out false.
    CreateControls();
    // Opening: the show-text flag comes from the settings file and is applied at once.
    m_bShowText = !m_bKeepSetting && ReadSettingInt(ShowTextSetting()) != 0;
    // SetValue() sends no check box event, so OnShowText() does not run and the stored setting
    // stays as it is.
    m_pShowText->SetValue(m_bShowText);
    ApplyShowText();
    Relabel();
    CentreOnParent();
}

wxButton* CSecureKeyboardDlg::AddButton(int id, const std::string& label, int x, int y, int width,
                                        int height) {
    auto* button =
        new wxButton(this, id, wxString::FromUTF8(label), ConvertDialogToPixels(wxPoint(x, y)),
                     ConvertDialogToPixels(wxSize(width, height)), wxBU_EXACTFIT | wxBORDER_NONE);
    return button;
}

void CSecureKeyboardDlg::CreateControls() {
    // The frames first, so the keys lie on top of them.
    new wxStaticBox(this, wxID_ANY, "", ConvertDialogToPixels(wxPoint(7, 7)),
                    ConvertDialogToPixels(wxSize(217, 81)));
    new wxStaticBox(this, wxID_ANY, "", ConvertDialogToPixels(wxPoint(7, 91)),
                    ConvertDialogToPixels(wxSize(217, 35)));

    for (int i = 0; i < kCharacterKeys; ++i) {
        const KeySpec& key = kKeys[i];
        m_keys[i] = AddButton(key.id, key.plain, key.x, key.y, kKeyWidth, kKeyHeight);
        m_keys[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OnCharacterKey(i); });
    }
    for (const BlankSpec& blank : kBlanks)
        AddButton(blank.id, "", blank.x, blank.y, blank.width, kKeyHeight)->Disable();

    AddButton(IDC_CAPS, "Caps", 11, 42, 29, kKeyHeight)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_bCaps = !m_bCaps;
            Relabel();
            FocusText();
        });
    AddButton(IDC_SHIFT, "Shift", 11, 57, 36, kKeyHeight)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_bShift = !m_bShift;
            Relabel();
            FocusText();
        });
    AddButton(IDC_SPACE, "Space", 72, 71, 88, kKeyHeight)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Insert(" "); });

    CreateTextBox(wxString::FromUTF8(m_strText), -1, -1);
    AddButton(IDC_BACKSPACE, "Bs", 204, 96, 16, kKeyHeight)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBackspace(); });
    m_pShowText =
        new wxCheckBox(this, IDC_SHOW_TEXT, "Show text", ConvertDialogToPixels(wxPoint(12, 112)),
                       ConvertDialogToPixels(wxSize(73, 10)));
    m_pShowText->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowText(); });

    new wxButton(this, wxID_OK, "OK", ConvertDialogToPixels(wxPoint(122, 133)),
                 ConvertDialogToPixels(wxSize(50, 14)));
    new wxButton(this, wxID_CANCEL, "Cancel", ConvertDialogToPixels(wxPoint(175, 133)),
                 ConvertDialogToPixels(wxSize(50, 14)));
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event) {
            ReadBack();
            event.Skip();
        },
        wxID_OK);
    SetClientSize(ConvertDialogToPixels(wxSize(231, 154)));
}

// The text box is made again when the show-text flag changes: the masking of a text entry is
// fixed when it is created.
void CSecureKeyboardDlg::CreateTextBox(const wxString& value, long from, long to) {
    // The old box stays alive until the new one has taken its place in the tab order; destroying
    // it first would leave nothing to place the new one after.
    wxTextCtrl* old = m_pText;
    m_pText =
        new wxTextCtrl(this, IDC_TEXT, value, ConvertDialogToPixels(wxPoint(12, 96)),
                       ConvertDialogToPixels(wxSize(189, 12)), m_bShowText ? 0 : wxTE_PASSWORD);
    if (old != nullptr) {
        m_pText->MoveAfterInTabOrder(old);
        old->Destroy();
    }
    if (from >= 0) m_pText->SetSelection(from, to);
}

void CSecureKeyboardDlg::ApplyShowText() {
    const bool masked = m_pText->HasFlag(wxTE_PASSWORD);
    // True when the box already has the wanted masking; it is then kept and only gets the focus.
    if (masked == !m_bShowText) {
        FocusText();
        return;
    }
    // Selection and text are taken from the old box before CreateTextBox() replaces it, so the
    // caret stays where the user left it.
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
    CreateTextBox(m_pText->GetValue(), from, to);
    m_pText->Refresh();
    FocusText();
}

// Gives the text box the focus without letting the toolkit select its whole text on the way.
void CSecureKeyboardDlg::FocusText() {
    // With nothing selected both ends equal the caret position, so restoring them restores the
    // caret.
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
    m_pText->SetFocus();
    m_pText->SetSelection(from, to);
}

void CSecureKeyboardDlg::Relabel() {
    const bool shifted = shiftedLabels();
    for (int i = 0; i < kCharacterKeys; ++i)
        m_keys[i]->SetLabel(wxString::FromUTF8(shifted ? kKeys[i].shifted : kKeys[i].plain));
}

void CSecureKeyboardDlg::OnCharacterKey(int index) {
    const char* caption = shiftedLabels() ? kKeys[index].shifted : kKeys[index].plain;
    Insert(std::string(caption) == "&&" ? "&" : caption);
    if (m_bShift) {
        m_bShift = false;
        Relabel();
    }
}

// Replaces the selection, or inserts at the caret when there is none. In "abcd" with "bc" selected
// (1 to 3), inserting "x" gives "axd" and puts the caret at 2.
void CSecureKeyboardDlg::Insert(const std::string& text) {
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
    if (from == to) from = to = m_pText->GetInsertionPoint();
    const wxString inserted = wxString::FromUTF8(text);
    m_pText->Replace(from, to, inserted);
    // Counted in characters of the converted text, not in UTF-8 bytes, to match the positions the
    // text box uses.
    const long caret = from + static_cast<long>(inserted.length());
    m_pText->SetSelection(caret, caret);
    FocusText();
    ReadBack();
}

void CSecureKeyboardDlg::OnBackspace() {
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
    // Without a selection the range grows one character to the left: a caret at 2 in "abcd" gives
    // 1 to 2 and removes "b". At the start of the text the range stays empty and nothing is
    // removed.
    if (from == to) {
        from = to = m_pText->GetInsertionPoint();
        if (from > 0) --from;
    }
    if (from < to) m_pText->Remove(from, to);
    m_pText->SetSelection(from, from);
    FocusText();
    m_pText->ShowPosition(from);
    ReadBack();
}

void CSecureKeyboardDlg::OnShowText() {
    if (m_bKeepSetting) {
        m_bShowText = m_pShowText->GetValue();
        ApplyShowText();
        return;
    }
    // The new state is the opposite of the stored setting, not the state of the check box, which
    // is then set to match. A stored 0 becomes 1 and shows the text; any other value becomes 0 and
    // masks it.
    const int stored = ReadSettingInt(ShowTextSetting());
    m_bShowText = stored == 0;
    WriteSettingInt(ShowTextSetting(), m_bShowText ? 1 : 0);
    m_pShowText->SetValue(m_bShowText);
    ApplyShowText();
}

void CSecureKeyboardDlg::ReadBack() {
    m_strText = m_pText->GetValue().utf8_string();
}

void RunSecureKeyboard(std::string& text) {
    // When the toolkit cannot be started, the text stays as the caller passed it, just as after
    // Cancel.
    if (!platform::EnsureWxInitialized()) return;
    CSecureKeyboardDlg dialog(DialogParent(), text);
    if (dialog.ShowModal() == wxID_OK) text = dialog.text();
}

}  // namespace vc

extern "C" void GetSecureKeyboard(std::string* text) {
    if (text == nullptr) return;
    try {
        vc::RunSecureKeyboard(*text);
    } catch (...) {
        // nothing crosses the export
    }
}
