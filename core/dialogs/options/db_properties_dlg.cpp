/*
 * Shows a database's properties on three tabs and writes back what was changed. The pages read
 * their values when they are built, and the Summary and Event Log pages remember what they showed,
 * so that OnOK, which hands both the same open database, stores just the differences. Clear Log
 * and Compact Now act at once, so Cancel does not undo them. The exported function at the end
 * prepares the session, runs the dialog modally and reports how it was closed.
 */
#include "core/dialogs/options/db_properties_dlg.h"

#include "core/dialogs/options/theme.h"
#include "core/res/strings.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/compact.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/params.h"
#include "core/storage/user_keys.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "exports/vault_core.h"
#include "platform/ui/dialog_parent.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_init.h"
#include "platform/ui/wx_text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <sqlite3.h>

#include <filesystem>

namespace vc {
namespace {

// One of the indexes with a picture of its own: a blue database.
constexpr int kDatabaseIcon = 162;
// How long Compact Now waits for another program to finish with the file.
constexpr int kCompactWaitMs = 2000;

using platform::Wx;

std::string SizeText(const std::string& dbPath) {
    std::error_code error;
    // With an error_code, file_size reports a failure instead of throwing, and the size is then
    // left blank.
    const auto bytes = std::filesystem::file_size(dbPath, error);
    if (error) return "";
    // 0.0009765625 is 1 / 1024, so 2048 bytes are also given as 2.
    return wxString::Format(Wx(LoadString(IDS_FILE_SIZE_DETAIL)), static_cast<int>(bytes),
                            bytes * 0.0009765625)
        .utf8_string();
}

// A switch as its check box shows it: only 0 is off (a missing parameter, -1, is on).
bool SwitchOn(int value) {
    return value != 0;
}

wxTextCtrl* ReadOnlyText(wxWindow* parent, int id = wxID_ANY) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize,
                          wxTE_READONLY | wxBORDER_NONE);
}

// A read-only text of up to `lines` lines, wrapped at the width it is given.
wxTextCtrl* WrappedReadOnlyText(wxWindow* parent, int id, int lines) {
    auto* text = new wxTextCtrl(
        parent, id, "", wxDefaultPosition, wxDefaultSize,
        wxTE_READONLY | wxTE_MULTILINE | wxTE_WORDWRAP | wxTE_NO_VSCROLL | wxBORDER_NONE);
    // With no scroll bar, the room for the lines has to come from the minimum height; -1 leaves
    // the width to the sizer.
    text->SetMinSize(wxSize(-1, lines * text->GetCharHeight() + 4));
    return text;
}

}  // namespace

// --- General -----------------------------------------------------------------------------------

