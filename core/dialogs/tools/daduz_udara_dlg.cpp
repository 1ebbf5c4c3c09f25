#include "core/dialogs/tools/daduz_udara_dlg.h"

#include "core/dialogs/options/theme.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/record_fields.h"
#include "core/tools/daduz_udara.h"
#include "core/dialogs/tools/dialog_parent.h"
#include "core/dialogs/tools/tool_icons.h"
#include "exports/vault_core.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_init.h"
#include "platform/ui/wx_text.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <vector>

// The help opener of the library (its session component). A program that links the tools
// without it (a test) has no help: the help button is then hidden.
extern "C" int32_t OpenHelpFile(int32_t contextId) __attribute__((weak));

namespace vc {
namespace {

using platform::Wx;

}  // namespace

CDaduzUdaraDlg::CDaduzUdaraDlg(wxWindow* parent, int objectId, const std::string& text,
                               const std::string& dbPath)
    : wxDialog(parent, IDD, "DaduzUdara template", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      objectId_(objectId),
      dbPath_(dbPath) {
    template_ = new wxTextCtrl(this, IDC_TEMPLATE, Wx(text), wxDefaultPosition,
                               wxSize(FromDIP(420), FromDIP(140)), wxTE_MULTILINE);
    auto* general = new wxButton(this, IDC_GENERAL_FIELD, "Add &general field");
    auto* custom = new wxButton(this, IDC_CUSTOM_FIELD, "Add &custom field");
    auto* key = new wxButton(this, IDC_KEY, "Add &key");
    general->Bind(wxEVT_BUTTON,
                  [this, general](wxCommandEvent&) { OnMenuButton(Menu::GeneralFields, general); });
    custom->Bind(wxEVT_BUTTON,
                 [this, custom](wxCommandEvent&) { OnMenuButton(Menu::CustomFields, custom); });
    key->Bind(wxEVT_BUTTON, [this, key](wxCommandEvent&) { OnMenuButton(Menu::Keys, key); });

    speed_ = new wxTextCtrl(this, IDC_SPEED, "", wxDefaultPosition, wxSize(FromDIP(70), -1), 0,
                            wxTextValidator(wxFILTER_DIGITS));
    speed_->ChangeValue(std::to_string(DaduzUdaraDelay(text)));
    speed_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSpeedChanged(); });
    template_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTemplateChanged(); });

    auto* help = new wxBitmapButton(this, IDC_HELP, HelpIcon());
    help->SetToolTip("Help");
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpFile(kHelpContext); });
    if (OpenHelpFile == nullptr) help->Hide();
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1 && OpenHelpFile != nullptr)
            OpenHelpFile(kHelpContext);
        else
            event.Skip();
    });
    Bind(wxEVT_MENU, &CDaduzUdaraDlg::OnEntry, this);

    // Without a non-empty custom field there is nothing to offer.
    std::vector<std::string> names;
    if (!QueryFieldNames(true, &names) || names.empty()) custom->Disable();

    auto* menuButtons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {general, custom, key})
        menuButtons->Add(button, wxSizerFlags().Border(wxRIGHT));
    auto* speedRow = new wxBoxSizer(wxHORIZONTAL);
    speedRow->Add(new wxStaticText(this, 2046, "&Typing speed"), wxSizerFlags().CentreVertical());
    speedRow->AddSpacer(FromDIP(6));
    speedRow->Add(speed_, wxSizerFlags().CentreVertical());
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(help, wxSizerFlags().CentreVertical());
    bottom->AddStretchSpacer();
    bottom->Add(CreateButtonSizer(wxOK | wxCANCEL), wxSizerFlags().CentreVertical());

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(template_, wxSizerFlags(1).Expand().Border());
    top->Add(menuButtons, wxSizerFlags().Border(wxLEFT | wxRIGHT));
    top->Add(speedRow, wxSizerFlags().Border());
    top->Add(bottom, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    SetSizerAndFit(top);
    SetMinSize(GetSize());
    ApplyTheme(this);
    CentreOnParent();
    template_->SetFocus();
}

std::string CDaduzUdaraDlg::Text() const {
    return template_->GetValue().utf8_string();
}

bool CDaduzUdaraDlg::QueryFieldNames(bool custom, std::vector<std::string>* names) {
    names->clear();
    if (dbPath_.empty()) return true;
    return RunOnDatabase(dbPath_, "", kErrorNoPrefix,
                         " in function CDaduzUdaraDlg::OnBnClickedCustom()", false,
                         [&](DbOperation& op) {
                             for (std::string& name : ListMenuFieldNames(op.db, objectId_, custom))
                                 names->push_back(std::move(name));
                             return true;
                         });
}

wxMenu* CDaduzUdaraDlg::PrepareMenu(Menu which) {
    menu_.reset();
    std::vector<std::string> entries;
    if (which == Menu::Keys) {
        for (const char* key : DaduzUdaraKeys()) entries.push_back(key);
    } else if (!QueryFieldNames(which == Menu::CustomFields, &entries)) {
        return nullptr;
    }
    menu_ = std::make_unique<wxMenu>();
    int id = kFirstEntry;
    if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
    for (const std::string& entry : entries) {
        // "&" would be read as a mnemonic: shown doubled, taken back as the name.
        wxString label = Wx(entry);
        label.Replace("&", "&&");
        menu_->Append(id++, label);
    }
    return menu_.get();
}

void CDaduzUdaraDlg::OnMenuButton(Menu which, wxWindow* button) {
    wxMenu* menu = PrepareMenu(which);
    if (menu == nullptr || menu->GetMenuItemCount() == 0) return;
    const wxRect rect = button->GetRect();
    PopupMenu(menu, rect.GetLeft(), rect.GetBottom());
}

void CDaduzUdaraDlg::OnEntry(wxCommandEvent& event) {
    wxMenuItem* item = menu_ ? menu_->FindItem(event.GetId()) : nullptr;
    if (item == nullptr) {
        event.Skip();
        return;
    }
    wxString label = item->GetItemLabel();
    label.Replace("&&", "&");
    const std::string name = label.utf8_string();
    const std::string token = !name.empty() && name.front() == '{' ? name : DaduzUdaraField(name);
    template_->WriteText(Wx(token));  // replaces the selection, or goes in at the caret
    template_->SetFocus();
}

void CDaduzUdaraDlg::OnSpeedChanged() {
    const wxString typed = speed_->GetValue();
    unsigned long delay = 0;
    // An empty or unreadable speed is refused and leaves the template as it is.
    if (typed.empty() || !typed.ToULong(&delay) || delay > 99999999) {
        platform::ShowMessageBox("Please enter an integer.", "",
                                 platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const std::string text = WithDaduzUdaraDelay(Text(), static_cast<int>(delay));
    if (text != Text()) template_->ChangeValue(Wx(text));
}

void CDaduzUdaraDlg::OnTemplateChanged() {
    const wxString speed = std::to_string(DaduzUdaraDelay(Text()));
    if (speed != speed_->GetValue()) speed_->ChangeValue(speed);
}

}  // namespace vc

extern "C" void RunDaduzUdaraDlg(int32_t* result, std::string* text, int32_t objectId,
                                 std::string dbPath) {
    vc::exports::GuardExport([&] {
        if (result != nullptr) *result = 2;
        if (text == nullptr || !platform::EnsureWxInitialized()) return;
        vc::CDaduzUdaraDlg dlg(vc::DialogParent(), objectId, *text, dbPath);
        const int ended = dlg.ShowModal();
        *text = dlg.Text();
        if (result != nullptr) *result = ended == wxID_OK ? 1 : 2;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunDaduzUdaraDlg);
