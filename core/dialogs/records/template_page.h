#pragma once
// CTemplatePage: what every page of the record dialog keeps with the dialog. A page is a child
// panel of the dialog's tab control, made for one record. It loads its fields once, from the
// database (the first page of a template when it is made, the others the first time they are
// shown), saves its changes when the dialog is confirmed, and shows read-only controls to a user
// without the edit right.
//
// CTemplateFieldsPage is the page of fixed template fields: a table of fields, each with its
// label (replaced by the field's name in the database) and its control. It reads every field
// with one query, deciphering each value under the key the field is stored with; a value that
// does not decipher is shown empty and marked, and is only written when the user types a new
// one; a read the database refuses marks the page LoadFailed. Saving writes exactly the fields
// whose text changed, then the record's modification stamps, in one transaction; after it commits,
// one "Data changed" event per changed field of an existing record.
#include <wx/panel.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxStaticText;
class wxTextCtrl;
class wxChoice;
class wxDatePickerCtrl;
class wxSizer;

class wxCheckBox;

namespace vc {

class CEncryption;

class CTemplatePage : public wxPanel {
public:
    CTemplatePage(wxWindow* parent, int id, int objectId, std::string caption);

    const std::string& Caption() const { return caption_; }
    bool IsLoaded() const { return loaded_; }
    // True when the page could not read the record (its error box has said why): it shows
    // nothing of the record, so the dialog does not open on it.
    bool LoadFailed() const { return loadFailed_; }

    // Loads the page's fields, once; later calls do nothing.
    void EnsureLoaded();
    // Makes every editing control read-only or disabled.
    virtual void SetReadOnly() = 0;
    // True when something typed or chosen on the page differs from what was loaded (or last
    // saved) and the page may be edited: closing without saving would lose it.
    virtual bool HasChanges() const { return false; }
    // Writes what changed. Returns false when the database refused (the error box was shown and
    // nothing of this page was written); `wrote` is set when something was written. A page that
    // saved takes its texts as loaded, so saving again writes nothing.
    virtual bool SaveObject(bool newObject, bool& wrote) = 0;

protected:
    virtual void SetControlsTextAndLoadObject() = 0;

    int objectId_ = -1;
    bool loadFailed_ = false;

private:
    std::string caption_;
    bool loaded_ = false;
};

class CTemplateFieldsPage : public CTemplatePage {
public:
    // Secret: a one-line entry shown as dots, with a Show box and a copy button beside it (the
    // copy leaves the clipboard after the delay the generator's setting gives); a password also
    // gets a button that opens the password generator.
    enum class Kind { Edit, Secret, MultiLine, Gender, Date };
    enum class Key { BuiltIn, Master };
    struct Field {
        int fieldId;
        int labelId;
        const char* caption;  // shown until the database's field name is read
        int controlId;
        Kind kind = Kind::Edit;
        Key key = Key::Master;
        int column = 0;          // pages with two columns of fields: 0 left, 1 right
        bool link = false;       // the label is a link to the address the field holds
        bool generator = false;  // a secret the password generator may fill in
    };

    // `fields` in write order; `readIds` the fields read into the page (nullopt: all the
    // record's fields).
    CTemplateFieldsPage(wxWindow* parent, int id, int objectId, std::string caption,
                        std::string className, std::vector<Field> fields,
                        std::optional<std::vector<int>> readIds);

    void SetReadOnly() override;
    bool HasChanges() const override;
    bool SaveObject(bool newObject, bool& wrote) override;

    // The control showing a field (for the page's own extras and for tests).
    wxWindow* ControlOf(int fieldId) const;
    // True when the field's stored value could not be deciphered when the page loaded.
    bool IsUnreadable(int fieldId) const;
    // Marks a control whose stored value could not be read (also used by the field dialogs).
    static void MarkUnreadable(wxWindow* control);
    // A secret's Show box, copy button and generator button; nullptr where the field has none.
    wxCheckBox* ShowBoxOf(int fieldId) const;
    wxWindow* CopyButtonOf(int fieldId) const;
    wxWindow* GeneratorButtonOf(int fieldId) const;

protected:
    // One field write of a save, in order.
    struct Write {
        int fieldId;
        Key key;
        std::string text;
        std::string loaded;
        bool logged;
    };
    struct Slot {
        Field field;
        wxWindow* label = nullptr;
        wxWindow* control = nullptr;
        std::string loaded;
        bool unreadable = false;
        wxCheckBox* show = nullptr;    // for a secret
        wxWindow* copy = nullptr;      // for a secret
        wxWindow* generate = nullptr;  // for a secret the generator may fill in
    };

    void SetControlsTextAndLoadObject() override;
    // Masks or shows a secret: its entry is made again, as masking is fixed at creation.
    void ShowSecret(int fieldId, bool shown);
    // Puts a secret on the clipboard for the delay the settings give.
    void CopySecret(int fieldId);
    // Opens the password generator; OK puts its password into the field.
    void GenerateInto(int fieldId);
    // Lays the fields out: label, control and the field's trailing button (if any) per row, in
    // `order` (field ids; default: the write order); `above` and `below` frame them.
    void BuildLayout(const std::vector<int>& order = {}, wxSizer* above = nullptr,
                     wxSizer* below = nullptr);
    // Hooks for pages with more than plain fields. Rows are (field id, value, readable).
    virtual void LoadExtra(int fieldId, const std::string& name, const std::string& value,
                           bool readable) {}
    virtual void AfterLoad() {}
    virtual void AddExtraWrites(std::vector<Write>& writes) {}
    virtual void TakeExtraAsLoaded() {}
    // Whether the page's extras differ from what was loaded.
    virtual bool ExtraChanged() const { return false; }
    // The subject written into the events: the page's own subject field, else the record's.
    virtual std::string Subject() const;
    // A field's text as the user sees it now.
    std::string TextOf(const Slot& slot) const;
    void SetTextOf(Slot& slot, const std::string& text);
    Slot* Find(int fieldId);
    const Slot* Find(int fieldId) const;

    std::vector<Slot> slots_;
    // A button shown after a field's control, by field id.
    std::vector<std::pair<int, wxWindow*>> trailing_;

private:
    std::string className_;
    std::optional<std::vector<int>> readIds_;
};

// Deciphers a stored value. False (and "") when it does not decipher to a readable text: a
// sealed value that fails its check, bytes that are not UTF-8, or control characters other than
// tab and line breaks, as a wrong key or a damaged text gives.
bool DecipherValue(const CEncryption& cipher, const char* stored, std::string& value);

// One row of a field query, deciphered: the field's name under the built-in key, the value
// under the key the field is stored with (readable: see DecipherValue).
struct FieldValue {
    int fieldId;
    std::string name;
    std::string value;
    bool readable;
};
// Reads the record's values of `fieldIds` (nullopt: of all its fields) from the current
// database and hands over each row, deciphered. Nothing for an empty database path. Database
// errors reach the caller as CppSQLite3Exception.
void ReadFieldValues(int objectId, const std::optional<std::vector<int>>& fieldIds,
                     const std::function<void(const FieldValue&)>& onRow);

}  // namespace vc
