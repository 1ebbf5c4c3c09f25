#include "host/main_window/main_wnd.h"

#include "core/storage/field_ids.h"
#include "session_client/shared_session.h"

#include "host/main_window/folder_tree.h"
#include "host/main_window/record_preview.h"

#include "core/settings/settings_file.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/session/open_database.h"
#include "core/dialogs/session/open_db.h"
#include "core/storage/database_error.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/dialogs/tools/secret_clipboard.h"
#include "host/desktop/desktop_lock.h"
#include "host/desktop/global_hotkey.h"
#include "host/desktop/tray_icon.h"
#include "host/main_window/open_address.h"
#include "platform/os/canonical_path.h"
#include "platform/os/secret_string.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <unordered_map>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

namespace host {

namespace {

using platform::Wx;

// The UTF-8 text in lower case as wxString::Lower makes it; ASCII texts without a detour
// through wxString.
std::string LowerCase(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
        std::string lower = text;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    return platform::LowerUtf8(text);
}

// What the copy commands take from a record: its fixed field when that holds a value, else
// its first web field of the type (a web form's own inputs), else its second fixed field.
struct CopiedField {
    int field;
    const char* webType;  // nullptr: no web field stands in
    int fallbackField;    // 0: none
    const char* what;     // for the status bar
};
const CopiedField kCopied[] = {
    {vc::kFieldLogin, "text", 0, "User name"},
    {vc::kFieldPassword, "password", 0, "Password"},
    {vc::kFieldUrl, nullptr, vc::kFieldWebFormAddress, "Address"},
};

std::string ReadCopiedValue(const vc::SessionValues& session, int objectId,
                            const CopiedField& copied) {
    std::string value =
        vc::GetObjectFieldValue(objectId, copied.field, session.databasePath, session.masterKey);
    if (!value.empty()) return value;
    if (copied.fallbackField != 0)
        return vc::GetObjectFieldValue(objectId, copied.fallbackField, session.databasePath,
                                       session.masterKey);
    if (copied.webType == nullptr) return "";
    try {
        vc::CppSQLite3DB db;
        db.Open(session.databasePath);
        const std::optional<int> field = vc::FirstWebFieldOfType(db, objectId, copied.webType);
        if (!field) return "";
        return vc::GetObjectFieldValue(objectId, *field, session.databasePath, session.masterKey);
    } catch (const vc::CppSQLite3Exception&) {
        return "";
    }
}

}  // namespace

// Notes the time of the last keyboard or mouse input anywhere in the program.
class CMainWnd::ActivityFilter : public wxEventFilter {
public:
    ActivityFilter() { wxEvtHandler::AddFilter(this); }
    ~ActivityFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
            type == wxEVT_MOTION || type == wxEVT_MOUSEWHEEL)
            last_ = platform::ProgramNow();
        return Event_Skip;
    }

    std::chrono::seconds Idle() const {
        return std::chrono::duration_cast<std::chrono::seconds>(platform::ProgramNow() - last_);
    }
    void Reset() { last_ = platform::ProgramNow(); }

private:
    platform::ProgramClock::time_point last_ = platform::ProgramNow();
};

