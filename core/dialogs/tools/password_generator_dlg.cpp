#include "core/dialogs/tools/password_generator_dlg.h"

#include "core/settings/ini.h"
#include "core/dialogs/tools/strength_meter.h"
#include "core/settings/settings_file.h"
#include "core/dialogs/tools/dialog_parent.h"
#include "core/tools/password_generator.h"
#include "core/dialogs/tools/secret_clipboard.h"
#include "core/dialogs/tools/tool_icons.h"
#include "exports/vault_core.h"
#include "platform/ui/wx_init.h"
#include "platform/ui/wx_text.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

// The help opener of the library (its session component). A program that links the tools
// without it (a test) has no help: the help button is then hidden.
extern "C" int32_t OpenHelpFile(int32_t contextId) __attribute__((weak));

namespace vc {
namespace {

constexpr char kSection[] = "PwdGen";
constexpr const Setting& kLengthSetting = SettingNamed("PwdGen", "m_strLength");
constexpr const Setting& kLowerSetting = SettingNamed("PwdGen", "m_bLowerCase");
constexpr const Setting& kUpperSetting = SettingNamed("PwdGen", "m_bUpperCase");
constexpr const Setting& kNumberSetting = SettingNamed("PwdGen", "m_bNumber");
constexpr const Setting& kSpecialSetting = SettingNamed("PwdGen", "m_bSpecial");
// Seconds after which a copied password leaves the clipboard; 0 keeps it there.
constexpr const Setting& kClearClipboardSetting = SettingNamed("PwdGen", "clearclipboard");
// Shorter passwords are flagged as easy to guess.
constexpr int kShortLength = 8;

std::string Key(const Setting& setting) {
    return std::string(setting.key);
}

using platform::Wx;

}  // namespace

CPasswordGeneratorDlg::CPasswordGeneratorDlg(wxWindow* parent, const std::string& settingsFile,
                                             bool hideOk)
    : wxDialog(parent, wxID_ANY, "Password Generator"),
      m_strSettingsFile(settingsFile.empty() ? SettingsFilePath() : settingsFile),
      m_bHideOk(hideOk) {
    CreateControls();
    WriteControls();
    LoadSettings();
    m_bInitialized = true;
    UpdateGenerateButton();
    // It opens with a password made by the settings, ready to take.
    if (m_pGenerate->IsEnabled()) OnGenerate();
    UpdateOkButton();
    if (m_bHideOk) {
        // Generate takes the place of the hidden OK button.
        m_pOk->Hide();
        m_pGenerate->SetDefault();
    } else {
        m_pOk->SetDefault();
    }
    UpdateStrength();
    WriteControls();
    Layout();
    GetSizer()->Fit(this);
    CentreOnParent();
}

void CPasswordGeneratorDlg::CreateControls() {
    auto* contains = new wxStaticBoxSizer(
        new wxStaticBox(this, IDC_CONTAINS_GROUP, "Password Contains"), wxVERTICAL);
    wxWindow* box = contains->GetStaticBox();
    m_pUpperCase = new wxCheckBox(box, IDC_UPPER_CASE, "&Upper case letters (A-Z)");
    m_pLowerCase = new wxCheckBox(box, IDC_LOWER_CASE, "&Lower case letters (a-z)");
    m_pNumber = new wxCheckBox(box, IDC_NUMBERS, "&Numbers (0-9)");
    m_pSpecial = new wxCheckBox(box, IDC_SPECIAL, "&Special symbols (#$%...)");
    auto* classes = new wxFlexGridSizer(2, wxSize(12, 4));
    for (wxCheckBox* check : {m_pUpperCase, m_pLowerCase, m_pNumber, m_pSpecial}) {
        classes->Add(check);
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnClassClicked(); });
    }
    contains->Add(classes, wxSizerFlags().Border());

    // The length: digits only, at most as many as the highest length has.
    m_pLength = new wxTextCtrl(this, IDC_LENGTH, "", wxDefaultPosition, wxDefaultSize, 0,
                               wxTextValidator(wxFILTER_DIGITS));
    m_pLength->SetMaxLength(std::to_string(kMaxLength).size());
    m_pLength->SetInitialSize(m_pLength->GetSizeFromTextSize(m_pLength->GetTextExtent("000000")));
    m_pLength->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnLengthChanged(); });
    m_pLengthSpin = new wxSpinButton(this, IDC_LENGTH_SPIN, wxDefaultPosition, wxDefaultSize,
                                     wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_pLengthSpin->SetRange(0, kMaxLength);
    m_pLengthSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        m_pLength->SetValue(wxString::Format("%d", event.GetPosition()));  // sends wxEVT_TEXT
    });
    m_pStrength = new wxStaticText(this, IDC_STRENGTH, "");
    m_pShortWarning = new wxStaticText(this, IDC_SHORT_WARNING,
                                       wxString::Format("Passwords shorter than %d characters "
                                                        "are easy to guess.",
                                                        kShortLength));
    m_pShortWarning->SetForegroundColour(wxColour(178, 34, 34));
    auto* lengthRow = new wxBoxSizer(wxHORIZONTAL);
    lengthRow->Add(new wxStaticText(this, wxID_ANY, "Length:"), wxSizerFlags().CentreVertical());
    lengthRow->AddSpacer(6);
    lengthRow->Add(m_pLength, wxSizerFlags().CentreVertical());
    lengthRow->Add(m_pLengthSpin, wxSizerFlags().Expand());
    lengthRow->AddSpacer(12);
    lengthRow->Add(m_pStrength, wxSizerFlags(1).CentreVertical());

    m_pPassword = new wxComboBox(this, IDC_PASSWORD, "", wxDefaultPosition, wxSize(260, -1), 0,
                                 nullptr, wxCB_DROPDOWN);
    // Monospaced, so that look-alike characters (l, 1, I; O, 0) can be told apart.
    m_pPassword->SetFont(wxFontInfo(GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
    m_pPassword->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        m_strPassword = m_pPassword->GetStringSelection().utf8_string();
        m_pMeter->Update();
    });
    m_pPassword->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        UpdateOkButton();
    });
    m_pMeter = new CStrengthMeter(this, m_pPassword);
    auto* copy = new wxBitmapButton(this, IDC_COPY, CopyIcon());
    copy->SetToolTip("Copy to clipboard");
    copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); });
    auto* passwordRow = new wxBoxSizer(wxHORIZONTAL);
    passwordRow->Add(m_pPassword, wxSizerFlags(1).CentreVertical());
    passwordRow->AddSpacer(4);
    passwordRow->Add(copy, wxSizerFlags().CentreVertical());

    auto* help = new wxBitmapButton(this, IDC_HELP, HelpIcon());
    help->SetToolTip("Help");
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpFile(kHelpContext); });
    if (OpenHelpFile == nullptr) help->Hide();
    m_pGenerate = new wxButton(this, IDC_GENERATE, "&Generate");
    m_pGenerate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGenerate(); });
    m_pOk = new wxButton(this, wxID_OK, "OK");
    m_pOk->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        m_strPassword = m_pPassword->GetValue().utf8_string();
        event.Skip();  // the dialog's own OK ends it
    });
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(help, wxSizerFlags().CentreVertical());
    buttons->AddStretchSpacer();
    for (wxButton* button : {m_pGenerate, m_pOk, cancel})
        buttons->Add(button, wxSizerFlags().Border(wxLEFT));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(contains, wxSizerFlags().Expand().Border());
    top->Add(lengthRow, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT));
    top->Add(m_pShortWarning,
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP).ReserveSpaceEvenIfHidden());
    top->Add(passwordRow, wxSizerFlags().Expand().Border());
    top->Add(m_pMeter, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    SetSizer(top);

    Bind(wxEVT_CHAR_HOOK, &CPasswordGeneratorDlg::OnCharHook, this);
}

