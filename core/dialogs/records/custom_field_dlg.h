#pragma once
// CCustomFieldDlg: adds a custom field to a record ("New Field") or changes the value of one
// the record has ("Edit Field"). A new field takes its name from the shared catalogue of custom
// fields (names typed in are added to it) and its type from the URL box ("url" or "string");
// naming a field already in the catalogue reuses it and sets its type for every record that has
// it. OK writes at once: the catalogue row and the value in one transaction. A missing name or
// one the record already has keeps the dialog open with a message. A stored value this key
// cannot read is shown empty and marked, and OK keeps it unless a new one was typed. Without
// the edit right the dialog shows the field and writes nothing.
// The value of a password field is shown as dots and can be made with the password generator;
// Tab from the name goes to the value.
#include <wx/dialog.h>

#include <string>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

namespace vc {

class CCustomFieldDlg : public wxDialog {
public:
    inline static constexpr int IDD = 157;
    enum ControlId : int { IDC_NAME = 1145, IDC_VALUE = 1146, IDC_URL = 1072 };

    // `fieldId` -1: a new field for the record; otherwise the record's field to edit.
    CCustomFieldDlg(wxWindow* parent, int objectId, int fieldId);

    // After OK: the field's id, name and value, and its type.
    int FieldId() const { return fieldId_; }
    const std::string& Name() const { return name_; }
    const std::string& Value() const { return value_; }
    const std::string& Type() const { return type_; }

private:
    void Load();
    void OnNameChosen();
    void OnOK(wxCommandEvent& event);
    bool StoreNew();
    bool StoreEdit();

    int objectId_;
    int fieldId_;
    bool newField_;
    bool unreadable_ = false;  // the stored value did not decipher under this key
    std::string name_, value_, type_;
    wxComboBox* nameBox_ = nullptr;
    wxTextCtrl* valueEdit_ = nullptr;
    wxButton* generate_ = nullptr;  // for a password: opens the generator
    wxCheckBox* url_ = nullptr;
};

}  // namespace vc