CMainWnd::CMainWnd(const std::string& path, const std::string& key, int32_t userId,
                   const vc::Rights& rights)
    : wxFrame(nullptr, wxID_ANY, "VaultCore - " + wxFileName(Wx(path)).GetFullName(),
              wxDefaultPosition, wxSize(860, 560)),
      path_(path) {
    BuildMenus();
    CreateStatusBar();

    auto* root = new wxPanel(this);
    auto* rootSizer = new wxBoxSizer(wxVERTICAL);

    listPanel_ = new wxPanel(root);
    auto* splitter = new wxSplitterWindow(listPanel_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_LIVE_UPDATE | wxSP_3D);
    icons_ = vc::TreeIconList(this);
    folders_ = new CFolderTree(
        splitter, icons_.get(),
        [this](const std::vector<int>& records, int folder) { MoveRecordsTo(records, folder); });
    auto* right = new wxPanel(splitter);
    search_ = new wxTextCtrl(right, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "search");
    search_->SetHint("Search");
    records_ = new CRecordList(right, session_, icons_.get());
    auto* rightSizer = new wxBoxSizer(wxVERTICAL);
    rightSizer->Add(search_, wxSizerFlags().Expand().Border(wxBOTTOM, 4));
    rightSizer->Add(records_, wxSizerFlags(1).Expand());
    preview_ = new CRecordPreview(right, session_);
    rightSizer->Add(preview_, wxSizerFlags().Expand().Border(wxTOP, 4));
    right->SetSizer(rightSizer);
    splitter->SplitVertically(folders_, right, 220);
    splitter->SetMinimumPaneSize(120);
    auto* listSizer = new wxBoxSizer(wxVERTICAL);
    listSizer->Add(splitter, wxSizerFlags(1).Expand().Border(wxALL, 4));
    listPanel_->SetSizer(listSizer);

    lockPanel_ = new wxPanel(root);
    auto* lockSizer = new wxBoxSizer(wxVERTICAL);
    lockSizer->AddStretchSpacer();
    lockSizer->Add(new wxStaticText(lockPanel_, wxID_ANY, "The database is locked."),
                   wxSizerFlags().Center().Border());
    auto* logon = new wxButton(lockPanel_, ID_LOGON, "&Log On...", wxDefaultPosition, wxDefaultSize,
                               0, wxDefaultValidator, "logon");
    lockSizer->Add(logon, wxSizerFlags().Center().Border());
    lockSizer->AddStretchSpacer();
    lockPanel_->SetSizer(lockSizer);

    rootSizer->Add(listPanel_, wxSizerFlags(1).Expand());
    rootSizer->Add(lockPanel_, wxSizerFlags(1).Expand());
    root->SetSizer(rootSizer);

    folders_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) {
        if (loadingFolders_) return;
        if (!search_->IsEmpty()) search_->ChangeValue("");
        FillList();
    });
    search_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { FillList(); });
    // Escape empties the search; Down or Enter moves to the first record found.
    search_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE && !search_->IsEmpty()) {
            search_->ChangeValue("");
            FillList();
        } else if ((key == WXK_DOWN || key == WXK_RETURN) && records_->GetItemCount() > 0) {
            records_->SetFocus();
            records_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        } else {
            event.Skip();
        }
    });
    records_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OpenRecord(); });
    // The preview follows the selection (after the list has updated it).
    for (const auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED})
        records_->Bind(type, [this](wxListEvent& event) {
            event.Skip();
            CallAfter([this] { preview_->ShowRecord(rows_, SelectedRow()); });
        });
    BindFolderEvents();
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        std::unique_ptr<wxImageList> icons = vc::TreeIconList(this);
        folders_->SetImageList(icons.get());
        records_->SetImageList(icons.get(), wxIMAGE_LIST_SMALL);
        icons_ = std::move(icons);
    });
    logon->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Unlock(); });
    // "VaultCore lock" ends the session for every program that uses it: this window too.
    sessionWatch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (locked_) return;
        if (held_ && !held_->AllStillNamed()) return Lock();
        const int idle = vc::ReadSettingInt(vc::SettingNamed("Options", "automaticlockout")) != 0
                             ? vc::ReadSettingInt(vc::SettingNamed("Options", "lockouttime"))
                             : 0;
        if (idle > 0 && activity_->Idle() >= std::chrono::seconds(idle))
            Lock(formband::SessionEnd::Idle);
    });
    activity_ = std::make_unique<ActivityFilter>();
    sessionWatch_.Start(500);
    clipboardStatus_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (platform::ProgramNow() < clipboardClearedAt_) return;
        clipboardStatus_.Stop();
        if (GetStatusBar()->GetStatusText() == copiedStatus_) SetStatusText(clearedStatus_);
    });

    LogOnDone(key, userId, rights);
    SetUpDesktop();
    platform::FitOnScreen(this);
}

