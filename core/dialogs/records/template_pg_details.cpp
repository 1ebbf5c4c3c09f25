#include "core/dialogs/records/template_pg_details.h"

#include "core/dialogs/records/choose_icon_dlg.h"
#include "core/res/strings.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/field_ids.h"
#include "core/storage/params.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/daduz_udara_dlg.h"
#include "platform/win/message_box.h"
#include "platform/ui/wx_text.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <ctime>

namespace vc {
namespace {

constexpr int kMaxDays = 99999;
constexpr const char* kStoredTimeFormat = "%m/%d/%Y %H:%M:%S";
// The created / author / modified / modifier facts: field, label id, default caption.
struct Stamp {
    int fieldId;
    int labelId;
    int editId;
    const char* caption;
};
constexpr Stamp kStamps[] = {
    {kFieldCreated, 1133, CTemplatePgDetails::IDC_CREATED, "Created"},
    {kFieldCreator, 1134, CTemplatePgDetails::IDC_AUTHOR, "Autor"},
    {kFieldModified, 1135, CTemplatePgDetails::IDC_MODIFIED, "Modified"},
    {kFieldModifier, 1136, CTemplatePgDetails::IDC_MODIFIER, "Modified Autor"},
};

using platform::Wx;

// A stored colour (0x00BBGGRR) and back.
wxColour ColourOf(int value) {
    return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
int ValueOf(const wxColour& colour) {
    return colour.Red() | (colour.Green() << 8) | (colour.Blue() << 16);
}

// A stored UTC time as a local date and time; invalid for an empty or unreadable text.
wxDateTime ParseStored(const std::string& stored) {
    wxDateTime date;
    wxString::const_iterator end;
    if (stored.empty() || !date.ParseFormat(Wx(stored), kStoredTimeFormat, &end))
        return wxInvalidDateTime;
    return date.MakeFromUTC();
}

// Days since the civil epoch of a local date (proleptic Gregorian calendar).
long DayNumber(const wxDateTime& date) {
    const wxDateTime::Tm tm = date.GetTm();
    long y = tm.year;
    const long m = tm.mon + 1, d = tm.mday;
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

}  // namespace

int CTemplatePgDetails::DaysUntil(const wxDateTime& date, const wxDateTime& now) {
    return static_cast<int>(DayNumber(date) - DayNumber(now));
}

CTemplatePgDetails::CTemplatePgDetails(wxWindow* parent, const SessionValues& session, int objectId)
    : CTemplatePage(parent, session, IDD, objectId, LoadString(IDS_DETAILS_TAB)) {
    expiredLabel_ = new wxStaticText(this, IDC_EXPIRED_LABEL, "Expired");
    expirationPicker_ =
        new wxDatePickerCtrl(this, IDC_EXPIRATION, wxInvalidDateTime, wxDefaultPosition,
                             wxDefaultSize, wxDP_DROPDOWN | wxDP_ALLOWNONE | wxDP_SHOWCENTURY);
    days_ = new wxSpinCtrl(this, IDC_DAYS, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                           -kMaxDays, kMaxDays, 0);
    iconButton_ = new wxBitmapButton(this, IDC_ICON, TreeIconBundle(0));
    rowColour_ = new wxColourPickerCtrl(this, IDC_ROW_COLOUR, ColourOf(rowColourValue_));
    fontColour_ = new wxColourPickerCtrl(this, IDC_FONT_COLOUR, ColourOf(fontColourValue_));
    templateGroup_ = new wxStaticBox(this, IDC_TEMPLATE_GROUP, "Daduz&Udara");
    template_ = new wxTextCtrl(templateGroup_, IDC_TEMPLATE, "");
    editTemplate_ = new wxButton(templateGroup_, IDC_EDIT_TEMPLATE, "Edit...");
    auto* actionGroup = new wxStaticBox(this, IDD, "&At choice of a bookmark");
    actions_ = new wxChoice(actionGroup, IDC_ACTION);
    for (int i = 0; i < 4; ++i) {
        stampLabels_[i] = new wxStaticText(this, kStamps[i].labelId, kStamps[i].caption);
        stamps_[i] = new wxTextCtrl(this, kStamps[i].editId, "", wxDefaultPosition, wxDefaultSize,
                                    wxTE_READONLY);
    }

    days_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { OnDaysChanged(); });
    expirationPicker_->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { OnDateChanged(); });
    iconButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnIconButton(); });
    rowColour_->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& event) {
        rowColourValue_ = ValueOf(event.GetColour());
    });
    fontColour_->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& event) {
        fontColourValue_ = ValueOf(event.GetColour());
    });
    editTemplate_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditTemplate(); });
    actions_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnActionChosen(); });

    // Layout: settings on top, the template and the bookmark action in their groups, the facts.
    const wxSizerFlags centred = wxSizerFlags().CentreVertical();
    auto* grid = new wxFlexGridSizer(2, wxSize(FromDIP(8), FromDIP(6)));
    auto* expiry = new wxBoxSizer(wxHORIZONTAL);
    expiry->Add(expirationPicker_, centred);
    expiry->Add(new wxStaticText(this, 1131, "in"), wxSizerFlags(centred).Border(wxLEFT | wxRIGHT));
    expiry->Add(days_, centred);
    expiry->Add(new wxStaticText(this, 1132, "days"), wxSizerFlags(centred).Border(wxLEFT));
    grid->Add(expiredLabel_, centred);
    grid->Add(expiry);
    grid->Add(new wxStaticText(this, 1219, "Select &Icon"), centred);
    grid->Add(iconButton_);
    grid->Add(new wxStaticText(this, 1220, "Select &Row Color"), centred);
    grid->Add(rowColour_);
    grid->Add(new wxStaticText(this, 1222, "Select &Font Color"), centred);
    grid->Add(fontColour_);

    auto* templateBox = new wxStaticBoxSizer(templateGroup_, wxHORIZONTAL);
    templateBox->Add(template_, wxSizerFlags(1).CentreVertical().Border(wxALL, FromDIP(4)));
    templateBox->Add(editTemplate_, wxSizerFlags().CentreVertical().Border(wxALL, FromDIP(4)));
    auto* actionBox = new wxStaticBoxSizer(actionGroup, wxHORIZONTAL);
    actionBox->Add(actions_, wxSizerFlags(1).Border(wxALL, FromDIP(4)));

    auto* facts = new wxFlexGridSizer(4, wxSize(FromDIP(8), FromDIP(6)));
    facts->AddGrowableCol(1, 1);
    facts->AddGrowableCol(3, 1);
    for (int i = 0; i < 4; ++i) {
        facts->Add(stampLabels_[i], centred);
        facts->Add(stamps_[i], wxSizerFlags().Expand());
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, wxSizerFlags().Border(wxALL, FromDIP(8)));
    top->Add(templateBox, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    top->Add(actionBox, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    top->AddStretchSpacer();
    top->Add(facts, wxSizerFlags().Expand().Border(wxALL, FromDIP(8)));
    SetSizer(top);
    ShowIcon();
}

CTemplatePgDetails::~CTemplatePgDetails() = default;

void CTemplatePgDetails::SetReadOnly() {
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{expirationPicker_, days_, iconButton_, rowColour_,
                                          fontColour_, editTemplate_, actions_})
        control->Disable();
    template_->SetEditable(false);
}

