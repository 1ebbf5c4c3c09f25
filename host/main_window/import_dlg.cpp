#include "host/main_window/import_dlg.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/transfer/import_file.h"
#include "core/records/folder_store.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <map>

namespace host {
namespace {

using vc::transfer::ImportFormat;

// The format choice's entries, in its order.
const std::pair<const char*, ImportFormat> kFormats[] = {
    {"Found from the file", ImportFormat::Detect},
    {"KeePass / KeePassXC XML", ImportFormat::KeePassXml},
    {"KeePassXC CSV", ImportFormat::KeePassXcCsv},
    {"Bitwarden JSON (unencrypted)", ImportFormat::Bitwarden},
    {"Chromium CSV", ImportFormat::ChromiumCsv},
    {"Firefox CSV", ImportFormat::FirefoxCsv},
    {"CSV with a column mapping", ImportFormat::MappedCsv},
};
constexpr int kMappedCsv = 6;
// The preview lists this many entries; the count line tells the rest.
constexpr size_t kPreviewRows = 500;

using platform::Wx;

std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : "/") + p;
    return text;
}

}  // namespace

CImportDlg::CImportDlg(wxWindow* parent, const vc::SessionValues& session,
                       const std::vector<std::string>& folders)
    : wxDialog(parent, wxID_ANY, "Import", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      session_(session) {
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    const wxSizerFlags label = wxSizerFlags().CenterVertical();
    grid->Add(new wxStaticText(this, wxID_ANY, "&File:"), label);
    file_ = new wxFilePickerCtrl(this, wxID_ANY, "", "Import from",
                                 "Exports (*.xml;*.csv;*.json)|*.xml;*.csv;*.json|All files|*",
                                 wxDefaultPosition, wxDefaultSize,
                                 wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL,
                                 wxDefaultValidator, "file");
    grid->Add(file_, wxSizerFlags().Expand());
    grid->Add(new wxStaticText(this, wxID_ANY, "F&ormat:"), label);
    format_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                           wxDefaultValidator, "format");
    for (const auto& [name, format] : kFormats) format_->Append(name);
    format_->SetSelection(0);
    grid->Add(format_, wxSizerFlags().Expand());
    grid->Add(new wxStaticText(this, wxID_ANY, "Column &mapping:"), label);
    mapping_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "mapping");
    mapping_->SetHint("title=1,user=2,password=3,url=4,notes=5,folder=6");
    mapping_->Disable();
    grid->Add(mapping_, wxSizerFlags().Expand());
    grid->Add(new wxStaticText(this, wxID_ANY, "Into fol&der:"), label);
    wxArrayString names;
    for (const std::string& name : folders) names.Add(Wx(name));
    folder_ = new wxComboBox(this, wxID_ANY, "Imported", wxDefaultPosition, wxDefaultSize, names, 0,
                             wxDefaultValidator, "folder");
    folder_->SetToolTip("A folder of the database's top folder; a new name makes a new folder");
    grid->Add(folder_, wxSizerFlags().Expand());
    grid->Add(new wxStaticText(this, wxID_ANY, "Already stored:"), label);
    auto* matches = new wxBoxSizer(wxHORIZONTAL);
    update_ = new wxRadioButton(this, wxID_ANY, "&Update them", wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP, wxDefaultValidator, "update");
    skip_ = new wxRadioButton(this, wxID_ANY, "&Skip them", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "skip");
    update_->SetValue(true);
    matches->Add(update_, wxSizerFlags().Border(wxRIGHT, 12));
    matches->Add(skip_);
    matches->Add(new wxStaticText(this, wxID_ANY, "(same address and user name)"),
                 wxSizerFlags().Border(wxLEFT, 12));
    grid->Add(matches, wxSizerFlags().Expand());

    preview_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(780, 260)),
                              wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "preview");
    const std::pair<const char*, int> columns[] = {
        {"Becomes", 100}, {"Name", 160},   {"User name", 120},
        {"Address", 160}, {"Folder", 140}, {"Import", 70},
    };
    for (const auto& [title, width] : columns)
        preview_->AppendColumn(title, wxLIST_FORMAT_LEFT, FromDIP(width));
    plan_ = new wxStaticText(this, wxID_ANY, "Choose the file to import.\n", wxDefaultPosition,
                             wxDefaultSize, 0, "plan");

    auto* buttons = new wxStdDialogButtonSizer;
    auto* import = new wxButton(this, wxID_OK, "&Import");
    buttons->AddButton(import);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    import->Disable();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, wxSizerFlags().Expand().Border());
    top->Add(new wxStaticText(this, wxID_ANY, "What the import will make:"),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
    top->Add(preview_, wxSizerFlags(1).Expand().Border());
    top->Add(plan_, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT));
    top->Add(buttons, wxSizerFlags().Expand().Border());
    SetSizerAndFit(top);
    CentreOnParent();

    file_->Bind(wxEVT_FILEPICKER_CHANGED, [this](wxFileDirPickerEvent&) { Refresh(true); });
    format_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        mapping_->Enable(format_->GetSelection() == kMappedCsv);
        Refresh(true);
    });
    mapping_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Refresh(true); });
    folder_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Refresh(false); });
    update_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Refresh(false); });
    skip_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Refresh(false); });
    import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport();
});
}  // namespace host

