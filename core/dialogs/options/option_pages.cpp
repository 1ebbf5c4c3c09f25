#include "core/dialogs/options/option_pages.h"

#include "core/settings/ini.h"
#include "core/settings/profile_manager.h"
#include "exports/settings_keys.h"
#include "core/settings/startup_rules.h"
#include "core/dialogs/options/theme.h"
#include "core/res/strings.h"
#include "core/storage/params.h"
#include "core/storage/session.h"
#include "platform/os/module_path.h"
#include "platform/os/shell_folders.h"
#include "platform/ui/list_columns.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <gio/gio.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>

namespace vc {
namespace {

namespace fs = std::filesystem;

constexpr int kBorder = 8;
// Hotkey actions (the combo's index + 1).
constexpr int kActivateProgram = 1;
constexpr int kPasteTemplate = 2;

using platform::Wx;

std::string KeyName(const Setting& setting, int slot) {
    std::string key(setting.key);
    if (setting.slots > 0) key += std::to_string(slot);
    return key;
}

// The settings go through the profile manager, which the sheet points at the settings file.
int ReadInt(const Setting& setting, int slot = 0) {
    return CProfileManager().GetProfileInt(std::string(setting.section), KeyName(setting, slot),
                                           setting.intDefault);
}
std::string ReadText(const Setting& setting) {
    return CProfileManager().GetProfileString(
        std::string(setting.section), std::string(setting.key), std::string(setting.textDefault));
}
void WriteInt(const Setting& setting, int value, int slot = 0) {
    CProfileManager().WriteProfileInt(std::string(setting.section), KeyName(setting, slot), value);
}
void WriteText(const Setting& setting, const std::string& value) {
    CProfileManager().WriteProfileString(std::string(setting.section), std::string(setting.key),
                                         value);
}

// The button whose number (1, 2, ...) is the stored value; `fallback` for any other value.
template <size_t N>
void ChooseRadio(const std::array<wxRadioButton*, N>& buttons, int value, int fallback) {
    const int chosen = value >= 1 && value <= static_cast<int>(N) ? value : fallback;
    buttons[chosen - 1]->SetValue(true);
}
template <size_t N>
int ChosenRadio(const std::array<wxRadioButton*, N>& buttons) {
    for (size_t i = 0; i < N; ++i)
        if (buttons[i]->GetValue()) return static_cast<int>(i) + 1;
    return 1;
}

// A group of radio buttons with consecutive ids from `firstId`.
template <size_t N>
wxStaticBoxSizer* RadioGroup(wxWindow* page, const char* title, int firstId,
                             const std::array<const char*, N>& labels,
                             std::array<wxRadioButton*, N>& buttons) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, page, title);
    for (size_t i = 0; i < N; ++i) {
        buttons[i] =
            new wxRadioButton(group->GetStaticBox(), firstId + static_cast<int>(i), labels[i],
                              wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        group->Add(buttons[i], wxSizerFlags().Border(wxALL, 3));
    }
    return group;
}

// An edit box with a "&Browse..." button after it.
wxBoxSizer* PathRow(wxWindow* parent, wxTextCtrl* edit, wxButton* browse) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(edit, wxSizerFlags(1).CentreVertical().Border(wxRIGHT, 6));
    row->Add(browse, wxSizerFlags().CentreVertical());
    (void)parent;
    return row;
}

// A spin control cannot show a stored number outside its range and shows the nearest one
// instead; that stored number is written over only when the user sets another.
void WriteSpin(const Setting& setting, const wxSpinCtrl* spin, int stored) {
    const int shown = std::clamp(stored, spin->GetMin(), spin->GetMax());
    if (shown != stored && spin->GetValue() == shown) return;
    WriteInt(setting, spin->GetValue());
}

wxSizerFlags Item() {
    return wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, kBorder);
}

// The program started with the user's session: the host program beside the core library.
std::string HostProgramPath() {
    const std::string folder =
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&ApplyAutorun));
    return folder.empty() ? "" : folder + "VaultCore";
}

}  // namespace

COptionPage::COptionPage(wxWindow* parent, int id, const std::string& caption)
    : wxPanel(parent, id), caption_(caption) {}

// --- General -----------------------------------------------------------------------------------