void CTemplatePgDetails::SetControlsTextAndLoadObject() {
    const SessionValues& session = session_;
    if (session.databasePath.empty()) return;
    ReportingDbErrors(kErrorNoPrefix, "CTemplateEmailPgGeneral::SetControlsText", [&] {
        std::string userIds[2];
        ReadFieldValues(session_, objectId_,
                        std::vector<int>{kFieldExpires, kFieldCreated, kFieldModified,
                                         kFieldCreator, kFieldModifier, kFieldDaduzUdara},
                        [&](const FieldValue& row) {
                            const wxString name = Wx(row.name);
                            if (row.fieldId == kFieldExpires) {
                                if (!name.empty()) expiredLabel_->SetLabel(name);
                                expiration_ = ParseStored(row.value);
                            } else if (row.fieldId == kFieldDaduzUdara) {
                                if (!name.empty()) templateGroup_->SetLabel(name);
                                template_->ChangeValue(Wx(row.value));
                                loadedTemplate_ = row.value;
                            }
                            for (int i = 0; i < 4; ++i) {
                                if (kStamps[i].fieldId != row.fieldId) continue;
                                if (!name.empty()) stampLabels_[i]->SetLabel(name);
                                if (i % 2 == 0)
                                    stamps_[i]->ChangeValue(Wx(FormatStoredTime(row.value, true)));
                                else
                                    userIds[i / 2] = row.value;
                            }
                        });
        DbOperation op(session.databasePath, "");
        for (int i = 0; i < 2; ++i)
            if (!userIds[i].empty())
                stamps_[2 * i + 1]->ChangeValue(Wx(GetUserName(userIds[i], op.db)));
        loadedIcon_ = icon_ = GetObjectParamInt(objectId_, "icon", op.db);
        loadedRowColour_ = rowColourValue_ = GetObjectParamInt(objectId_, "color", op.db);
        loadedFontColour_ = fontColourValue_ = GetObjectParamInt(objectId_, "custom_1", op.db);
    });
    loadedExpiration_ = expiration_;
    rowColour_->SetColour(ColourOf(rowColourValue_));
    fontColour_->SetColour(ColourOf(fontColourValue_));
    ShowIcon();
    ShowExpiration();
    FillBookmarkActions();
    Layout();
}

