#pragma once
// core/dialogs/webforms/ holds the web forms' dialogs; it uses the domain and the record dialogs.
//
// CWebFormsDlg, "WebForms": every web form of the database with its address, in the order the
// database lists them. The user edits a form in the record dialog (Edit, Open or a double
// click), deletes one (with the right to delete web forms, after a question), or picks one of the
// seven form actions from the list's menu. An action closes the dialog and is handed back with
// the form's id and address (Result, FormId, Address); the caller carries it out. OK without an
// action leaves the result at -1.
//
// The dialog works on the session's database path, master key, user id and rights. Its size and
// position are kept under "CWebFormsDlg"; the column widths as the user parameters "wbfscol1w"
// and "wbfscol2w" of the current user.
#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class wxMenu;

namespace vc {

// The forms list: a click beside the rows leaves the last chosen row selected; header clicks
// do nothing (the rows keep their order).
class CWebFormsListCtrl : public wxListCtrl {
public:
    inline static constexpr int IDC = 2133;
    explicit CWebFormsListCtrl(wxWindow* parent);

private:
    long mark_ = -1;  // the row chosen last
};

class CWebFormsDlg : public wxDialog {
public:
    inline static constexpr int IDD = 2108;
    enum ControlId : int { IDC_EDIT = 2134, IDC_DELETE = 2040 };
    // The list menu's commands (wx menu ids stay below 32768).
    enum CommandId : int {
        ID_OPEN = wxID_HIGHEST + 1,
        ID_GO_AND_LOGIN,
        ID_LOGIN_NEW_WINDOW,
        ID_GO_AND_FILL,
        ID_FILL_NEW_WINDOW,
        ID_LOGIN_CURRENT_FORM,
        ID_FILL_CURRENT_FORM,
        ID_GO_TO,
        ID_DELETE,
    };
    // The result codes of the actions (the dialog's own numbering, not the default-action codes
    // of stored forms).
    enum Result : int {
        kNoAction = -1,
        kGoAndFill = 1,
        kFillCurrentForm = 2,
        kGoAndLogin = 3,
        kLoginNewWindow = 4,
        kGoTo = 5,
        kFillNewWindow = 6,
        kLoginCurrentForm = 7,
    };

    explicit CWebFormsDlg(wxWindow* parent);
    ~CWebFormsDlg() override;

    int32_t Result() const { return result_; }
    int32_t FormId() const { return formId_; }
    const std::string& Address() const { return address_; }
    CWebFormsListCtrl& List() { return *list_; }

    // The list's menu: Open, the seven actions, Delete (refused with a message without the
    // right to delete).
    std::unique_ptr<wxMenu> CreateListMenu() const;
    // Replaces how the list's menu is shown (at a point of the list); tests look at it there.
    void SetMenuShower(std::function<void(wxMenu&, const wxPoint&)> show) {
        showMenu_ = std::move(show);
    }

private:
    void FillWebFormsList();
    long SelectedRow() const;
    void SelectRow(long row);

    void OnEdit(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnAction(wxCommandEvent& event);
    void OnRowActivated(wxListEvent& event);
    void OnRowRightClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnColumnEndDrag(wxListEvent& event);

    CWebFormsListCtrl* list_ = nullptr;
    int32_t result_ = kNoAction;
    int32_t formId_ = -1;
    std::string address_;
    std::function<void(wxMenu&, const wxPoint&)> showMenu_ =
        [this](wxMenu& menu, const wxPoint& at) { list_->PopupMenu(&menu, at); };
};

}  // namespace vc

// Export: shows the web forms manager. Records the database path, settings file, master key,
// user id and rights (eleven integers; none means no rights) in the session values and loads
// the database's event-log settings. Out: the picked action's code (-1 for none), the form's id
// (-1) and its address (""). Null out pointers, or no display, make the call do nothing.
extern "C" void RunWebFormsDlg(int32_t* result, int32_t* formId, std::string dbPath,
                               std::string settingsPath, std::string masterKey, int32_t userId,
                               const int32_t* rights, std::string* address);