CMainWnd::~CMainWnd() {
    // A locked window holds nothing; the session may be another window's by now.
    if (!locked_) WipeSession(formband::SessionEnd::ProgramEnded);
    // The controls outlive this window's members: they let go of the icons first.
    folders_->SetImageList(nullptr);
    records_->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    if (vc::ReadSettingInt(vc::SettingNamed("Options", "clearcbwhenexit")) != 0)
        vc::ClearSecretFromClipboard();
}

void CMainWnd::BuildMenus() {
    auto* file = new wxMenu;
    AddUserCommands(file);
    file->Append(ID_LOCK, "&Lock\tCtrl+L");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tCtrl+Q");
    auto* record = new wxMenu;
    record->Append(ID_OPEN_RECORD, "&Open...\tCtrl+O");
    SetUpBackupsAndTyping(file);
    AddDatabaseCommands(file);
    AddTransferCommands(file);
    AddBrowserItems(record);
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    BuildEditMenu(bar);
    bar->Append(record, "&Record");
    BuildFolderMenu(bar, record);
    BuildToolsMenu(bar);
    BuildHelpMenu(bar);
    SetMenuBar(bar);
    BuildToolBar();

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Lock(); }, ID_LOCK);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenRecord(); }, ID_OPEN_RECORD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopyField(0); }, ID_COPY_USER);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopyField(1); }, ID_COPY_PASSWORD);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopyField(2); }, ID_COPY_ADDRESS);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_); }, ID_LOCK);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(SelectedRow() != nullptr); },
        ID_COPY_USER, ID_COPY_ADDRESS);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(SelectedRow() != nullptr); },
        ID_OPEN_RECORD);
    AddRecordCommands(record);
}

void CMainWnd::LogOnDone(const std::string& key, int32_t userId, const vc::Rights& rights) {
    vc::SessionValues& session = session_;
    session.databasePath = path_;
    session.masterKey = key;
    session.userId = userId;
    session.rights = rights;
    session.settingsPath = vc::SettingsFilePath();
    session.logSettings = vc::LoadLogSettings(path_, key);
    locked_ = false;
    if (activity_) activity_->Reset();

    // The toolbar compares paths as they are: publish the one spelling of this file.
    const std::string canonical = platform::CanonicalPath(path_);
    if (key.size() < platform::kSharedTextSize && canonical.size() < platform::kSharedTextSize &&
        !platform::LiveHostSessionExists()) {
        held_ = std::make_unique<platform::HostSessionHolder>(
            platform::HostSessionTexts{canonical, std::to_string(userId), key});
        if (!held_->Held()) held_.reset();
    }
    SetStatusText(held_ ? "Logged on; the browser toolbar uses this logon."
                        : "Logged on; another program holds the session for the toolbar.");

    records_->LoadLayout();
    LoadRows();
    LoadFolders();
    ShowLocked(false);
    FillList();
    CallAfter(&CMainWnd::OfferFreshBackup);
    if (vc::TakeInitialPasswordNotice()) CallAfter(&CMainWnd::AskForOwnPassword);
}

void CMainWnd::LoadFolders() {
    const int selected = folders_->SelectedFolder();
    std::optional<std::vector<FolderRow>> folders =
        vc::ReportingDbErrors(vc::kErrorNoPrefix, " in function CMainWnd::LoadFolders",
                              std::optional<std::vector<FolderRow>>(),
                              [&] { return std::optional(ReadFolders(path_, session_.userId)); });
    if (!folders) return;
    // Each folder with the number of records it holds itself.
    std::map<int, int> counts;
    for (const Row& row : rows_) ++counts[rows_.FolderId(row)];
    loadingFolders_ = true;
    folders_->ShowFolders(std::move(*folders), counts, selected);
    loadingFolders_ = false;
}

