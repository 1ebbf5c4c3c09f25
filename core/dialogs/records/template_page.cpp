#include "core/dialogs/records/template_page.h"

#include "core/settings/settings_file.h"
#include "core/res/strings.h"
#include "core/dialogs/session/menu_edit.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/dialogs/tools/password_generator_dlg.h"
#include "core/dialogs/tools/secret_clipboard.h"
#include "exports/settings_keys.h"
#include "platform/ui/wx_text.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

namespace vc {
namespace {

constexpr const char* kStoredTimeFormat = "%m/%d/%Y %H:%M:%S";
const wxColour kUnreadableColour(0xFF, 0xE4, 0xE1);

using platform::Wx;

// The length of the UTF-8 sequence at `p`, 0 when it is not one.
size_t Utf8Length(const unsigned char* p, size_t left) {
    const unsigned char c = p[0];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || n > left || (n == 2 && c < 0xC2)) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return n;
}

// A link label's target: the address, or a single blank for none.
void SetLinkTarget(wxWindow* label, const std::string& url) {
    if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(label))
        link->SetURL(url.empty() ? " " : Wx(url));
}

// The windows of a sizer tree in the order they are laid out.
void CollectLaidOut(wxSizer* sizer, std::vector<wxWindow*>& windows) {
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->IsWindow())
            windows.push_back(item->GetWindow());
        else if (item->IsSizer())
            CollectLaidOut(item->GetSizer(), windows);
    }
}

}  // namespace

bool DecipherValue(const CEncryption& cipher, const char* stored, std::string& value) {
    value.clear();
    if (stored == nullptr || *stored == '\0') return true;
    std::string text;
    if (!cipher.Decipher(stored, text)) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8Length(p + i, text.size() - i);
        if (n == 0) return false;
        if (n == 1 && (p[i] < 0x20 || p[i] == 0x7F) && p[i] != '\t' && p[i] != '\r' && p[i] != '\n')
            return false;
        i += n;
    }
    value = text;
    return true;
}

void ReadFieldValues(int objectId, const std::optional<std::vector<int>>& fieldIds,
                     const std::function<void(const FieldValue&)>& onRow) {
    const SessionValues& session = Session();
    if (session.databasePath.empty()) return;
    DbOperation op(session.databasePath, session.masterKey);
    const std::vector<StoredFieldValue> stored =
        fieldIds ? ReadRecordFields(op.db, objectId, *fieldIds) : ReadRecordFields(op.db, objectId);
    for (const StoredFieldValue& field : stored) {
        FieldValue row{field.fieldId, "", "", true};
        DecipherValue(op.BuiltIn(), field.name.c_str(), row.name);
        row.readable = DecipherValue(op.For(field.isEncrypted), field.value.c_str(), row.value);
        onRow(row);
    }
}

// --- CTemplatePage --------------------------------------------------------------------------

CTemplatePage::CTemplatePage(wxWindow* parent, int id, int objectId, std::string caption)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      objectId_(objectId),
      caption_(std::move(caption)) {}

void CTemplatePage::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    SetControlsTextAndLoadObject();
}

// --- CTemplateFieldsPage --------------------------------------------------------------------

