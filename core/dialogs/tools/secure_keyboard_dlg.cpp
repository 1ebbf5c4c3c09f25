#include "core/dialogs/tools/secure_keyboard_dlg.h"

#include "core/dialogs/tools/dialog_parent.h"
#include "core/tools/keyboard_layout.h"
#include "exports/vault_core.h"

#include "core/settings/settings_file.h"
#include "platform/ui/wx_init.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace vc {
namespace {

// Where the rows of character keys sit (dialog units): the first key's x and the row's y;
// each key is one pitch right of the one before.
constexpr int kRowX[kKeyboardRows] = {11, 33, 41, 48};
constexpr int kRowY[kKeyboardRows] = {12, 26, 42, 57};
constexpr int kKeyPitch = 15;
static_assert(kKeyboardKeyCount == CSecureKeyboardDlg::kCharacterKeys);

// Disabled keys that fill the rows out to the frame.
struct BlankSpec {
    int id, x, y, width;
};
constexpr BlankSpec kBlanks[] = {
    {315, 11, 26, 21}, {319, 206, 42, 14}, {317, 198, 57, 22},
    {313, 11, 71, 59}, {311, 162, 71, 58},
};

constexpr int kKeyWidth = 14;
constexpr int kKeyHeight = 12;

const Setting& ShowTextSetting() {
    static constexpr const Setting& setting = SettingNamed("General", "showp2");
    return setting;
}

}  // namespace

int CSecureKeyboardDlg::CharacterKeyId(int index) {
    return kKeyboardKeys[index].id;
}

CSecureKeyboardDlg::CSecureKeyboardDlg(wxWindow* parent, const std::string& text, Text shown)
    : wxDialog(parent, wxID_ANY, "Keyboard"), m_strText(text) {
    m_bKeepSetting = shown == Text::Masked;
    CreateControls();
    // Opening: the show-text flag comes from the settings file and is applied at once.
    m_bShowText = !m_bKeepSetting && ReadSettingInt(ShowTextSetting()) != 0;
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
        const KeyboardKey& key = kKeyboardKeys[i];
        m_keys[i] = AddButton(key.id, key.plain, kRowX[key.row] + key.column * kKeyPitch,
                              kRowY[key.row], kKeyWidth, kKeyHeight);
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
    if (masked == !m_bShowText) {
        FocusText();
        return;
    }
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
    CreateTextBox(m_pText->GetValue(), from, to);
    m_pText->Refresh();
    FocusText();
}

// Gives the text box the focus without letting the toolkit select its whole text on the way.
void CSecureKeyboardDlg::FocusText() {
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
    m_pText->SetFocus();
    m_pText->SetSelection(from, to);
}

void CSecureKeyboardDlg::Relabel() {
    const bool shifted = shiftedLabels();
    for (int i = 0; i < kCharacterKeys; ++i)
        m_keys[i]->SetLabel(
            wxString::FromUTF8(shifted ? kKeyboardKeys[i].shifted : kKeyboardKeys[i].plain));
}

void CSecureKeyboardDlg::OnCharacterKey(int index) {
    const char* caption =
        shiftedLabels() ? kKeyboardKeys[index].shifted : kKeyboardKeys[index].plain;
    Insert(std::string(caption) == "&&" ? "&" : caption);
    if (m_bShift) {
        m_bShift = false;
        Relabel();
    }
}

void CSecureKeyboardDlg::Insert(const std::string& text) {
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
    if (from == to) from = to = m_pText->GetInsertionPoint();
    const wxString inserted = wxString::FromUTF8(text);
    m_pText->Replace(from, to, inserted);
    const long caret = from + static_cast<long>(inserted.length());
    m_pText->SetSelection(caret, caret);
    FocusText();
    ReadBack();
}

void CSecureKeyboardDlg::OnBackspace() {
    long from = 0, to = 0;
    m_pText->GetSelection(&from, &to);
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
    if (!platform::EnsureWxInitialized()) return;
    CSecureKeyboardDlg dialog(DialogParent(), text);
    if (dialog.ShowModal() == wxID_OK) text = dialog.text();
}

}  // namespace vc

extern "C" void GetSecureKeyboard(std::string* text) {
    if (text == nullptr) return;
    vc::exports::GuardExport([&] { vc::RunSecureKeyboard(*text); });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(GetSecureKeyboard);