void CMainWnd::LoadRows() {
    const Row* selected = SelectedRow();
    keepSelected_ = selected ? selected->objectId : 0;
    records_->Clear();
    rows_.Clear();
    // The records in the order of their ids, found by id through `at`; their texts gathered
    // per record, then packed into the rows and overwritten.
    std::vector<Row> read;
    std::vector<RecordRows::Looks> looks;
    std::vector<RecordRows::Texts> texts;
    std::unordered_map<int, size_t> at;
    std::map<int, std::string> templateNames;
    const auto load = [&](vc::DbOperation& op) {
        vc::CppSQLite3DB& db = op.db;
        vc::VisitRecordLooks(db, [&](const vc::RecordLook& stored) {
            at[stored.objectId] = read.size();
            Row& row = read.emplace_back();
            row.objectId = stored.objectId;
            RecordRows::Looks& look = looks.emplace_back();
            look.folderId = stored.folderId;
            look.icon = stored.icon;
            look.color = stored.color;
            look.fontColor = stored.fontColor;
        });
        texts.resize(read.size());
        std::vector<bool> modifiedSet(read.size(), false);
        vc::VisitFieldValues(
            db,
            {vc::kFieldName, vc::kFieldTemplateId, vc::kFieldCreated, vc::kFieldModified,
             vc::kFieldLogin, vc::kFieldUrl, vc::kFieldWebFormAddress},
            [&](const vc::RecordFieldRow& stored) {
                const auto found = at.find(stored.objectId);
                if (found == at.end()) return;
                RecordRows::Looks* const row = &looks[found->second];
                RecordRows::Texts& text = texts[found->second];
                std::string value = op.For(stored.isEncrypted).DecryptString(stored.stored);
                switch (stored.fieldId) {
                    case vc::kFieldName:
                        text.name.swap(value);
                        break;
                    case vc::kFieldTemplateId:
                        row->templateId = std::atoi(value.c_str());
                        break;
                    case vc::kFieldLogin:
                        text.userName.swap(value);
                        break;
                    case vc::kFieldUrl:
                        // The address field shows; a web form's address is searched beside it.
                        if (!text.address.empty()) text.otherAddress.swap(text.address);
                        text.address.swap(value);
                        break;
                    case vc::kFieldWebFormAddress:
                        if (text.address.empty())
                            text.address.swap(value);
                        else
                            text.otherAddress.swap(value);
                        break;
                    case vc::kFieldCreated:
                        // A record never changed since it was made shows when it was made.
                        if (!modifiedSet[found->second]) row->modified = StoredTimeSeconds(value);
                        break;
                    default:
                        if (!value.empty()) {
                            row->modified = StoredTimeSeconds(value);
                            modifiedSet[found->second] = true;
                        }
                        break;
                }
                platform::WipeString(value);
            });
        for (auto& [id, name] : vc::ListTemplateNames(db)) templateNames[id] = std::move(name);
    };
    vc::RunOnDatabase(path_, session_.masterKey, vc::kErrorNoPrefix,
                      " in function CMainWnd::LoadRows", load);
    // Kept in the order of their names, which is how the list shows them first.
    std::vector<std::string> lowerNames(read.size());
    std::vector<uint32_t> order(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        order[i] = static_cast<uint32_t>(i);
        lowerNames[i] = LowerCase(texts[i].name);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return lowerNames[a] < lowerNames[b]; });
    for (std::string& name : lowerNames) platform::WipeString(name);
    rows_.Reserve(read.size());
    for (const uint32_t i : order) {
        rows_.Add(read[i], texts[i], looks[i]);
        platform::WipeString(texts[i].name);
        platform::WipeString(texts[i].userName);
        platform::WipeString(texts[i].address);
        platform::WipeString(texts[i].otherAddress);
    }
    rows_.Trim();
    rows_.SetTemplateNames(std::move(templateNames));
}