CTemplateFieldsPage::CTemplateFieldsPage(wxWindow* parent, int id, int objectId,
                                         std::string caption, std::string className,
                                         std::vector<Field> fields,
                                         std::optional<std::vector<int>> readIds)
    : CTemplatePage(parent, id, objectId, std::move(caption)),
      className_(std::move(className)),
      readIds_(std::move(readIds)) {
    for (const Field& field : fields) {
        Slot slot{field, nullptr, nullptr, "", false};
        if (field.link)
            slot.label = new wxHyperlinkCtrl(this, field.labelId, field.caption, " ");
        else
            slot.label = new wxStaticText(this, field.labelId, field.caption);
        switch (field.kind) {
            case Kind::Edit:
                slot.control = new CMenuEdit(this, field.controlId);
                break;
            case Kind::Secret: {
                slot.control = new CMenuEdit(this, field.controlId, "", wxDefaultPosition,
                                             wxDefaultSize, wxTE_PASSWORD);
                slot.show = new wxCheckBox(this, wxID_ANY, "&Show", wxDefaultPosition,
                                           wxDefaultSize, 0, wxDefaultValidator, "show");
                const int fieldId = field.fieldId;
                slot.show->Bind(wxEVT_CHECKBOX, [this, fieldId](wxCommandEvent& event) {
                    ShowSecret(fieldId, event.IsChecked());
                });
                auto* copy = new wxBitmapButton(
                    this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_COPY, wxART_BUTTON),
                    wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "copy");
                copy->SetToolTip("Copy to the clipboard (cleared again after a while)");
                copy->Bind(wxEVT_BUTTON, [this, fieldId](wxCommandEvent&) { CopySecret(fieldId); });
                slot.copy = copy;
                if (field.generator) {
                    auto* generate =
                        new wxButton(this, wxID_ANY, "&Generate...", wxDefaultPosition,
                                     wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator, "generate");
                    generate->SetToolTip("Make a new password with the password generator");
                    generate->Bind(wxEVT_BUTTON,
                                   [this, fieldId](wxCommandEvent&) { GenerateInto(fieldId); });
                    slot.generate = generate;
                }
                break;
            }
            case Kind::MultiLine:
                slot.control = new wxTextCtrl(this, field.controlId, "", wxDefaultPosition,
                                              wxSize(-1, FromDIP(60)), wxTE_MULTILINE);
                break;
            case Kind::Gender: {
                auto* choice = new wxChoice(this, field.controlId, wxDefaultPosition, wxDefaultSize,
                                            0, nullptr, wxCB_SORT);
                choice->Append(Wx(LoadString(IDS_MALE)));
                choice->Append(Wx(LoadString(IDS_FEMALE)));
                slot.control = choice;
                break;
            }
            case Kind::Date:
                slot.control = new wxDatePickerCtrl(
                    this, field.controlId, wxInvalidDateTime, wxDefaultPosition, wxDefaultSize,
                    wxDP_DROPDOWN | wxDP_ALLOWNONE | wxDP_SHOWCENTURY);
                break;
        }
        if (field.link) {
            wxWindow* label = slot.label;
            slot.control->Bind(wxEVT_TEXT, [label](wxCommandEvent& event) {
                SetLinkTarget(label, event.GetString().utf8_string());
                event.Skip();
            });
        }
        slots_.push_back(slot);
    }
}

void CTemplateFieldsPage::BuildLayout(const std::vector<int>& order, wxSizer* above,
                                      wxSizer* below) {
    std::vector<const Slot*> laid;
    for (int fieldId : order) laid.push_back(Find(fieldId));
    if (order.empty())
        for (const Slot& slot : slots_) laid.push_back(&slot);
    const auto trailingOf = [this](int fieldId) -> wxWindow* {
        for (const auto& [id, window] : trailing_)
            if (id == fieldId) return window;
        return nullptr;
    };
    const int cells = trailing_.empty() ? 2 : 3;
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    for (int column = 0; column < 2; ++column) {
        auto* grid = new wxFlexGridSizer(cells, wxSize(FromDIP(8), FromDIP(4)));
        grid->AddGrowableCol(1, 1);
        int row = 0;
        for (const Slot* slot : laid) {
            if (slot == nullptr || slot->field.column != column) continue;
            const bool tall = slot->field.kind == Kind::MultiLine;
            grid->Add(slot->label, tall ? wxSizerFlags().Top() : wxSizerFlags().CentreVertical());
            if (slot->show != nullptr) {
                auto* entry = new wxBoxSizer(wxHORIZONTAL);
                entry->Add(slot->control, wxSizerFlags(1).CentreVertical());
                for (wxWindow* beside :
                     {static_cast<wxWindow*>(slot->show), slot->copy, slot->generate})
                    if (beside != nullptr)
                        entry->Add(beside,
                                   wxSizerFlags().CentreVertical().Border(wxLEFT, FromDIP(6)));
                grid->Add(entry, wxSizerFlags().Expand());
            } else {
                grid->Add(slot->control, wxSizerFlags().Expand());
            }
            if (cells == 3) {
                if (wxWindow* button = trailingOf(slot->field.fieldId))
                    grid->Add(button, wxSizerFlags().Top());
                else
                    grid->AddSpacer(0);
            }
            if (tall) grid->AddGrowableRow(row, 1);
            ++row;
        }
        if (row > 0)
            columns->Add(grid, wxSizerFlags(1).Expand().Border(column ? wxLEFT : 0, FromDIP(12)));
        else
            delete grid;
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (above)
        top->Add(above, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP, FromDIP(8)));
    top->Add(columns, wxSizerFlags(1).Expand().Border(wxALL, FromDIP(8)));
    if (below)
        top->Add(below, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8)));
    SetSizer(top);
    // Tab goes through the page as it is laid out (rows above, each column top to bottom, rows
    // below), whatever order the controls were made in.
    std::vector<wxWindow*> laidOut;
    CollectLaidOut(top, laidOut);
    for (size_t i = 1; i < laidOut.size(); ++i) laidOut[i]->MoveAfterInTabOrder(laidOut[i - 1]);
}

