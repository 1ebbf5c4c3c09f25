#include "host/record_dlg.h"

#include "core/records/placement.h"
#include "core/records/template_page.h"
#include "core/res/tree_icons.h"
#include "core/session/menu_edit.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/icon.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <algorithm>

namespace host {
namespace {

// These numbers are matched against field_id values stored in the database, so they cannot be
// renumbered here alone.
constexpr int kNameField = 1;
constexpr int kCreatedField = 3;
constexpr int kModifiedField = 5;
constexpr int kModifierField = 6;
constexpr int kCommentsField = 7;
constexpr int kMacroField = 101;
// Stored dates are UTC in this form. TextOf and SetTextOf must both use it, or an untouched date
// would no longer read back as it was loaded.
constexpr const char* kStoredTimeFormat = "%m/%d/%Y %H:%M:%S";
const wxColour kUnreadableColour(0xFF, 0xE4, 0xE1);

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

// Fields the dialog does not edit: the template id, the creation and change stamps (kept by
// the program) and the keystroke template (the record's macro, typed into other windows).
bool Hidden(int fieldId) {
    // Ids 2 to 6 and 101 get no control, while 1 and 7 do. LoadFields takes the values of 3 and 5
    // for the stamps line before it asks here.
    return (fieldId >= 2 && fieldId <= kModifierField) || fieldId == kMacroField;
}

// Overwrites the text's characters before it is released.
void Wipe(std::string& text) {
    // The fill has to come first: clear() only sets the length to zero and leaves the old
    // characters in the buffer.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

}  // namespace

// Only stores the arguments and binds handlers; the controls are made in ShowModal. The buttons do
// not exist yet either, but their events travel up to the dialog, so binding by id works in
// advance.
CRecordDlg::CRecordDlg(wxWindow* parent, int objectId, int templateId, bool newObject, int folderId)
    : wxDialog(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      objectId_(objectId),
      templateId_(templateId),
      newObject_(newObject),
      folderId_(folderId) {
    Bind(wxEVT_BUTTON, &CRecordDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CRecordDlg::OnCancel, this, wxID_CANCEL);
    // Escape in a date picker is the picker's (it closes its calendar), not the dialog's.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // DoAllowNextEvent lets the picker get the key as usual without passing this event on to
        // the dialog's own Escape handling, which Skip would do.
        if (event.GetKeyCode() == WXK_ESCAPE &&
            InDatePicker(dynamic_cast<wxWindow*>(event.GetEventObject())))
            event.DoAllowNextEvent();
        else
            event.Skip();
    });
}

// Walks up the parents because the focused window may be a child inside the picker. The walk ends
// at the dialog, and a null window gives false.
bool CRecordDlg::InDatePicker(wxWindow* window) const {
    for (; window != nullptr && window != this; window = window->GetParent())
        if (dynamic_cast<wxDatePickerCtrl*>(window) != nullptr) return true;
    return false;
}

// Compares in the same way as Save, so the question on Cancel appears exactly when OK would write
// a field.
bool CRecordDlg::HasUnsavedChanges() const {
    if (readOnly_) return false;
    for (const Slot& slot : slots_) {
        std::string text = TextOf(slot);
        const bool changed = text != slot.loaded;
        // The copy may hold a password, so it is wiped before either way out of the loop.
        Wipe(text);
        if (changed) return true;
    }
    return false;
}

CRecordDlg::~CRecordDlg() {
    for (Slot& slot : slots_) Wipe(slot.loaded);
}

// The record must exist before LoadFields, whose query joins on objectId_. The rights are applied
// after it, because SetReadOnly works on the slots that it fills.
int CRecordDlg::ShowModal() {
    if (newObject_) objectId_ = vc::CreateNewObject(templateId_, folderId_);
    if (objectId_ < 0 || !LoadFields()) {
        // The dialog never opened, so no Cancel will follow to remove the record just created.
        if (newObject_ && objectId_ >= 0) vc::DeleteObject(objectId_);
        return wxID_CANCEL;
    }
    readOnly_ = vc::Session().rights[vc::kRightEdit] == 0;
    if (readOnly_) SetReadOnly();
    const wxSize fit = GetBestSize();
    // The best size may be narrower than is useful: 300 by 250 becomes 420 by 250 at normal
    // scaling. The height is taken as it is.
    const wxSize minSize(std::max(fit.x, FromDIP(420)), fit.y);
    SetSize(minSize);
    // The template id is part of the key, so each template keeps its own placement: template 12
    // uses "CRecordDlg12".
    if (!vc::RememberPlacement(this, "CRecordDlg" + std::to_string(templateId_), minSize))
        CentreOnParent();
    if (!slots_.empty()) slots_.front().control->SetFocus();
    return wxDialog::ShowModal();
}

// Reads everything in one database operation, then orders the slots and lays them out. Nothing is
// laid out when the operation fails, and ShowModal then gives up.
bool CRecordDlg::LoadFields() {
    const vc::SessionValues& session = vc::Session();
    std::string created, modified;
    std::vector<Slot> notes;
    int icon = -1;
    const auto read = [&](vc::DbOperation& op) {
        vc::CppSQLite3DB& db = op.db;
        for (auto q =
                 db.Query("SELECT name, icon FROM template WHERE template_id = ?", {templateId_});
             !q.AtEnd(); q.Next()) {
            // Template and field names are deciphered with the built-in key, unlike the values,
            // whose key depends on the field's is_encrypted column.
            std::string title;
            vc::DecipherValue(op.BuiltIn(), q.Text(0), title);
            SetTitle(Wx(title));
            icon = q.GetInt(1, -1);
        }
        // The template's fields in their export order (templates without one by field id),
        // each with the record's value where the record has a row for it.
        for (auto q = db.Query(
                 "SELECT field.field_id, field.name, field.type, field.is_encrypted, "
                 "object_data.value, object_data.showpassword FROM template_fields INNER JOIN "
                 "field ON field.field_id = template_fields.field_id LEFT JOIN object_data ON "
                 "object_data.field_id = template_fields.field_id AND object_data.object_id = ? "
                 "WHERE template_fields.template_id = ? ORDER BY "
                 "template_fields.exphtmlsorte IS NULL, template_fields.exphtmlsorte, "
                 "template_fields.field_id",
                 {objectId_, templateId_});
             !q.AtEnd(); q.Next()) {
            const int fieldId = q.GetInt(0);
            const bool masterKey = q.GetInt(3, 0) != 0;
            std::string value;
            const bool readable = vc::DecipherValue(op.For(masterKey), q.Text(4), value);
            // The two stamps leave the loop here without a slot, so they can never be edited or
            // counted as a change.
            if (fieldId == kCreatedField || fieldId == kModifiedField) {
                (fieldId == kCreatedField ? created : modified) = vc::FormatStoredTime(value, true);
                continue;
            }
            if (Hidden(fieldId)) continue;
            std::string name;
            vc::DecipherValue(op.BuiltIn(), q.Text(1), name);
            const std::string type = q.GetText(2, "");
            Slot slot;
            slot.fieldId = fieldId;
            slot.masterKey = masterKey;
            // The order of the tests matters. The comments field becomes a note whatever its type
            // says, a secret field is masked before its type is tested for a date, and a type that
            // matches nothing gets a plain entry.
            slot.kind = fieldId == kCommentsField || type == "text" ? Kind::Notes
                        : vc::schema::IsSecretField(fieldId, type)  ? Kind::Password
                        : type == "date"                            ? Kind::Date
                                                                    : Kind::Edit;
            // A field whose name is empty is labelled with its type instead.
            slot.label = new wxStaticText(this, wxID_ANY, Wx(name.empty() ? type : name));
            // Only a stored 1 opens the password unmasked. A record without a row for the field
            // falls back to 0, which means masked.
            const bool shown = q.GetInt(5, 0) == 1;
            switch (slot.kind) {
                case Kind::Edit:
                    slot.control = new vc::CMenuEdit(this, wxID_ANY);
                    break;
                case Kind::Password:
                    slot.control = new vc::CMenuEdit(this, wxID_ANY, "", wxDefaultPosition,
                                                     wxDefaultSize, shown ? 0 : wxTE_PASSWORD);
                    slot.show = new wxCheckBox(this, wxID_ANY, "&Show", wxDefaultPosition,
                                               wxDefaultSize, 0, wxDefaultValidator, "show");
                    slot.show->SetValue(shown);
                    break;
                case Kind::Notes:
                    slot.control = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition,
                                                  wxSize(-1, FromDIP(80)), wxTE_MULTILINE);
                    break;
                case Kind::Date:
                    // wxDP_ALLOWNONE is needed because a field may have no date; without it the
                    // picker could not show or return an empty value.
                    slot.control = new wxDatePickerCtrl(
                        this, wxID_ANY, wxInvalidDateTime, wxDefaultPosition, wxDefaultSize,
                        wxDP_DROPDOWN | wxDP_ALLOWNONE | wxDP_SHOWCENTURY);
                    break;
            }
            SetTextOf(slot, value);
            Wipe(value);
            // The baseline is read back from the control, not copied from the stored value. A
            // control may change what it is given, such as a date that does not parse and becomes
            // empty, and comparing with the raw value would then report an edit nobody made.
            slot.loaded = TextOf(slot);
            if (!readable) {
                // The colour and tooltip are the only marks of an unreadable value. Left alone,
                // its text equals the baseline, so Save passes over it.
                slot.control->SetBackgroundColour(kUnreadableColour);
                slot.control->SetToolTip(
                    "The stored value cannot be read with this key. It stays as it is unless you "
                    "type a new one.");
            }
            (slot.kind == Kind::Notes ? notes : slots_).push_back(slot);
        }
        return true;
    };
    if (!vc::RunOnDatabase(session.databasePath, session.masterKey, vc::kErrorNoPrefix,
                           " in function CRecordDlg::LoadFields", false, read))
        return false;
    // The name first, the notes last.
    std::stable_partition(slots_.begin(), slots_.end(),
                          [](const Slot& slot) { return slot.fieldId == kNameField; });
    // Notes were collected apart and are added after the name has moved to the front, so they keep
    // their template order among themselves.
    slots_.insert(slots_.end(), notes.begin(), notes.end());
    // Binding waits until slots_ has its final order. The handler keeps the field id and looks the
    // slot up, since a pointer taken while the vector was still growing or being reordered could
    // go stale.
    for (Slot& slot : slots_)
        if (slot.show != nullptr) {
            const int fieldId = slot.fieldId;
            slot.show->Bind(wxEVT_CHECKBOX, [this, fieldId](wxCommandEvent& event) {
                for (Slot& s : slots_)
                    if (s.fieldId == fieldId) ShowPassword(s, event.IsChecked());
            });
        }
    // The icon stays -1 when the template has none, and a number outside the icon table is ignored
    // as well.
    if (icon >= 0 && icon < vc::kTreeIconCount) {
        wxIcon windowIcon;
        windowIcon.CopyFromBitmap(vc::TreeIcon(icon));
        SetIcon(windowIcon);
    }
    BuildLayout(created, modified);
    return true;
}

