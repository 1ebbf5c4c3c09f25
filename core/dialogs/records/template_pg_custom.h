#pragma once
// CTemplatePgCustom, "Custom field": the record's custom fields in a list, with New, Edit and
// Delete (also on the list's context menu, with copying a value and opening a web address).
// Every change is written at once and stays when the record dialog is cancelled; deleting
// removes the field from this record only, its name stays in the catalogue for other records.
// Values of password fields (as a web form's capture stores them) are shown as dots.
#include "core/dialogs/records/template_page.h"

#include <map>
#include <memory>

class wxButton;
class wxMenu;

namespace vc {

class CCustomFieldsListCtrl;

class CTemplatePgCustom : public CTemplatePage {
public:
    inline static constexpr int IDD = 2040;
    enum ControlId : int { IDC_NEW = 1139, IDC_DELETE = 1065, IDC_EDIT = 1140 };
    // Context menu commands.
    enum MenuId : int {
        ID_OPEN = 32921 - 0x2000,
        ID_NEW = 32922 - 0x2000,
        ID_DELETE = 32923 - 0x2000,
        ID_COPY_VALUE = 32924 - 0x2000,
        ID_OPEN_URL = 32925 - 0x2000,
    };

    CTemplatePgCustom(wxWindow* parent, int objectId);

    void SetReadOnly() override;
    bool SaveObject(bool newObject, bool& wrote) override;

    CCustomFieldsListCtrl* List() const { return list_; }
    // The context menu as it shows for the current selection.
    std::unique_ptr<wxMenu> CreateListMenu() const;

private:
    void SetControlsTextAndLoadObject() override;
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnCopyValue();
    void OnOpenUrl();
    bool SelectedIsUrl() const;

    CCustomFieldsListCtrl* list_ = nullptr;
    wxButton* new_ = nullptr;
    wxButton* delete_ = nullptr;
    // The type of each listed field, by field id.
    std::map<long, std::string> types_;
};

}  // namespace vc