CDBPropertiesPageGeneralDlg::CDBPropertiesPageGeneralDlg(wxWindow* parent,
                                                         const std::string& dbPath)
    : wxPanel(parent, IDD), dbPath_(dbPath) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(new wxStaticBitmap(this, wxID_ANY, TreeIconBundle(kDatabaseIcon)),
                 wxSizerFlags().CentreVertical().Border(wxRIGHT, 8));
    title_ = new wxTextCtrl(this, IDC_TITLE, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    heading->Add(title_, wxSizerFlags(1).CentreVertical());
    top->Add(heading, wxSizerFlags().Expand().Border(wxALL, 10));

    auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
    grid->AddGrowableCol(1);
    // The labels, facts_ and the values in ReadFacts share one order: position 1 is the size and
    // position 4 the protection, which the code below picks out by number. A new fact has to go
    // into all three at the same place.
    const char* labels[] = {"Filename:",   "Size:",       "Created:", "Encryption:",
                            "Protection:", "DB Version:", "Folders:", "Objects:"};
    for (size_t i = 0; i < facts_.size(); ++i) {
        // The protection names the users still to move: it may take a few lines.
        const bool protection = i == 4;
        grid->Add(new wxStaticText(this, wxID_ANY, labels[i]),
                  protection ? wxSizerFlags() : wxSizerFlags().CentreVertical());
        facts_[i] = protection ? WrappedReadOnlyText(this, IDC_PROTECTION, 3)
                               : ReadOnlyText(this, i == 1 ? int(IDC_SIZE) : int(wxID_ANY));
        grid->Add(facts_[i], wxSizerFlags().Expand());
    }
    top->Add(grid, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizer(top);
    // A text of several lines is painted as an edit box would be; it looks like its neighbours.
    facts_[4]->SetBackgroundColour(facts_[0]->GetBackgroundColour());
    ReadFacts();
}

// Runs from the constructor and again after Compact Now, when the size on disk may have changed.
// ChangeValue sets a text without sending the event that typing would send.
void CDBPropertiesPageGeneralDlg::ReadFacts() {
    title_->ChangeValue(Wx(GetDBParamString("title", dbPath_, "")));
    const std::string values[] = {
        dbPath_,
        SizeText(dbPath_),
        GetDBParamString("created", dbPath_, ""),
        GetDBParamString("ciphername", dbPath_, ""),
        RunOnDatabase(dbPath_, "", kErrorNoPrefix, " in function DescribeProtection", std::string(),
                      [](DbOperation& op) { return DescribeProtection(op.db); }),
        GetDBParamString("dbversion", dbPath_, ""),
        std::to_string(WhatFolders(dbPath_)),
        std::to_string(WhatObjects(dbPath_)),
    };
    for (size_t i = 0; i < facts_.size(); ++i) facts_[i]->ChangeValue(Wx(values[i]));
}

// --- Summary -----------------------------------------------------------------------------------

CDBPropertiesPageSummaryDlg::CDBPropertiesPageSummaryDlg(wxWindow* parent,
                                                         const std::string& dbPath, bool readOnly)
    : wxPanel(parent, IDD) {
    const char* labels[] = {
        "&Title:", "&Subject:", "&Author:", "&Company:", "&Manager:", "Cat&egory:", "Comme&nts:"};
    auto* grid = new wxFlexGridSizer(2, wxSize(10, 6));
    grid->AddGrowableCol(1);
    // The comments, being the last row, take the height left over.
    grid->AddGrowableRow(fields_.size() - 1);
    for (size_t i = 0; i < fields_.size(); ++i) {
        // read_ keeps the text as loaded, for Save to compare with. Position i names both the
        // stored parameter and the field's label, so kParams and labels must stay in step.
        read_[i] = GetDBParamString(kParams[i], dbPath, "");
        const bool comments = i + 1 == fields_.size();
        long style = comments ? wxTE_MULTILINE : 0;
        if (readOnly) style |= wxTE_READONLY;
        fields_[i] = new wxTextCtrl(this, kFirstField + static_cast<int>(i), Wx(read_[i]),
                                    wxDefaultPosition, wxDefaultSize, style);
        if (comments) fields_[i]->SetMinSize(wxSize(-1, 70));
        grid->Add(new wxStaticText(this, wxID_ANY, labels[i]),
                  comments ? wxSizerFlags() : wxSizerFlags().CentreVertical());
        grid->Add(fields_[i], wxSizerFlags().Expand());
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, wxSizerFlags(1).Expand().Border(wxALL, 10));
    SetSizer(top);
}

// Compares with the text loaded at opening, so a field edited and then changed back is not
// written. Writing every field would also overwrite what another program stored meanwhile in the
// untouched ones.
void CDBPropertiesPageSummaryDlg::Save(CppSQLite3DB& db) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        const std::string text = fields_[i]->GetValue().utf8_string();
        if (text == read_[i]) continue;
        // Summary texts are readable without a logon: the built-in key.
        WriteStoredParam(db, kParams[i], EncryptPlain(text));
    }
}

// --- Event Log ---------------------------------------------------------------------------------