// Lays out one grid row per slot, with label, control and Show box, then the stamps and the
// buttons. Runs once, after slots_ is in its final order.
void CRecordDlg::BuildLayout(const std::string& created, const std::string& modified) {
    grid_ = new wxFlexGridSizer(3, wxSize(FromDIP(8), FromDIP(6)));
    grid_->AddGrowableCol(1, 1);
    int row = 0;
    for (const Slot& slot : slots_) {
        const bool tall = slot.kind == Kind::Notes;
        grid_->Add(slot.label, tall ? wxSizerFlags().Top() : wxSizerFlags().CentreVertical());
        grid_->Add(slot.control, wxSizerFlags().Expand());
        // Each row must fill three cells. Without the spacer, the next field's label would slide
        // into the third column of this row.
        if (slot.show != nullptr)
            grid_->Add(slot.show, wxSizerFlags().CentreVertical());
        else
            grid_->AddSpacer(0);
        // Only note rows take up extra height. The index counts slots, which matches the grid
        // because each slot fills exactly one row.
        if (tall) grid_->AddGrowableRow(row, 1);
        ++row;
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid_, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(12)));
    wxString stamps;
    if (!created.empty()) stamps << "Created: " << Wx(created);
    // The gap is added only between two stamps, so a record with just a modification time starts
    // with "Modified: ".
    if (!modified.empty()) stamps << (stamps.empty() ? "" : "    ") << "Modified: " << Wx(modified);
    if (!stamps.empty()) {
        auto* text =
            new wxStaticText(this, wxID_ANY, stamps, wxDefaultPosition, wxDefaultSize, 0, "stamps");
        text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        top->Add(text, wxSizerFlags().Border(wxLEFT | wxRIGHT, FromDIP(12)));
    }
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL),
             wxSizerFlags().Expand().Border(wxALL, FromDIP(12)));
    SetSizer(top);
}