CPropertyOptionGeneral::CPropertyOptionGeneral(wxWindow* parent)
    : COptionPage(parent, IDD, "General Preferences::General") {
    regext_ = new wxCheckBox(this, IDC_REGEXT,
                             "&Associate the extension \"spm\" with Zorvane PM in the desktop");
    systray_ = new wxCheckBox(this, IDC_SYSTRAY, "&Minimize to System Tray");
    gridline_ = new wxCheckBox(this, IDC_GRIDLINE,
                               "Show grid lines in object list (required reload Zorvane PM)");
    auto* group =
        RadioGroup<3>(this, "Opens URL in", IDC_DEFAULT_BROWSER,
                      {"&Default Browser", "&PageBrowser", "&Open custom browser:"}, browser_);
    path_ = new wxTextCtrl(group->GetStaticBox(), IDC_BROWSER_PATH);
    auto* browse = new wxButton(group->GetStaticBox(), IDC_BROWSE, "&Browse...");
    group->Add(PathRow(this, path_, browse), wxSizerFlags().Expand().Border(wxALL, 3));

    auto* top = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* check : {static_cast<wxWindow*>(regext_), static_cast<wxWindow*>(systray_),
                            static_cast<wxWindow*>(gridline_)})
        top->Add(check, Item());
    top->Add(group, Item());
    SetSizer(top);

    regext_->SetValue(ReadInt(SettingNamed("Options", "regext")) != 0);
    systray_->SetValue(ReadInt(SettingNamed("Options", "systray")) != 0);
    gridline_->SetValue(ReadInt(SettingNamed("Options", "gridline")) != 0);
    ChooseRadio(browser_, ReadInt(SettingNamed("Options", "brwmode")), 1);
    path_->ChangeValue(Wx(ReadText(SettingNamed("Options", "brwpath"))));

    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxFileDialog dialog(this, "", "", "", "All Files (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) path_->SetValue(dialog.GetPath());
    });
}

void CPropertyOptionGeneral::Apply() {
    WriteInt(SettingNamed("Options", "regext"), regext_->GetValue());
    WriteInt(SettingNamed("Options", "systray"), systray_->GetValue());
    WriteInt(SettingNamed("Options", "gridline"), gridline_->GetValue());
    WriteInt(SettingNamed("Options", "brwmode"), ChosenRadio(browser_));
    WriteText(SettingNamed("Options", "brwpath"), path_->GetValue().utf8_string());
}

// --- Startup -----------------------------------------------------------------------------------

CPropertyOptionStartup::CPropertyOptionStartup(wxWindow* parent)
    : COptionPage(parent, IDD, LoadString(IDS_STARTUP_PAGE)) {
    autorun_ = new wxCheckBox(this, IDC_AUTORUN, "&Run on desktop startup");
    auto* load =
        RadioGroup<3>(this, "Program startup", IDC_NO_FILE,
                      {"&Do not open file", "Open &recent used file", "Open &custom file:"}, load_);
    path_ = new wxTextCtrl(load->GetStaticBox(), IDC_DB_PATH);
    auto* browse = new wxButton(load->GetStaticBox(), IDC_BROWSE, "&Browse...");
    load->Add(PathRow(this, path_, browse), wxSizerFlags().Expand().Border(wxALL, 3));
    auto* start = RadioGroup<2>(this, "Program start mode", IDC_NORMAL_START,
                                {"&No action", "&Start on system tray mode"}, start_);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(autorun_, Item());
    top->Add(load, Item());
    top->Add(start, Item());
    SetSizer(top);

    autorun_->SetValue(AutorunIsOn());
    ChooseRadio(load_, ReadInt(SettingNamed("Options", "loadfile")), 2);
    path_->ChangeValue(Wx(ReadText(SettingNamed("Options", "dbpath"))));
    ChooseRadio(start_, ReadInt(SettingNamed("Options", "startmode")), 1);

    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxFileDialog dialog(this, "", "", "", "All Files (*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) path_->SetValue(dialog.GetPath());
    });
}

void CPropertyOptionStartup::Apply() {
    const int autorun = autorun_->GetValue() ? 1 : 0;
    WriteInt(SettingNamed("Options", "autorun"), autorun);
    WriteInt(SettingNamed("Options", "loadfile"), ChosenRadio(load_));
    WriteInt(SettingNamed("Options", "startmode"), ChosenRadio(start_));
    ApplyStartupDatabase(path_->GetValue().utf8_string());
    ApplyAutorun(autorun, HostProgramPath());
}

// --- BackUp ------------------------------------------------------------------------------------