CDBPropertiesPageLogDlg::CDBPropertiesPageLogDlg(wxWindow* parent, const SessionValues& session,
                                                 const std::string& dbPath,
                                                 const std::string& masterKey, bool readOnly)
    : wxPanel(parent, IDD), session_(session), dbPath_(dbPath), masterKey_(masterKey) {
    const int log = GetDBParamInt("log", dbPath, masterKey);
    const int days = GetDBParamInt("logday", dbPath, masterKey);
    enabled_ = new wxCheckBox(this, IDC_ENABLED, "&Enabled");
    enabled_->SetValue(SwitchOn(log));
    // A missing value, -1, lies below the control's range and is shown as 0.
    days_ = new wxSpinCtrl(this, IDC_DAYS, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                           1000, days < 0 ? 0 : days);
    // shown_ is taken from the controls, not from the stored values: a missing switch, -1, appears
    // ticked and is remembered as 1, so Save sees no change and writes nothing for it. Slots 0 and
    // 1 are the main switch and the days, and event switch i goes to slot 2 + i.
    shown_[0] = enabled_->GetValue();
    shown_[1] = days_->GetValue();

    auto* daysRow = new wxBoxSizer(wxHORIZONTAL);
    daysRow->Add(new wxStaticText(this, wxID_ANY, "Overwrite events older than"),
                 wxSizerFlags().CentreVertical().Border(wxRIGHT, 6));
    daysRow->Add(days_, wxSizerFlags().CentreVertical().Border(wxRIGHT, 6));
    daysRow->Add(new wxStaticText(this, wxID_ANY, "days"), wxSizerFlags().CentreVertical());

    auto* events = new wxStaticBoxSizer(wxVERTICAL, this, "Events");
    // Position i ties a label to kSwitchIds[i] and kSwitches[i], so the three must keep the same
    // order.
    const char* labels[] = {"&Open object", "&Delete object", "Ed&it object",  "&New object",
                            "&Logon",       "E&rror",         "&Value changes"};
    // Shown in this order: Open, Delete, Edit, New, Logon, Error, Value changes.
    for (size_t i = 0; i < switches_.size(); ++i) {
        // wx wants the check boxes to be children of the static box they are laid out in, not of
        // the panel.
        switches_[i] = new wxCheckBox(events->GetStaticBox(), kSwitchIds[i], labels[i]);
        switches_[i]->SetValue(SwitchOn(GetDBParamInt(kSwitches[i], dbPath, masterKey)));
        shown_[2 + i] = switches_[i]->GetValue();
        events->Add(switches_[i], wxSizerFlags().Border(wxALL, 3));
    }
    auto* clear = new wxButton(this, IDC_CLEAR_LOG, "&Clear Log");

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(enabled_, wxSizerFlags().Border(wxALL, 10));
    top->Add(daysRow, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    top->Add(events, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    top->Add(clear, wxSizerFlags().Right().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    SetSizer(top);

    // The controls are disabled only after they were filled, so the settings can still be read.
    if (readOnly) {
        enabled_->Disable();
        days_->Disable();
        for (wxCheckBox* box : switches_) box->Disable();
        clear->Disable();
    }
    clear->Bind(wxEVT_BUTTON, &CDBPropertiesPageLogDlg::OnClearLog, this);
}

void CDBPropertiesPageLogDlg::Save(CppSQLite3DB& db) const {
    // The same slots as shown_: two for the main switch and the days, seven for the events.
    std::array<int, 9> now{};
    now[0] = enabled_->GetValue();
    now[1] = days_->GetValue();
    for (size_t i = 0; i < switches_.size(); ++i) now[2 + i] = switches_[i]->GetValue();
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == shown_[i]) continue;
        // Slot 4, for example, is kSwitches[2], the parameter of the Edit object box.
        const std::string name = i == 0 ? "log" : i == 1 ? "logday" : kSwitches[i - 2];
        // Written with the master key that the page also read the value with, unlike the summary
        // texts.
        WriteDBParam(db, name, std::to_string(now[i]), masterKey_);
    }
}

// Takes effect as soon as the question is answered with Yes, on a connection of its own. That
// connection belongs to the try block, so it is closed before the handler reports the failure and
// logs it.
void CDBPropertiesPageLogDlg::OnClearLog(wxCommandEvent&) {
    if (platform::ShowMessageBox(LoadString(IDS_CLEAR_LOG_QUESTION), "",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    try {
        CppSQLite3DB db;
        db.Open(dbPath_);
        ClearEventLog(db);
    } catch (const CppSQLite3Exception& e) {
        ShowDatabaseError(kErrorNPrefix, e,
                          " in function CDBPropertiesPageLogDlg::OnBnClickedViewlogBtn1");
        WriteLogFileEvent(session_, dbPath_, kEventError, -1, e.Message(), -1, "", "", 0);
    }
}

// --- The dialog --------------------------------------------------------------------------------

CDBPropertiesTabManager::CDBPropertiesTabManager(wxWindow* parent, const SessionValues& session,
                                                 const std::string& dbPath,
                                                 const std::string& masterKey, bool readOnly)
    : wxNotebook(parent, IDC) {
    // The notebook is the pages' parent and destroys them; the pointers only let the dialog call
    // them.
    General = new CDBPropertiesPageGeneralDlg(this, dbPath);
    Summary = new CDBPropertiesPageSummaryDlg(this, dbPath, readOnly);
    Log = new CDBPropertiesPageLogDlg(this, session, dbPath, masterKey, readOnly);
    AddPage(General, "General");
    AddPage(Summary, "Summary");
    AddPage(Log, "Event Log");
}

CDBPropertiesDlg::CDBPropertiesDlg(wxWindow* parent, const SessionValues& session,
                                   const std::string& dbPath, const std::string& masterKey,
                                   bool readOnly)
    : wxDialog(parent, IDD, "Database Properties"),
      dbPath_(dbPath),
      masterKey_(masterKey),
      readOnly_(readOnly) {
    tabs_ = new CDBPropertiesTabManager(this, session, dbPath, masterKey, readOnly);
    auto* compact = new wxButton(this, IDC_COMPACT, "Compact &Now");
    compact->Enable(!readOnly);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(compact);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), wxSizerFlags().Border(wxRIGHT, 6));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(tabs_, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, 8));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxALL, 8));
    SetSizer(top);
    // 236 x 226 dialog units, which follow the font, and more in either direction if the contents
    // need it.
    wxSize size = ConvertDialogToPixels(wxSize(236, 226));
    size.IncTo(GetBestSize());
    SetSize(size);
    SetIcons(TreeWindowIcons(kDatabaseIcon));
    SetDefaultItem(FindWindow(wxID_OK));
    ApplyTheme(this);

    Bind(wxEVT_BUTTON, &CDBPropertiesDlg::OnOK, this, wxID_OK);
    compact->Bind(wxEVT_BUTTON, &CDBPropertiesDlg::OnCompact, this);
    CentreOnParent();
}