wxWindow* CTemplateFieldsPage::ControlOf(int fieldId) const {
    const Slot* slot = Find(fieldId);
    return slot ? slot->control : nullptr;
}

bool CTemplateFieldsPage::IsUnreadable(int fieldId) const {
    const Slot* slot = Find(fieldId);
    return slot && slot->unreadable;
}

wxCheckBox* CTemplateFieldsPage::ShowBoxOf(int fieldId) const {
    const Slot* slot = Find(fieldId);
    return slot ? slot->show : nullptr;
}

wxWindow* CTemplateFieldsPage::CopyButtonOf(int fieldId) const {
    const Slot* slot = Find(fieldId);
    return slot ? slot->copy : nullptr;
}

wxWindow* CTemplateFieldsPage::GeneratorButtonOf(int fieldId) const {
    const Slot* slot = Find(fieldId);
    return slot ? slot->generate : nullptr;
}

CTemplateFieldsPage::Slot* CTemplateFieldsPage::Find(int fieldId) {
    for (Slot& slot : slots_)
        if (slot.field.fieldId == fieldId) return &slot;
    return nullptr;
}

const CTemplateFieldsPage::Slot* CTemplateFieldsPage::Find(int fieldId) const {
    return const_cast<CTemplateFieldsPage*>(this)->Find(fieldId);
}

std::string CTemplateFieldsPage::TextOf(const Slot& slot) const {
    switch (slot.field.kind) {
        case Kind::Edit:
        case Kind::Secret:
        case Kind::MultiLine:
            return static_cast<wxTextCtrl*>(slot.control)->GetValue().utf8_string();
        case Kind::Gender:
            return static_cast<wxChoice*>(slot.control)->GetStringSelection().utf8_string();
        case Kind::Date: {
            const wxDateTime date = static_cast<wxDatePickerCtrl*>(slot.control)->GetValue();
            if (!date.IsValid()) return "";
            return date.ToUTC().Format(kStoredTimeFormat).utf8_string();
        }
    }
    return "";
}

void CTemplateFieldsPage::SetTextOf(Slot& slot, const std::string& text) {
    switch (slot.field.kind) {
        case Kind::Edit:
        case Kind::Secret:
        case Kind::MultiLine:
            static_cast<wxTextCtrl*>(slot.control)->ChangeValue(Wx(text));
            SetLinkTarget(slot.label, text);
            break;
        case Kind::Gender: {
            auto* choice = static_cast<wxChoice*>(slot.control);
            choice->SetSelection(wxNOT_FOUND);
            for (unsigned i = 0; !text.empty() && i < choice->GetCount(); ++i)
                if (choice->GetString(i).utf8_string().rfind(text, 0) == 0) {
                    choice->SetSelection(static_cast<int>(i));
                    break;
                }
            break;
        }
        case Kind::Date: {
            wxDateTime date;
            wxString::const_iterator end;
            if (!text.empty() && date.ParseFormat(Wx(text), kStoredTimeFormat, &end))
                date.MakeFromUTC();
            else
                date = wxInvalidDateTime;
            static_cast<wxDatePickerCtrl*>(slot.control)->SetValue(date);
            break;
        }
    }
}

void CTemplateFieldsPage::MarkUnreadable(wxWindow* control) {
    control->SetBackgroundColour(kUnreadableColour);
    control->SetToolTip(
        "The stored value cannot be read with this key. It stays as it is unless you type a new "
        "one.");
}

void CTemplateFieldsPage::SetControlsTextAndLoadObject() {
    const bool read = ReportingDbErrors(
        kErrorNoPrefix, className_ + "::SetControlsTextAndLoadObject", false, [&] {
            ReadFieldValues(objectId_, readIds_, [this](const FieldValue& row) {
                Slot* slot = Find(row.fieldId);
                if (slot == nullptr) {
                    LoadExtra(row.fieldId, row.name, row.value, row.readable);
                    return;
                }
                if (!row.name.empty()) slot->label->SetLabel(Wx(row.name));
                SetTextOf(*slot, row.value);
                slot->loaded = TextOf(*slot);
                slot->unreadable = !row.readable;
                if (!row.readable) MarkUnreadable(slot->control);
            });
            return true;
        });
    loadFailed_ = !read;
    AfterLoad();
    Layout();
}