void CMainWnd::FillList() {
    if (locked_) {
        records_->Clear();
        preview_->ShowRecord(rows_, nullptr);
        return;
    }
    // Both sides in lower-case UTF-8: a byte search finds what a search of the characters finds.
    const std::string typed = LowerCase(search_->GetValue().utf8_string());
    const int folder = folders_->SelectedFolder();
    std::vector<uint32_t> shown;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const int in = rows_.FolderId(row);
        // The search leaves out the Trash unless it is the folder looked at.
        const bool listed = typed.empty() ? in == folder
                                          : (in != kTrashFolder || folder == kTrashFolder) &&
                                                rows_.Matches(row, typed);
        if (listed) shown.push_back(static_cast<uint32_t>(i));
    }
    records_->ShowRows(&rows_, std::move(shown));
    preview_->ShowRecord(rows_, nullptr);
    if (keepSelected_ != 0) records_->SelectRecord(keepSelected_);
    keepSelected_ = 0;
}

const CMainWnd::Row* CMainWnd::SelectedRow() const {
    if (locked_) return nullptr;
    const auto selected = records_->SelectedRows();
    return selected.empty() ? nullptr : selected.front();
}

void CMainWnd::OpenRecord() {
    const Row* row = SelectedRow();
    if (row != nullptr)
        EditRecord(row->objectId, rows_.TemplateId(*row), rows_.FolderId(*row), false);
}

void CMainWnd::CopyField(int which) {
    const Row* row = SelectedRow();
    if (row == nullptr) return;
    const CopiedField& copied = kCopied[which];
    const platform::SecretString value = ReadCopiedValue(session_, row->objectId, copied);
    if (value.empty()) {
        SetStatusText(wxString::Format("The record has no %s.", wxString(copied.what).Lower()));
        return;
    }
    const int seconds = vc::ReadSettingInt(vc::SettingNamed("PwdGen", "clearclipboard"));
    const bool copiedNow = vc::CopySecretToClipboard(Wx(value.str()), seconds);
    if (!copiedNow)
        SetStatusText("The clipboard could not be opened.");
    else if (seconds > 0) {
        SetStatusText(
            wxString::Format("%s copied; the clipboard is cleared in %d s.", copied.what, seconds));
        // The status says so once the time is up, unless it has said something else since.
        copiedStatus_ = GetStatusBar()->GetStatusText();
        clearedStatus_ =
            "The copied " + wxString(copied.what).Lower() + " is no longer on the clipboard.";
        clipboardClearedAt_ =
            platform::ProgramNow() + std::chrono::milliseconds(seconds * 1000 + 100);
        clipboardStatus_.Start(100);
    } else
        SetStatusText(wxString::Format("%s copied.", copied.what));
}

void CMainWnd::WipeSession(formband::SessionEnd why) {
    if (records_) records_->Clear();
    rows_.Clear();
    // Lock means locked everywhere: the browsers and the extension log on again too. The
    // shared session ends first, so that no browser takes the objects' going for the program's
    // end.
    formband::EndEverySession(why);
    held_.reset();
    platform::WipeString(session_.masterKey);
    locked_ = true;
}

void CMainWnd::Lock(formband::SessionEnd why) {
    WipeSession(why);
    search_->ChangeValue("");
    FillList();
    folders_->Clear();
    ShowLocked(true);
    SetStatusText("Locked.");
}

bool CMainWnd::Unlock() {
    std::string key;
    int32_t userId = session_.userId;
    int32_t loggedOn = 0;
    vc::Rights rights{};
    try {
        vc::OpenDatabase(session_, path_, key, userId, loggedOn, false, rights, vc::RunLogOnDialog,
                         vc::ShowStorageError);
    } catch (...) {
        loggedOn = 0;
    }
    if (loggedOn != 1) return false;
    LogOnDone(key, userId, rights);
    platform::WipeString(key);
    return true;
}

void CMainWnd::ShowLocked(bool locked) {
    listPanel_->Show(!locked);
    lockPanel_->Show(locked);
    listPanel_->GetParent()->Layout();
}

}  // namespace host