CPropertyOptionBackUp::CPropertyOptionBackUp(wxWindow* parent)
    : COptionPage(parent, IDD, "General Preferences::BackUp") {
    enabled_ = new wxCheckBox(this, IDC_ENABLED, "&Enabled");
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Backup &folder");
    folder_ = new wxTextCtrl(group->GetStaticBox(), IDC_FOLDER);
    auto* browse = new wxButton(group->GetStaticBox(), IDC_BROWSE, "&Browse...");
    group->Add(PathRow(this, folder_, browse), wxSizerFlags().Expand().Border(wxALL, 3));
    auto* copiesLabel = new wxStaticText(this, wxID_ANY, "&Number of copies:");
    copies_ = new wxSpinCtrl(this, IDC_COPIES, "", wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 0, 1000);
    auto* copies = new wxBoxSizer(wxHORIZONTAL);
    copies->Add(copiesLabel, wxSizerFlags().CentreVertical().Border(wxRIGHT, 6));
    copies->Add(copies_, wxSizerFlags().CentreVertical());
    auto* open = new wxButton(this, IDC_OPEN_FOLDER, "B&rowse backup folder ");
    auto* clear = new wxButton(this, IDC_CLEAR_FOLDER, "&Clear backup folder");
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(open, wxSizerFlags().Border(wxRIGHT, 6));
    actions->Add(clear);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(enabled_, Item());
    top->Add(group, Item());
    top->Add(copies, Item());
    top->Add(actions, Item());
    SetSizer(top);
    dependents_ = {group->GetStaticBox(), copiesLabel, copies_, open, clear};

    enabled_->SetValue(ReadInt(SettingNamed("BackUp", "backup")) == 1);
    storedCopies_ = ReadInt(SettingNamed("BackUp", "backupnumber"));
    copies_->SetValue(storedCopies_);
    std::string folder = ReadText(SettingNamed("BackUp", "path"));
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) {
        // No usable folder yet: one in the documents folder, made now and kept at once.
        const std::string documents = platform::GetSpecialFolderPath(platform::CSIDL_PERSONAL);
        if (!documents.empty()) {
            folder = documents + kDefaultFolder + "/";
            fs::create_directories(folder, error);
            WriteText(SettingNamed("BackUp", "path"), folder);
        }
    }
    folder_->ChangeValue(Wx(folder));
    EnableControls();

    enabled_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableControls(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxDirDialog dialog(this, Wx(LoadString(IDS_SELECT_DIRECTORY)), folder_->GetValue());
        if (dialog.ShowModal() == wxID_OK) folder_->SetValue(dialog.GetPath() + "/");
    });
    open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The desktop's file manager shows the folder.
        wxLaunchDefaultApplication(folder_->GetValue());
    });
    clear->Bind(wxEVT_BUTTON, &CPropertyOptionBackUp::OnClearFolder, this);
}

void CPropertyOptionBackUp::EnableControls() {
    for (wxWindow* window : dependents_) window->Enable(enabled_->GetValue());
}

void CPropertyOptionBackUp::OnClearFolder(wxCommandEvent&) {
    if (!MoveFolderContentsToTrash(folder_->GetValue().utf8_string()))
        platform::ShowMessageBox(
            "Some items of the backup folder could not be moved to the Trash. They are still "
            "in the folder.",
            "", platform::MB_OK | platform::MB_ICONWARNING);
}

void CPropertyOptionBackUp::Apply() {
    WriteInt(SettingNamed("BackUp", "backup"), enabled_->GetValue() ? 1 : 0);
    WriteText(SettingNamed("BackUp", "path"), folder_->GetValue().utf8_string());
    WriteSpin(SettingNamed("BackUp", "backupnumber"), copies_, storedCopies_);
}

bool MoveFolderContentsToTrash(const std::string& folder) {
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) return false;
    std::vector<fs::path> items;
    for (const auto& entry : fs::directory_iterator(folder, error)) items.push_back(entry.path());
    bool all = !error;
    for (const fs::path& item : items) {
        GFile* file = g_file_new_for_path(item.c_str());
        GError* failure = nullptr;
        if (!g_file_trash(file, nullptr, &failure)) {
            all = false;
            g_clear_error(&failure);
        }
        g_object_unref(file);
    }
    return all;
}

// --- Keyboard ----------------------------------------------------------------------------------