void CTemplatePgDetails::FillBookmarkActions() {
    actions_->Clear();
    RunOnDatabase(
        session_.databasePath, "", kErrorNoPrefix, "CTemplatePgDetails::FillBookmarkActionComboBox",
        [&](DbOperation& op) {
            CppSQLite3DB& db = op.db;
            const auto copyOf = [&db](int fieldId) {
                return FormatString(IDS_COPY_FIELD_ACTION, GetFieldName(fieldId, db));
            };
            const auto runOf = [&db](int fieldId) {
                return FormatString(IDS_RUN_FIELD_ACTION, GetFieldName(fieldId, db));
            };
            const std::pair<int, std::string> entries[] = {
                {1, LoadString(IDS_OPEN_CURRENT_OBJECT)},
                {2, copyOf(kFieldName)},
                {3, copyOf(kFieldLogin)},
                {4, copyOf(kFieldPassword)},
                {5, runOf(kFieldUrl)},
                {6, runOf(kFieldSecondUrl)},
                {7, LoadString(IDS_GO_TO_OBJECT_ACTION)},
            };
            const int current = objectId_ < 0 ? -1 : IsBookmark(objectId_, session_.userId, db);
            for (const auto& [code, text] : entries) {
                // Entries 3 to 6 only for a record that has the field they name.
                if (objectId_ >= 0 && code >= 3 && code <= 6) {
                    constexpr int kActionFields[] = {kFieldLogin, kFieldPassword, kFieldUrl,
                                                     kFieldSecondUrl};
                    const int fieldId = kActionFields[code - 3];
                    // A field that cannot be checked counts as missing.
                    const bool present =
                        ReportingDbErrors(kErrorNoPrefix, "CTemplatePgDetails::CheckField", false,
                                          [&] { return RecordHasField(db, objectId_, fieldId); });
                    if (!present) continue;
                }
                actions_->Append(Wx(text), reinterpret_cast<void*>(static_cast<intptr_t>(code)));
                if (code == current) actions_->SetSelection(actions_->GetCount() - 1);
            }
        });
}

void CTemplatePgDetails::OnActionChosen() {
    if (objectId_ < 0 || actions_->GetSelection() == wxNOT_FOUND) return;
    const int code = static_cast<int>(
        reinterpret_cast<intptr_t>(actions_->GetClientData(actions_->GetSelection())));
    const SessionValues& session = session_;
    RunOnDatabase(
        session.databasePath, "", kErrorNoPrefix, "CTemplatePgDetails::OnCbnSelchangeDetailCbo",
        [&](DbOperation& op) {
            CppSQLite3DB& db = op.db;
            if (IsBookmark(objectId_, session_.userId, db) == -1) {
                if (platform::ShowMessageBox(LoadString(IDS_ADD_BOOKMARK), "",
                                             platform::MB_YESNO | platform::MB_ICONQUESTION) !=
                    platform::IDYES)
                    return;
                AddBookmark(db, session.userId, objectId_);
            }
            SetBookmarkAction(db, session.userId, objectId_, code);
        });
}

void CTemplatePgDetails::ShowExpiration() {
    expirationPicker_->SetValue(expiration_.IsValid() ? expiration_ : wxInvalidDateTime);
    const int days = expiration_.IsValid() ? DaysUntil(expiration_, wxDateTime::Now()) : 0;
    if (expiration_.IsValid() && days_->GetValue() != days) days_->SetValue(days);
    if (!expiration_.IsValid() && !IsLoaded()) days_->SetValue(0);
}

void CTemplatePgDetails::OnDaysChanged() {
    const int days = days_->GetValue();
    if (days == 0) {
        expiration_ = wxInvalidDateTime;
    } else {
        expiration_ = wxDateTime::Now().Add(wxDateSpan::Days(days));
    }
    expirationPicker_->SetValue(expiration_.IsValid() ? expiration_ : wxInvalidDateTime);
}

void CTemplatePgDetails::OnDateChanged() {
    const wxDateTime picked = expirationPicker_->GetValue();
    if (!picked.IsValid()) {
        expiration_ = wxInvalidDateTime;  // the days number stays as it is
        return;
    }
    // The picked day, at the time of day the expiration had (or now).
    const wxDateTime time = expiration_.IsValid() ? expiration_ : wxDateTime::Now();
    expiration_ = picked.GetDateOnly();
    expiration_.SetHour(time.GetHour()).SetMinute(time.GetMinute()).SetSecond(time.GetSecond());
    const int days = DaysUntil(expiration_, wxDateTime::Now());
    if (days_->GetValue() != days) days_->SetValue(days);
}