// Both pages write through the same op, in one RunOnDatabase call. A read-only dialog skips the
// writing and closes with the same result.
void CDBPropertiesDlg::OnOK(wxCommandEvent&) {
    if (!readOnly_) {
        RunOnDatabase(dbPath_, "", kDbErrorPrefix, " in proc. CDBPropertiesDlg::OnOK.",
                      [&](DbOperation& op) {
                          tabs_->Summary->Save(op.db);
                          tabs_->Log->Save(op.db);
                      });
    }
    EndModal(wxID_OK);
}

// Works on the file as stored: texts and switches edited but not yet confirmed with OK are not
// part of it. They stay in their controls, since only the General page is read again afterwards.
void CDBPropertiesDlg::OnCompact(wxCommandEvent&) {
    if (platform::ShowMessageBox(LoadString(IDS_COMPACT_QUESTION), "",
                                 platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return;
    std::string error;
    {
        // The block around this ends the busy cursor before an error message can appear.
        wxBusyCursor wait;
        error = CompactDatabase(dbPath_);
    }
    tabs_->General->ReadFacts();
    if (!error.empty())
        platform::ShowMessageBox(error, "", platform::MB_OK | platform::MB_ICONERROR);
}

// Returns an empty text on success and the message to show on failure. The call inside goes to the
// overload that takes an open database, so this function does not call itself.
std::string CompactDatabase(const std::string& dbPath) {
    try {
        CppSQLite3DB db;
        db.SetBusyTimeout(kCompactWaitMs);
        db.Open(dbPath);
        CompactDatabase(db);
        return "";
    } catch (const CppSQLite3Exception& e) {
        // VACUUM is one transaction: a failed one leaves the file as it was.
        std::string why;
        // The low byte of an extended SQLite code is its primary code: SQLITE_BUSY_SNAPSHOT, 517,
        // gives 517 & 0xFF = 5, which is SQLITE_BUSY. Without the mask such codes would end in the
        // default case.
        switch (e.Code() & 0xFF) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                why =
                    "The database is in use by another program. Close it there and try "
                    "again.";
                break;
            case SQLITE_FULL:
                why = "There is not enough free disk space to compact the database.";
                break;
            case SQLITE_READONLY:
                why = "The database file is read-only.";
                break;
            default:
                why = "The database could not be compacted.";
                break;
        }
        return why + " The file is unchanged.\n\n" + kDbErrorPrefix + e.Message() +
               " in proc. CDBPropertiesDlg::OnBnClickedCompactCmd.";
    }
}

}  // namespace vc

extern "C" void RunDBPropertiesDlg(int32_t* result, int32_t readOnly, std::string dbPath,
                                   std::string masterKey) {
    // With nowhere to put the result, no dialog is shown. Otherwise the result starts as 2, before
    // anything can fail, so 1 stands only for a dialog closed with OK, and 2 covers both Cancel
    // and a failed start of wx.
    if (result == nullptr) return;
    *result = 2;
    vc::exports::GuardExport([&] {
        if (!platform::EnsureWxInitialized()) return;
        // The dialog's session: what this call was given, with the database's event-log
        // switches when the caller is logged on (a failed Clear Log is logged under them).
        vc::SessionValues session;
        session.databasePath = dbPath;
        session.masterKey = masterKey;
        // Without a master key the log settings keep their defaults. Errors while loading them go
        // to an empty handler, so this call shows no message for them.
        if (!masterKey.empty())
            session.logSettings =
                vc::LoadLogSettings(dbPath, masterKey, [](const vc::StorageError&) {});
        // session is declared before dlg and so outlives the dialog and its pages.
        vc::CDBPropertiesDlg dlg(platform::DialogParent(), session, dbPath, masterKey,
                                 readOnly != 0);
        *result = dlg.ShowModal() == wxID_OK ? 1 : 2;
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(RunDBPropertiesDlg);