CPropertyKeyboardGeneral::CPropertyKeyboardGeneral(wxWindow* parent)
    : COptionPage(parent, IDD, "Keyboard::General") {
    auto* group = RadioGroup<3>(this, "Pressing Esc key will", IDC_EXIT,
                                {"&Exit program", "&Minimize program", "&Lock program"}, esc_);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(group, Item());
    SetSizer(top);
    ChooseRadio(esc_, ReadInt(SettingNamed("Options", "escclick")), 2);
}

void CPropertyKeyboardGeneral::Apply() {
    WriteInt(SettingNamed("Options", "escclick"), ChosenRadio(esc_));
}

// --- Hotkeys -----------------------------------------------------------------------------------

CHotKeyCtrl::CHotKeyCtrl(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, "None", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_TAB) {
    Bind(wxEVT_KEY_DOWN, &CHotKeyCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {});  // the key shows as its name, never as typed text
}

std::string CHotKeyCtrl::KeyText(uint16_t virtualKey, uint16_t modifiers) {
    if (virtualKey == 0) return "None";
    std::string text;
    if (modifiers & 2) text += "Ctrl+";
    if (modifiers & 1) text += "Shift+";
    if (modifiers & 4) text += "Alt+";
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        text += "F" + std::to_string(virtualKey - 0x70 + 1);
    else
        text += static_cast<char>(virtualKey);
    return text;
}

void CHotKeyCtrl::SetHotKey(uint16_t virtualKey, uint16_t modifiers) {
    key_ = virtualKey;
    modifiers_ = virtualKey ? modifiers : 0;
    ChangeValue(Wx(KeyText(key_, modifiers_)));
}

void CHotKeyCtrl::OnKeyDown(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    uint16_t key = 0;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        key = static_cast<uint16_t>(code);
    else if (code >= WXK_F1 && code <= WXK_F24)
        key = static_cast<uint16_t>(0x70 + code - WXK_F1);
    else if (code == WXK_BACK || code == WXK_DELETE)
        key = 0;
    else {
        if (code == WXK_TAB) event.Skip();
        return;  // a modifier alone, or a key that cannot be a hotkey
    }
    uint16_t modifiers = 0;
    if (event.ShiftDown()) modifiers |= 1;
    if (event.ControlDown()) modifiers |= 2;
    if (event.AltDown()) modifiers |= 4;
    SetHotKey(key, modifiers);
}

CPropertyHotkey::CPropertyHotkey(wxWindow* parent)
    : COptionPage(parent, IDD, "Keyboard::Global Hotkeys") {
    enabled_ = new wxCheckBox(this, IDC_ENABLED, "&Enabled");
    auto* restore = new wxButton(this, IDC_RESTORE, "&Restore defaults");
    list_ = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(-1, 150),
                           wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    list_->AppendColumn("Action", wxLIST_FORMAT_LEFT, 260);
    list_->AppendColumn("Hotkey", wxLIST_FORMAT_LEFT, 120);
    auto* actionLabel = new wxStaticText(this, wxID_ANY, "&Action:");
    action_ = new wxChoice(this, IDC_ACTION);
    action_->Append(Wx(ActionText(kActivateProgram)));
    action_->Append(Wx(ActionText(kPasteTemplate)));
    action_->SetSelection(0);
    auto* hotkeyLabel = new wxStaticText(this, wxID_ANY, "&Hotkey:");
    hotkey_ = new CHotKeyCtrl(this, IDC_HOTKEY);
    auto* update = new wxButton(this, IDC_UPDATE, "&Update");
    auto* add = new wxButton(this, IDC_ADD, "A&dd");
    auto* remove = new wxButton(this, IDC_REMOVE, "Re&move");

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(enabled_, wxSizerFlags(1).CentreVertical());
    head->Add(restore);
    auto* fields = new wxFlexGridSizer(2, wxSize(8, 6));
    fields->AddGrowableCol(1);
    fields->Add(actionLabel, wxSizerFlags().CentreVertical());
    fields->Add(action_, wxSizerFlags().Expand());
    fields->Add(hotkeyLabel, wxSizerFlags().CentreVertical());
    fields->Add(hotkey_, wxSizerFlags().Expand());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (wxButton* button : {update, add, remove})
        buttons->Add(button, wxSizerFlags().Border(wxLEFT, 6));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(head, Item());
    top->Add(list_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, kBorder));
    top->Add(fields, Item());
    top->Add(buttons, Item());
    SetSizer(top);
    dependents_ = {list_, actionLabel, action_, hotkeyLabel, hotkey_, update, add, remove};

    enabled_->SetValue(ReadInt(SettingNamed("Global Hotkey", "enabled")) != 0);
    LoadRows();
    EnableControls();

    enabled_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableControls(); });
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (rows_.size() >= kMaxRows || action_->GetSelection() < 0 || hotkey_->VirtualKey() == 0)
            return;
        rows_.push_back({action_->GetSelection() + 1, hotkey_->VirtualKey(), hotkey_->Modifiers()});
        ShowRows();
    });
    update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (action_->GetSelection() < 0 || hotkey_->VirtualKey() == 0) return;
        for (long row : SelectedRows())
            rows_[row] = {action_->GetSelection() + 1, hotkey_->VirtualKey(), hotkey_->Modifiers()};
        ShowRows();
    });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::vector<long> selected = SelectedRows();
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            rows_.erase(rows_.begin() + *it);
        ShowRows();
    });
    restore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Slot 1: activate the program with Ctrl+Shift+A; the others empty.
        for (int slot = 1; slot <= kMaxRows; ++slot) {
            WriteInt(SettingNamed("Global Hotkey", "hotkey"), slot == 1 ? kActivateProgram : 0,
                     slot);
            WriteInt(SettingNamed("Global Hotkey", "wparam"), slot == 1 ? 'A' : 0, slot);
            WriteInt(SettingNamed("Global Hotkey", "lparam"), slot == 1 ? 3 : 0, slot);
        }
        LoadRows();
    });
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        const Row& row = rows_.at(event.GetIndex());
        const bool known = row.action >= kActivateProgram && row.action <= kPasteTemplate;
        action_->SetSelection(known ? row.action - 1 : wxNOT_FOUND);
        hotkey_->SetHotKey(row.key, row.modifiers);
    });
}