void CPasswordGeneratorDlg::LoadSettings() {
    ReadControls();
    CIni ini(m_strSettingsFile, kSection);
    m_strLength = ini.GetString(Key(kLengthSetting), std::string(kLengthSetting.textDefault));
    m_bLowerCase = ini.GetInt(Key(kLowerSetting), kLowerSetting.intDefault);
    m_bUpperCase = ini.GetInt(Key(kUpperSetting), kUpperSetting.intDefault);
    m_bNumber = ini.GetInt(Key(kNumberSetting), kNumberSetting.intDefault);
    m_bSpecial = ini.GetInt(Key(kSpecialSetting), kSpecialSetting.intDefault);
    // A stored length that is not a length (hand-edited file) is taken by its leading digits.
    if (m_strLength.find_first_not_of("0123456789") != std::string::npos ||
        m_strLength.size() > std::to_string(kMaxLength).size())
        m_strLength = std::to_string(std::min(LeadingNumber(m_strLength), kMaxLength));
    WriteControls();
}

// Classes that give no characters at all are not kept: the next opening starts from the
// classes last saved rather than from a dialog that cannot generate.
void CPasswordGeneratorDlg::SaveSettings() {
    ReadControls();
    CIni ini(m_strSettingsFile, kSection);
    ini.WriteString(Key(kLengthSetting), m_strLength);
    if (!AnyClass()) return;
    ini.WriteInt(Key(kLowerSetting), m_bLowerCase);
    ini.WriteInt(Key(kUpperSetting), m_bUpperCase);
    ini.WriteInt(Key(kNumberSetting), m_bNumber);
    ini.WriteInt(Key(kSpecialSetting), m_bSpecial);
}

