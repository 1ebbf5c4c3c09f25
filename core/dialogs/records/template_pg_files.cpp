#include "core/dialogs/records/template_pg_files.h"

#include "core/settings/ini.h"
#include "core/records/attachment_store.h"
#include "core/dialogs/records/files_list_ctrl.h"
#include "core/res/strings.h"
#include "core/storage/attachments.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/progress_wnd.h"
#include "core/tools/wipe_texts.h"
#include "platform/win/message_box.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <stdexcept>

namespace vc {
namespace {

constexpr char kFolderSection[] = "Options";
constexpr char kFolderKey[] = "getfilepath";
constexpr int kProgressRange = 10000;

bool CanEdit(const SessionValues& session) {
    if (session.rights[kRightEdit] != 0) return true;
    platform::ShowMessageBox(LoadString(IDS_NO_PRIVILEGES), "",
                             platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// A progress window for one put or get, ended with the object.
class Progress {
public:
    Progress(wxWindow* parent, int message)
        : window_(new CProgressWnd(parent, kWipeProgressTitle)) {
        window_->SetRange(0, kProgressRange);
        window_->SetText(LoadString(message));
    }
    ~Progress() { window_->Destroy(); }
    // Moves the bar and lets the window see its Cancel button; false once cancelled.
    bool operator()(double done) {
        const int pos = static_cast<int>(done * kProgressRange);
        if (pos != window_->GetPos()) window_->SetPos(pos);
        return window_->PeekAndPump();
    }

private:
    CProgressWnd* window_;
};

// Files dropped on the list are put one after the other.
class DropTarget : public wxFileDropTarget {
public:
    DropTarget(CTemplatePgFiles* page, const SessionValues& session)
        : page_(page), session_(session) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) override {
        if (session_.rights[kRightEdit] == 0) return false;
        for (const wxString& path : paths)
            if (!wxDirExists(path)) page_->PutFile(path.utf8_string());
        return true;
    }

private:
    CTemplatePgFiles* page_;
    const SessionValues& session_;
};

}  // namespace

CTemplatePgFiles::CTemplatePgFiles(wxWindow* parent, const SessionValues& session, int objectId)
    : CTemplatePage(parent, session, IDD, objectId, LoadString(IDS_FILES_TAB)) {
    list_ = new CFilesListCtrl(this, session_);
    put_ = new wxButton(this, IDC_PUT, "&Put File...");
    auto* get = new wxButton(this, IDC_GET, "&Get File...");
    delete_ = new wxButton(this, IDC_DELETE, "&Delete");
    auto* open = new wxButton(this, IDC_OPEN, "&Open");
    open->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOpen(); });
    put_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPut(); });
    get->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGet(); });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOpen(); });
    list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) {
        if (list_->Selected() == nullptr) return;
        const auto menu = CreateListMenu();
        PopupMenu(menu.get());
    });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnPut(); }, ID_PUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnGet(); }, ID_GET);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnDelete(); }, ID_DELETE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnOpen(); }, ID_OPEN);
    list_->SetDropTarget(new DropTarget(this, session_));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {open, put_, get, delete_})
        buttons->Add(button, wxSizerFlags().Border(wxRIGHT, FromDIP(6)));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(list_, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(8)));
    top->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    SetSizer(top);
}

CTemplatePgFiles::~CTemplatePgFiles() = default;

void CTemplatePgFiles::SetReadOnly() {
    put_->Disable();
    delete_->Disable();
}

bool CTemplatePgFiles::SaveObject(bool, bool& wrote) {
    wrote = false;  // every change was written when it was made
    return true;
}

void CTemplatePgFiles::SetControlsTextAndLoadObject() {
    const SessionValues& session = session_;
    if (session.databasePath.empty()) return;
    list_->LoadLayout();
    std::vector<CRecordListCtrl::Row> rows;
    RunOnDatabase(
        session.databasePath, session.masterKey, kErrorNoPrefix,
        "CTemplatePgFiles::FillFilesListCtrl", [&](DbOperation& op) {
            for (const AttachedFileRow& file : ListAttachedFiles(op.db, objectId_))
                rows.push_back(
                    {static_cast<int>(file.fileId),
                     {op.Master().DecryptString(file.name), op.Master().DecryptString(file.size),
                      FormatStoredTime(op.Master().DecryptString(file.time), true)}});
        });
    list_->SetRows(std::move(rows));
    list_->WidenToTexts();
}

std::unique_ptr<wxMenu> CTemplatePgFiles::CreateListMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_OPEN, "Open");
    menu->Append(ID_PUT, "Put File...");
    menu->Append(ID_GET, "Get File...");
    menu->Append(ID_DELETE, "Delete");
    return menu;
}