std::string CPropertyHotkey::ActionText(int action) {
    if (action == kActivateProgram) return LoadString(IDS_HOTKEY_ACTIVATE) + kApplicationName;
    if (action == kPasteTemplate) return LoadString(IDS_HOTKEY_PASTE_TEMPLATE);
    // Written by a newer or damaged settings file: kept as it is, shown by its number.
    return "Unknown action " + std::to_string(action);
}

void CPropertyHotkey::LoadRows() {
    rows_.clear();
    for (int slot = 1; slot <= kMaxRows; ++slot) {
        const int action = ReadInt(SettingNamed("Global Hotkey", "hotkey"), slot);
        if (action == 0) continue;
        rows_.push_back(
            {action, static_cast<uint16_t>(ReadInt(SettingNamed("Global Hotkey", "wparam"), slot)),
             static_cast<uint16_t>(ReadInt(SettingNamed("Global Hotkey", "lparam"), slot))});
    }
    ShowRows();
}

void CPropertyHotkey::ShowRows() {
    list_->DeleteAllItems();
    for (const Row& row : rows_) {
        const long item = list_->InsertItem(list_->GetItemCount(), Wx(ActionText(row.action)));
        list_->SetItem(item, 1, Wx(CHotKeyCtrl::KeyText(row.key, row.modifiers)));
    }
    platform::WidenColumnsToContent(list_);
    FindWindow(IDC_ADD)->Enable(enabled_->GetValue() && rows_.size() < kMaxRows);
}

void CPropertyHotkey::EnableControls() {
    for (wxWindow* window : dependents_) window->Enable(enabled_->GetValue());
    FindWindow(IDC_ADD)->Enable(enabled_->GetValue() && rows_.size() < kMaxRows);
}

