#pragma once
// CRecordDlg: the record dialog for every template the core library's record dialog does not
// edit (all but the contact and the web form). Its fields are the template's `template_fields`:
// the record's name first, then the template's own fields in their order, then the comments as
// a multi-line note; each labelled with the field's name in the database. Passwords are masked,
// with a Show box beside them; a date field has a date picker. Creation and modification times
// are shown, not edited.
//
// A new record is made when the dialog opens and removed again on Cancel. OK writes exactly the
// fields whose text changed, then the modification stamps, in one transaction: a refused write
// shows the error box, leaves the record as it was and keeps the dialog open. After the commit,
// one "Data changed" event per changed field of an existing record (the first that cannot be
// written ends them, with one box). A value that does not
// decipher is shown empty and marked, and is only written when the user types a new one.
// Without the edit right every field is read-only and OK writes nothing.
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxCheckBox;
class wxFlexGridSizer;
class wxStaticText;

namespace host {

class CRecordDlg : public wxDialog {
public:
    CRecordDlg(wxWindow* parent, int objectId, int templateId, bool newObject, int folderId);
    ~CRecordDlg() override;

    // Opens the dialog; wxID_OK or wxID_CANCEL.
    int ShowModal() override;

    // The record edited: the new one when the dialog created it (-1 when that failed).
    int ObjectId() const { return objectId_; }
    // True when OK wrote at least one change.
    bool DataChanged() const { return dataChanged_; }

    // The control showing a field (a text entry or a date picker); nullptr when not shown.
    wxWindow* ControlOf(int fieldId) const;
    // The Show box of a password field; nullptr for other fields.
    wxCheckBox* ShowBoxOf(int fieldId) const;
    // The field ids shown, top to bottom.
    std::vector<int> ShownFields() const;

private:
    enum class Kind { Edit, Password, Notes, Date };
    struct Slot {
        int fieldId = 0;
        Kind kind = Kind::Edit;
        bool masterKey = true;  // field.is_encrypted
        wxStaticText* label = nullptr;
        wxWindow* control = nullptr;
        wxCheckBox* show = nullptr;
        std::string loaded;  // the text as loaded (or as last saved)
    };

    // Reads the template's fields with the record's values and makes their controls.
    bool LoadFields();
    void BuildLayout(const std::string& created, const std::string& modified);
    std::string TextOf(const Slot& slot) const;
    void SetTextOf(Slot& slot, const std::string& text);
    // Masks or shows a password field: the entry is made again, as masking is fixed at creation.
    void ShowPassword(Slot& slot, bool shown);
    void SetReadOnly();
    // Writes what changed; false when the database refused (nothing of it was written).
    bool Save();
    // Some field differs from what was loaded (or last saved), and may be edited.
    bool HasUnsavedChanges() const;
    bool InDatePicker(wxWindow* window) const;
    void OnOK(wxCommandEvent& event);
    // Asks before typed changes are thrown away.
    void OnCancel(wxCommandEvent& event);

    int objectId_ = -1;
    int templateId_ = -1;
    bool newObject_ = false;
    int folderId_ = 0;
    bool dataChanged_ = false;
    bool readOnly_ = false;
    std::vector<Slot> slots_;
    wxFlexGridSizer* grid_ = nullptr;
};

}  // namespace host