void CPasswordGeneratorDlg::ReadControls() {
    m_bUpperCase = m_pUpperCase->GetValue() ? 1 : 0;
    m_bLowerCase = m_pLowerCase->GetValue() ? 1 : 0;
    m_bNumber = m_pNumber->GetValue() ? 1 : 0;
    m_bSpecial = m_pSpecial->GetValue() ? 1 : 0;
    m_strLength = m_pLength->GetValue().utf8_string();
}

void CPasswordGeneratorDlg::WriteControls() {
    m_pUpperCase->SetValue(m_bUpperCase != 0);
    m_pLowerCase->SetValue(m_bLowerCase != 0);
    m_pNumber->SetValue(m_bNumber != 0);
    m_pSpecial->SetValue(m_bSpecial != 0);
    if (m_pLength->GetValue().utf8_string() != m_strLength) m_pLength->ChangeValue(Wx(m_strLength));
    m_pLengthSpin->SetValue(std::min(LeadingNumber(m_strLength), kMaxLength));
    m_pStrength->SetLabel(Wx(m_strStrength));
    if (m_pPassword->GetValue().utf8_string() != m_strPassword) {
        m_pPassword->ChangeValue(Wx(m_strPassword));
        m_pMeter->Update();
    }
}

bool CPasswordGeneratorDlg::AnyClass() const {
    return m_bUpperCase || m_bLowerCase || m_bNumber || m_bSpecial;
}

void CPasswordGeneratorDlg::UpdateGenerateButton() {
    m_pGenerate->Enable(AnyClass() && m_strLength != "0");
}

// The strength is what the pool really gives: floor(length x log2(pool size)) bits.
// OK takes the password shown: there must be one.
void CPasswordGeneratorDlg::UpdateOkButton() {
    m_pOk->Enable(!m_pPassword->GetValue().empty());
}

void CPasswordGeneratorDlg::UpdateStrength() {
    const std::string pool =
        PasswordPool({m_bLowerCase != 0, m_bUpperCase != 0, m_bNumber != 0, m_bSpecial != 0});
    m_strStrength =
        std::to_string(PasswordStrengthBits(LeadingNumber(m_strLength), pool.size())) + " bit";
    m_pStrength->SetLabel(Wx(m_strStrength));
    const int length = LeadingNumber(m_strLength);
    m_pShortWarning->Show(length > 0 && length < kShortLength);
}

void CPasswordGeneratorDlg::OnClassClicked() {
    ReadControls();
    UpdateGenerateButton();
    UpdateStrength();
}

void CPasswordGeneratorDlg::OnLengthChanged() {
    if (!m_bInitialized) return;
    ReadControls();
    UpdateStrength();
    UpdateGenerateButton();
    WriteControls();
}

void CPasswordGeneratorDlg::OnGenerate() {
    ReadControls();
    const std::string pool =
        PasswordPool({m_bLowerCase != 0, m_bUpperCase != 0, m_bNumber != 0, m_bSpecial != 0});
    m_strPassword = GeneratePassword(pool, LeadingNumber(m_strLength));
    if (!m_strPassword.empty()) m_pPassword->Append(Wx(m_strPassword));
    WriteControls();
    UpdateOkButton();
}

void CPasswordGeneratorDlg::OnCopy() {
    if (m_strPassword.empty()) return;
    m_pPassword->SelectAll();
    const wxString text = m_pPassword->GetValue();
    if (text.empty()) return;
    CIni ini(m_strSettingsFile, kSection);
    CopySecretToClipboard(
        text, ini.GetInt(Key(kClearClipboardSetting), kClearClipboardSetting.intDefault));
}

// Enter generates while OK is hidden, and is the OK button otherwise; Escape is Cancel.
void CPasswordGeneratorDlg::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
        event.Skip();
        return;
    }
    wxButton* target = m_bHideOk ? m_pGenerate : m_pOk;
    if (!target->IsEnabled()) return;
    wxCommandEvent click(wxEVT_BUTTON, target->GetId());
    click.SetEventObject(target);
    target->ProcessWindowEvent(click);
}

void CPasswordGeneratorDlg::EndModal(int retCode) {
    SaveSettings();
    wxDialog::EndModal(retCode);
}

int ShowPasswordGenerator(const std::string& settingsFile, bool hideOk, std::string& password) {
    if (!platform::EnsureWxInitialized()) return 2;
    CPasswordGeneratorDlg dialog(DialogParent(), settingsFile, hideOk);
    const int result = dialog.ShowModal() == wxID_OK ? 1 : 2;
    password = dialog.password();
    return result;
}

}  // namespace vc

extern "C" void RunPasswordGenerator(std::string settingsFile, std::string* password,
                                     int32_t* result, int32_t hideOk) {
    vc::exports::GuardExport([&] {
        std::string generated;
        const int32_t ended = vc::ShowPasswordGenerator(settingsFile, hideOk != 0, generated);
        if (password != nullptr) *password = generated;
        if (result != nullptr) *result = ended;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunPasswordGenerator);