// The pointer is good only until the field's Show box is toggled, because ShowPassword destroys
// the entry and puts another in its place.
wxWindow* CRecordDlg::ControlOf(int fieldId) const {
    for (const Slot& slot : slots_)
        if (slot.fieldId == fieldId) return slot.control;
    return nullptr;
}

wxCheckBox* CRecordDlg::ShowBoxOf(int fieldId) const {
    for (const Slot& slot : slots_)
        if (slot.fieldId == fieldId) return slot.show;
    return nullptr;
}

std::vector<int> CRecordDlg::ShownFields() const {
    std::vector<int> ids;
    for (const Slot& slot : slots_) ids.push_back(slot.fieldId);
    return ids;
}

// The slot's kind decides the cast, so it must match the control LoadFields made. No date gives
// empty text. Local midnight on 1 March 2023 in a UTC+2 zone gives "02/28/2023 22:00:00", which
// SetTextOf turns back into 1 March.
std::string CRecordDlg::TextOf(const Slot& slot) const {
    if (slot.kind != Kind::Date)
        return static_cast<wxTextCtrl*>(slot.control)->GetValue().utf8_string();
    const wxDateTime date = static_cast<wxDatePickerCtrl*>(slot.control)->GetValue();
    return date.IsValid() ? date.ToUTC().Format(kStoredTimeFormat).utf8_string() : "";
}