void CTemplatePgDetails::ShowIcon() {
    // No icon shows the word "No" in place of the image.
    if (icon_ >= 0 && icon_ < kTreeIconCount) {
        iconButton_->SetBitmap(TreeIconBundle(icon_));
        iconButton_->SetToolTip("");
        return;
    }
    const wxString no = "No";
    // Drawn at the screen's scale, so that the word is as sharp as the text around it.
    wxBitmap text;
    text.CreateWithDIPSize(iconButton_->GetTextExtent(no) + wxSize(2, 2),
                           iconButton_->GetContentScaleFactor(), 32);
    {
        wxMemoryDC dc(text);
        dc.SetBackground(wxBrush(iconButton_->GetBackgroundColour()));
        dc.Clear();
        dc.SetFont(iconButton_->GetFont());
        dc.SetTextForeground(iconButton_->GetForegroundColour());
        dc.DrawText(no, 1, 1);
    }
    iconButton_->SetBitmap(text);
    iconButton_->SetToolTip("No icon");
}

void CTemplatePgDetails::OnIconButton() {
    CChooseIconDlg chooser(this, TreeIconBundles(), icon_, false);
    if (chooser.ShowModal() != wxID_OK) return;
    icon_ = chooser.IconIndex();
    ShowIcon();
}

void CTemplatePgDetails::OnEditTemplate() {
    int32_t result = 0;
    std::string text = template_->GetValue().utf8_string();
    RunDaduzUdaraDlg(&result, &text, objectId_, session_.databasePath);
    if (result == 1) template_->ChangeValue(Wx(text));
}

bool CTemplatePgDetails::ExpirationChanged() const {
    return expiration_.IsValid() != loadedExpiration_.IsValid() ||
           (expiration_.IsValid() && expiration_ != loadedExpiration_);
}

bool CTemplatePgDetails::HasChanges() const {
    return IsLoaded() &&
           (ExpirationChanged() || icon_ != loadedIcon_ || rowColourValue_ != loadedRowColour_ ||
            fontColourValue_ != loadedFontColour_ ||
            template_->GetValue().utf8_string() != loadedTemplate_);
}

bool CTemplatePgDetails::SaveObject(bool newObject, bool& wrote) {
    wrote = false;
    if (!IsLoaded()) return true;
    const std::string text = template_->GetValue().utf8_string();
    const bool expirationChanged = ExpirationChanged();
    if (!HasChanges()) return true;

    const SessionValues& session = session_;
    const bool saved = RunOnDatabase(
        session.databasePath, session.masterKey, kErrorNoPrefix,
        " in function CTemplatePgDetails::SaveObject", false, [&](DbOperation& op) {
            CppSQLite3DB& db = op.db;
            InTransaction(db, [&] {
                const auto store = [&](int fieldId, const std::string& stored) {
                    WriteStoredFieldValue(db, objectId_, fieldId, stored);
                };
                const auto column = [&](RecordColumn which, int value, int loaded) {
                    if (value != loaded) SetRecordColumn(db, objectId_, which, value);
                };
                if (expirationChanged)
                    store(kFieldExpires,
                          op.Master().EncryptString(
                              expiration_.IsValid()
                                  ? expiration_.ToUTC().Format(kStoredTimeFormat).utf8_string()
                                  : ""));
                column(RecordColumn::Icon, icon_, loadedIcon_);
                column(RecordColumn::RowColour, rowColourValue_, loadedRowColour_);
                column(RecordColumn::FontColour, fontColourValue_, loadedFontColour_);
                if (text != loadedTemplate_) {
                    // Read inside the transaction, failing it: a read error must end the save
                    // with one box, never store the text under a guessed key.
                    const int encrypted = ReadFieldEncryption(db, kFieldDaduzUdara);
                    store(kFieldDaduzUdara, op.For(encrypted).EncryptString(text));
                }
                store(kFieldModifier, op.Master().EncryptString(std::to_string(session.userId)));
                store(kFieldModified, op.Master().EncryptString(CurrentStoredTime()));
            });
            return true;
        });
    if (!saved) return false;
    loadedExpiration_ = expiration_;
    loadedIcon_ = icon_;
    loadedRowColour_ = rowColourValue_;
    loadedFontColour_ = fontColourValue_;
    loadedTemplate_ = text;
    wrote = true;
    return true;
}

}  // namespace vc