std::vector<long> CPropertyHotkey::SelectedRows() const {
    std::vector<long> rows;
    for (long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list_->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void CPropertyHotkey::Apply() {
    WriteInt(SettingNamed("Global Hotkey", "enabled"), enabled_->GetValue() ? 1 : 0);
    for (int slot = 1; slot <= kMaxRows; ++slot) {
        const bool used = slot <= static_cast<int>(rows_.size());
        const Row row = used ? rows_[slot - 1] : Row{};
        WriteInt(SettingNamed("Global Hotkey", "hotkey"), row.action, slot);
        WriteInt(SettingNamed("Global Hotkey", "wparam"), row.key, slot);
        WriteInt(SettingNamed("Global Hotkey", "lparam"), row.modifiers, slot);
    }
}

// --- Security ----------------------------------------------------------------------------------

CPropertyOptionSecurity1::CPropertyOptionSecurity1(wxWindow* parent)
    : COptionPage(parent, IDD, "Security::General") {
    const std::array<const char*, 4> labels = {
        "&Clear clipboard at exit", "Cl&ear clipboard when minimize or hide",
        "&Lock file at minimizing", "&Autolock file at program downtime  (sec)..."};
    auto* top = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < checks_.size(); ++i) {
        checks_[i] = new wxCheckBox(this, IDC_CLEAR_AT_EXIT + static_cast<int>(i), labels[i]);
        if (i + 1 < checks_.size()) top->Add(checks_[i], Item());
    }
    lockTime_ = new wxSpinCtrl(this, IDC_LOCK_TIME, "", wxDefaultPosition, wxDefaultSize,
                               wxSP_ARROW_KEYS, 0, 86400);
    auto* autolock = new wxBoxSizer(wxHORIZONTAL);
    autolock->Add(checks_[3], wxSizerFlags().CentreVertical().Border(wxRIGHT, 6));
    autolock->Add(lockTime_, wxSizerFlags().CentreVertical());
    top->Add(autolock, Item());

    auto* wipe = new wxStaticBoxSizer(wxHORIZONTAL, this, "Wipe file");
    wipeCount_ = new wxSpinCtrl(wipe->GetStaticBox(), IDC_WIPE_COUNT, "", wxDefaultPosition,
                                wxDefaultSize, wxSP_ARROW_KEYS, 0, 100);
    wipe->Add(new wxStaticText(wipe->GetStaticBox(), wxID_ANY, "&When wiping overwrite files"),
              wxSizerFlags().CentreVertical().Border(wxALL, 3));
    wipe->Add(wipeCount_, wxSizerFlags().CentreVertical().Border(wxALL, 3));
    wipe->Add(new wxStaticText(wipe->GetStaticBox(), wxID_ANY, "time(s)."),
              wxSizerFlags().CentreVertical().Border(wxALL, 3));
    top->Add(wipe, Item());
    SetSizer(top);

    checks_[0]->SetValue(ReadInt(SettingNamed("Options", "clearcbwhenexit")) != 0);
    checks_[1]->SetValue(ReadInt(SettingNamed("Options", "clearcbwhenninimize")) != 0);
    checks_[2]->SetValue(ReadInt(SettingNamed("Options", "lockwhenminimize")) != 0);
    // The autolock is the main window's idle lock: whether it is on, and after how many seconds.
    checks_[3]->SetValue(ReadInt(SettingNamed("Options", "automaticlockout")) != 0);
    storedLockTime_ = ReadInt(SettingNamed("Options", "lockouttime"));
    lockTime_->SetValue(storedLockTime_);
    storedWipeCount_ = ReadInt(SettingNamed("Options", "wipecount"));
    wipeCount_->SetValue(storedWipeCount_);
}

void CPropertyOptionSecurity1::Apply() {
    WriteInt(SettingNamed("Options", "clearcbwhenexit"), checks_[0]->GetValue());
    WriteInt(SettingNamed("Options", "clearcbwhenninimize"), checks_[1]->GetValue());
    WriteInt(SettingNamed("Options", "lockwhenminimize"), checks_[2]->GetValue());
    WriteInt(SettingNamed("Options", "automaticlockout"), checks_[3]->GetValue());
    WriteSpin(SettingNamed("Options", "lockouttime"), lockTime_, storedLockTime_);
    WriteSpin(SettingNamed("Options", "wipecount"), wipeCount_, storedWipeCount_);
}

// --- User Management ---------------------------------------------------------------------------

CPropertyOptionUserManagement::CPropertyOptionUserManagement(wxWindow* parent,
                                                             const SessionValues& session)
    : COptionPage(parent, IDD, "User Management"), session_(session) {
    folderper_ = new wxCheckBox(this, IDC_FOLDER_PERMISSION,
                                "Disable opening new folder for all users except author");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(folderper_, Item());
    SetSizer(top);
    if (session.databasePath.empty()) {
        folderper_->Disable();
        return;
    }
    read_ = GetDBParamInt("folderper", session.databasePath, session.masterKey) > 0;
    folderper_->SetValue(read_);
}

void CPropertyOptionUserManagement::Apply() {
    const SessionValues& session = session_;
    if (session.databasePath.empty() || !folderper_->IsEnabled()) return;
    SetDBParam("folderper", std::to_string(folderper_->GetValue() ? 1 : 0), session.databasePath,
               session.masterKey);
}

}  // namespace vc