void CRecordDlg::SetTextOf(Slot& slot, const std::string& text) {
    if (slot.kind != Kind::Date) {
        // ChangeValue, unlike SetValue, sends no text event, so filling the form does not look
        // like typing.
        static_cast<wxTextCtrl*>(slot.control)->ChangeValue(Wx(text));
        return;
    }
    wxDateTime date;
    wxString::const_iterator end;
    // ParseFormat takes the text as local time, and MakeFromUTC then shifts it to the local time
    // that is meant. Empty or unparsable text leaves the picker without a date.
    if (!text.empty() && date.ParseFormat(Wx(text), kStoredTimeFormat, &end))
        date.MakeFromUTC();
    else
        date = wxInvalidDateTime;
    static_cast<wxDatePickerCtrl*>(slot.control)->SetValue(date);
}

// The new entry takes over text, selection, colour, tooltip and read-only state. slot.loaded is
// not touched, so toggling the mask never counts as a change.
void CRecordDlg::ShowPassword(Slot& slot, bool shown) {
    auto* old = static_cast<wxTextCtrl*>(slot.control);
    // Returns when the entry is already as asked: a masked one with shown false gives true !=
    // false. A masked one with shown true gives true != true and goes on.
    if (old->HasFlag(wxTE_PASSWORD) != shown) return;
    long from = 0, to = 0;
    old->GetSelection(&from, &to);
    auto* edit = new vc::CMenuEdit(this, wxID_ANY, old->GetValue(), wxDefaultPosition,
                                   wxDefaultSize, shown ? 0 : wxTE_PASSWORD);
    edit->SetEditable(!readOnly_);
    edit->SetBackgroundColour(old->GetBackgroundColour());
    if (wxToolTip* tip = old->GetToolTip()) edit->SetToolTip(tip->GetTip());
    // The sizer and the tab order must be moved to the new entry while the old one still exists,
    // and slot.control right after, since TextOf reads through it.
    grid_->Replace(old, edit);
    edit->MoveAfterInTabOrder(old);
    old->Destroy();
    slot.control = edit;
    Layout();
    edit->SetSelection(from, to);
}