void CTemplateFieldsPage::ShowSecret(int fieldId, bool shown) {
    Slot* slot = Find(fieldId);
    if (slot == nullptr || slot->field.kind != Kind::Secret) return;
    auto* old = static_cast<wxTextCtrl*>(slot->control);
    if (old->HasFlag(wxTE_PASSWORD) != shown) return;
    long from = 0, to = 0;
    old->GetSelection(&from, &to);
    auto* edit = new CMenuEdit(this, old->GetId(), old->GetValue(), wxDefaultPosition,
                               wxDefaultSize, shown ? 0 : wxTE_PASSWORD);
    edit->SetEditable(old->IsEditable());
    edit->SetBackgroundColour(old->GetBackgroundColour());
    if (wxToolTip* tip = old->GetToolTip()) edit->SetToolTip(tip->GetTip());
    old->GetContainingSizer()->Replace(old, edit);
    edit->MoveAfterInTabOrder(old);
    old->Destroy();
    slot->control = edit;
    Layout();
    edit->SetSelection(from, to);
}

void CTemplateFieldsPage::CopySecret(int fieldId) {
    const Slot* slot = Find(fieldId);
    if (slot == nullptr) return;
    const wxString value = static_cast<wxTextCtrl*>(slot->control)->GetValue();
    if (value.empty()) return;
    CopySecretToClipboard(value, ReadSettingInt(SettingNamed("PwdGen", "clearclipboard")));
}

void CTemplateFieldsPage::GenerateInto(int fieldId) {
    Slot* slot = Find(fieldId);
    if (slot == nullptr) return;
    CPasswordGeneratorDlg dlg(this, "", false);
    if (dlg.ShowModal() != wxID_OK || dlg.password().empty()) return;
    static_cast<wxTextCtrl*>(slot->control)->SetValue(wxString::FromUTF8(dlg.password()));
}

void CTemplateFieldsPage::SetReadOnly() {
    for (Slot& slot : slots_) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(slot.control))
            edit->SetEditable(false);
        else
            slot.control->Disable();
        if (slot.generate != nullptr) slot.generate->Disable();
    }
}

bool CTemplateFieldsPage::HasChanges() const {
    if (!IsLoaded()) return false;
    for (const Slot& slot : slots_)
        if (TextOf(slot) != slot.loaded) return true;
    return ExtraChanged();
}

std::string CTemplateFieldsPage::Subject() const {
    if (const Slot* subject = Find(kFieldName)) return TextOf(*subject);
    return GetObjectFieldValue(objectId_, kFieldName, Session().databasePath, Session().masterKey);
}

bool CTemplateFieldsPage::SaveObject(bool newObject, bool& wrote) {
    wrote = false;
    std::vector<Write> writes;
    for (const Slot& slot : slots_) {
        const std::string text = TextOf(slot);
        if (text != slot.loaded)
            writes.push_back({slot.field.fieldId, slot.field.key, text, slot.loaded,
                              slot.field.kind != Kind::Date});
    }
    AddExtraWrites(writes);
    if (writes.empty() && !newObject) return true;

    const SessionValues& session = Session();
    // A field the record has no row for (a record made before the field joined its template)
    // gets its row, so that what the user typed is kept.
    const auto store = [&](CppSQLite3DB& db, int fieldId, const std::string& stored) {
        WriteOrAddStoredFieldValue(db, objectId_, fieldId, stored);
    };
    const bool saved = RunOnDatabase(
        session.databasePath, session.masterKey, kErrorNoPrefix,
        " in function " + className_ + "::SaveObject (page \"" + Caption() + "\")", false,
        [&](DbOperation& op) {
            InTransaction(op.db, [&] {
                for (const Write& w : writes)
                    store(
                        op.db, w.fieldId,
                        (w.key == Key::Master ? op.Master() : op.BuiltIn()).EncryptString(w.text));
                store(op.db, kFieldModifier,
                      op.Master().EncryptString(std::to_string(session.userId)));
                store(op.db, kFieldModified, op.Master().EncryptString(CurrentStoredTime()));
            });
            return true;
        });
    if (!saved) return false;

    if (!newObject) {
        // The values stand; an event log that cannot be written is said once, for all of them.
        const std::string subject = Subject();
        for (const Write& w : writes)
            if (w.logged &&
                !WriteLogFileEvent(session.databasePath, kEventDataChanged, session.userId, subject,
                                   objectId_, w.loaded, w.text, w.fieldId))
                break;
    }
    for (Slot& slot : slots_) slot.loaded = TextOf(slot);
    TakeExtraAsLoaded();
    wrote = !writes.empty();
    return true;
}

}  // namespace vc