vc::transfer::ImportOptions CImportDlg::Options() const {
    vc::transfer::ImportOptions options;
    options.folder = folder_->GetValue().Trim().Trim(false).utf8_string();
    options.onMatch =
        skip_->GetValue() ? vc::transfer::OnMatch::Skip : vc::transfer::OnMatch::Update;
    return options;
}

void CImportDlg::Refresh(bool readFile) {
    preview_->DeleteAllItems();
    FindWindow(wxID_OK)->Disable();
    const std::string path = file_->GetPath().utf8_string();
    if (path.empty()) return;
    if (!readFile && !readable_) return;  // the file's fault is shown already
    readable_ = false;
    vc::transfer::ImportSummary plan;
    try {
        const int choice = format_->GetSelection();
        if (readFile)
            parsed_ = vc::transfer::ReadImportFile(
                path, kFormats[choice].second,
                choice == kMappedCsv ? mapping_->GetValue().utf8_string() : std::string());
        readable_ = true;
        plan = vc::transfer::PlanImport(session_, parsed_, Options());
    } catch (const vc::transfer::TransferError& e) {
        readable_ = false;
        plan_->SetLabel(Wx(std::string("This file cannot be imported:\n") + e.what()));
        Layout();
        return;
    } catch (const vc::CppSQLite3Exception& e) {
        plan_->SetLabel(Wx("The database cannot be read:\n" + e.Message()));
        Layout();
        return;
    }
    std::map<int, wxString> templates;
    const std::string base = Options().folder;
    for (size_t i = 0; i < parsed_.entries.size() && i < kPreviewRows; ++i) {
        const vc::transfer::TransferEntry& entry = parsed_.entries[i];
        const int templateId = vc::transfer::TemplateFor(entry);
        if (!templates.count(templateId))
            templates[templateId] = Wx(vc::GetTemplateName(templateId, session_.databasePath));
        std::vector<std::string> place;
        if (!base.empty()) place.push_back(base);
        place.insert(place.end(), entry.folder.begin(), entry.folder.end());
        const long row = preview_->InsertItem(static_cast<long>(i), templates[templateId]);
        preview_->SetItem(row, 1, Wx(entry.title));
        preview_->SetItem(row, 2, Wx(entry.user));
        preview_->SetItem(row, 3, Wx(entry.urls.empty() ? "" : entry.urls.front()));
        preview_->SetItem(row, 4, Wx(Join(place)));
        const auto action = plan.actions[i];
        preview_->SetItem(row, 5,
                          action == vc::transfer::ImportSummary::Action::Create   ? "new"
                          : action == vc::transfer::ImportSummary::Action::Update ? "update"
                                                                                  : "skip");
    }
    wxString text = wxString::Format(
        "%d new (%d logins, %d cards, %d identities, %d notes), %d updated, %d skipped.\n%d "
        "values kept in custom fields, %d attachments.",
        plan.Created(), plan.created[0], plan.created[1], plan.created[2], plan.created[3],
        plan.updated, plan.skipped, plan.customFields, plan.attachments);
    for (const std::string& line : plan.leftOut) text += Wx(" Left out: " + line + ".");
    if (parsed_.entries.size() > kPreviewRows)
        text += wxString::Format(" (The first %zu of %zu entries are listed.)", kPreviewRows,
                                 parsed_.entries.size());
    plan_->SetLabel(text);
    Layout();
    FindWindow(wxID_OK)->Enable(!parsed_.entries.empty());
}

void CImportDlg::OnImport() {
    if (!readable_ || parsed_.entries.empty()) return;
    const int user = session_.userId;
    try {
        summary_ = vc::transfer::ImportEntries(
            session_, parsed_, Options(),
            [user](vc::CppSQLite3DB& db, int parent, const std::string& name) {
                return FindOrCreateFolder(db, parent, name, user);
            });
    } catch (const vc::CppSQLite3Exception& e) {
        platform::ShowMessageBox("Nothing was imported: " + e.Message(), "Import",
                                 platform::MB_OK | platform::MB_ICONERROR);
        return;
    } catch (const std::exception& e) {
        platform::ShowMessageBox(std::string("Nothing was imported: ") + e.what(), "Import",
                                 platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    EndModal(wxID_OK);
}

}  // namespace host