// Text entries stay enabled so their text can still be selected and copied. A date picker has no
// read-only state and is disabled instead. The Show boxes keep working.
void CRecordDlg::SetReadOnly() {
    for (Slot& slot : slots_) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(slot.control))
            edit->SetEditable(false);
        else
            slot.control->Disable();
    }
}

bool CRecordDlg::Save() {
    struct Write {
        int fieldId;
        bool masterKey;
        std::string text;
        std::string loaded;
    };
    std::vector<Write> writes;
    for (const Slot& slot : slots_) {
        std::string text = TextOf(slot);
        if (text != slot.loaded)
            writes.push_back({slot.fieldId, slot.masterKey, text, slot.loaded});
    }
    if (writes.empty() && !newObject_) return true;

    const vc::SessionValues& session = vc::Session();
    // A template field the record has no row for (a record made before the field joined its
    // template) gets its row, so that what the user typed is kept.
    const auto store = [this](vc::CppSQLite3DB& db, int fieldId, const std::string& stored) {
        if (db.Execute("UPDATE object_data SET value = ? WHERE field_id = ? AND object_id = ?;",
                       {stored, fieldId, objectId_}) == 0)
            db.Execute("INSERT INTO object_data (field_id, object_id, value) VALUES (?, ?, ?);",
                       {fieldId, objectId_, stored});
    };
    const bool saved = vc::RunOnDatabase(
        session.databasePath, session.masterKey, vc::kErrorNoPrefix,
        " in function CRecordDlg::Save", false, [&](vc::DbOperation& op) {
            vc::InTransaction(op.db, [&] {
                for (const Write& w : writes)
                    store(op.db, w.fieldId,
                          w.text.empty() ? "" : op.For(w.masterKey).EncryptString(w.text));
                store(op.db, kModifierField,
                      op.Master().EncryptString(std::to_string(session.userId)));
                store(op.db, kModifiedField, op.Master().EncryptString(vc::CurrentStoredTime()));
            });
            return true;
        });
    if (!saved) {
        for (Write& w : writes) Wipe(w.text), Wipe(w.loaded);
        return false;
    }
    if (!newObject_) {
        std::string subject;
        for (const Slot& slot : slots_)
            if (slot.fieldId == kNameField) subject = TextOf(slot);
        // The values stand; an event log that cannot be written is said once, for all of them.
        for (const Write& w : writes)
            if (!vc::WriteLogFileEvent(session.databasePath, vc::kEventDataChanged, session.userId,
                                       subject, objectId_, w.loaded, w.text, w.fieldId))
                break;
    }
    for (Slot& slot : slots_) slot.loaded = TextOf(slot);
    if (!writes.empty()) dataChanged_ = true;
    for (Write& w : writes) Wipe(w.text), Wipe(w.loaded);
    return true;
}

// A refused save returns without EndModal, which keeps the dialog open with the typed text. In
// read-only mode OK just closes.
void CRecordDlg::OnOK(wxCommandEvent&) {
    if (!readOnly_ && !Save()) return;
    EndModal(wxID_OK);
}

void CRecordDlg::OnCancel(wxCommandEvent&) {
    // Cancel, Escape and the close box all end here: typed text goes only when the user says so.
    if (HasUnsavedChanges() &&
        platform::ShowMessageBox("Discard the changes you made to this record?", "",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    // A new record was already in the database while the dialog was open, so giving it up means
    // deleting it.
    if (newObject_ && objectId_ >= 0) vc::DeleteObject(objectId_);
    EndModal(wxID_CANCEL);
}

}  // namespace host