bool CTemplatePgFiles::PutFile(const std::string& path) {
    if (!CanEdit(session_)) return false;
    StoredAttachment stored;
    try {
        Progress progress(wxGetTopLevelParent(this), IDS_PUT_FILE_PROGRESS);
        if (!PutAttachment(session_, objectId_, path, std::ref(progress), &stored)) return false;
    } catch (const CppSQLite3Exception& e) {
        ShowDatabaseError(kErrorNoPrefix, e, " in function CTemplatePgFiles::PutFile()");
        return false;
    } catch (const std::exception& e) {
        platform::ShowMessageBox(e.what(), "", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    list_->AddRow(
        {stored.fileId, {stored.name, stored.sizeText, FormatStoredTime(stored.storedTime, true)}});
    list_->WidenToTexts();
    return true;
}

std::string CTemplatePgFiles::GetFile(int64_t fileId, const std::string& folder) {
    try {
        Progress progress(wxGetTopLevelParent(this), IDS_GET_FILE_PROGRESS);
        return GetAttachment(
            session_, fileId, folder,
            [](const std::string& name) {
                return platform::ShowMessageBox(FormatString(IDS_REPLACE_FILE, name), "",
                                                platform::MB_YESNO | platform::MB_ICONWARNING) ==
                       platform::IDYES;
            },
            std::ref(progress));
    } catch (const CppSQLite3Exception& e) {
        ShowDatabaseError(kErrorNoPrefix, e, " in function CTemplatePgFiles::GetFile()");
    } catch (const std::exception& e) {
        platform::ShowMessageBox(e.what(), "", platform::MB_OK | platform::MB_ICONERROR);
    }
    return "";
}

std::string CTemplatePgFiles::OpenFile(int64_t fileId) {
    std::unique_ptr<PrivateTempFolder> folder;
    try {
        folder = std::make_unique<PrivateTempFolder>();
    } catch (const std::exception& e) {
        platform::ShowMessageBox(e.what(), "", platform::MB_OK | platform::MB_ICONERROR);
        return "";
    }
    const std::string path = GetFile(fileId, folder->Path());
    if (path.empty()) return "";
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    // The program is looked up on the PATH (a failed start of a process that runs on its own
    // goes unnoticed) and gets the path as its one argument, never through a shell.
    wxPathList searchPath;
    searchPath.AddEnvList("PATH");
    const wxString program = searchPath.FindAbsoluteValidPath("xdg-open");
    const wxString file = wxString::FromUTF8(path);
    const wchar_t* argv[] = {program.wc_str(), file.wc_str(), nullptr};
    if (program.empty() || wxExecute(argv, wxEXEC_ASYNC) <= 0) {
        platform::ShowMessageBox("No program could be started to open \"" +
                                     wxFileName(file).GetFullName().utf8_string() +
                                     "\". Use Get File to save it into a folder instead.",
                                 "", platform::MB_OK | platform::MB_ICONERROR);
        return "";
    }
    opened_.push_back(std::move(folder));
    return path;
}

void CTemplatePgFiles::OnOpen() {
    if (const CRecordListCtrl::Row* row = list_->Selected()) OpenFile(row->id);
}

void CTemplatePgFiles::OnPut() {
    if (!CanEdit(session_)) return;
    wxFileDialog dialog(this, wxFileSelectorPromptStr, "", "", "All Files (*.*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) PutFile(dialog.GetPath().utf8_string());
}

void CTemplatePgFiles::OnGet() {
    const CRecordListCtrl::Row* row = list_->Selected();
    if (row == nullptr) return;
    const int64_t fileId = row->id;
    const std::string settings = session_.settingsPath;
    std::string start;
    if (!settings.empty()) start = CIni(settings).GetString(kFolderKey, "", kFolderSection);
    wxDirDialog dialog(this, wxString::FromUTF8(LoadString(IDS_SELECT_DIRECTORY)),
                       wxString::FromUTF8(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // The folder is remembered once a file was written there; a cancelled choice keeps the old.
    const bool chosen = dialog.ShowModal() == wxID_OK;
    const std::string folder = chosen ? dialog.GetPath().utf8_string() : start;
    if (chosen && GetFile(fileId, folder).empty()) return;
    if (!settings.empty()) CIni(settings).WriteString(kFolderKey, folder, kFolderSection);
}

void CTemplatePgFiles::OnDelete() {
    if (!CanEdit(session_)) return;
    const CRecordListCtrl::Row* row = list_->Selected();
    if (row == nullptr) return;
    if (platform::ShowMessageBox(FormatString(IDS_DELETE_FILE, row->texts[0]), "",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    const bool deleted = RunOnDatabase(session_.databasePath, "", kErrorNoPrefix,
                                       " in function CTemplatePgFiles::OnBnClickedPwdTmplp3Btn2()",
                                       false, [&](DbOperation& op) {
                                           DeleteAttachedFile(op.db, static_cast<int64_t>(row->id));
                                           return true;
                                       });
    if (deleted) list_->RemoveSelected();
}

}  // namespace vc
