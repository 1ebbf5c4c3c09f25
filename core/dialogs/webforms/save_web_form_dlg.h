#pragma once
// CSaveWebFormDlg, "Save Web Form": saves the page the user is looking at as a web form. The
// user names the form (the page title and the page's host are offered), picks the folder it
// goes into, or picks one of the forms already stored for the page's host to overwrite it.
// The address and the user name that will be stored are shown (the password never is).
//
// OK with no form picked creates a new web-form record, captures the page into it and ends the
// dialog with wxID_OK. OK (or a double click) on a stored form asks before overwriting it; Yes
// updates its address, change stamps and fields (name and folder stay) and ends the dialog
// with wxID_CANCEL, No keeps the dialog open. When a stored form already holds this login (same
// address and user name, FindStoredLogin) the dialog opens with that form picked and says that
// Save updates it; OK then updates it without a question, and "Save as a new web form" makes a
// new record instead. A save that fails (new or overwrite) is reported
// once and keeps the dialog open with nothing written. The list's menu opens a stored form in the
// record dialog (the list is filled again after OK) and deletes one, for a user with the right to
// delete web forms.
//
// Opening the dialog records the database path, master key and user id in the session values;
// the rights and log settings are the session's.
#include "core/webforms/web_form_store.h"

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxCheckBox;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxMenu;

namespace vc {

class CFolderComboBox;

class CSaveWebFormDlg : public wxDialog {
public:
    inline static constexpr int IDD = 2005;
    enum ControlId : int {
        IDC_FOLDER = 2002,
        IDC_FORMS = 2004,
        IDC_NAME = 2008,
        IDC_ADDRESS = 2010,
        IDC_USER_NAME = 2011,
        IDC_UPDATE_NOTE = 2012,
        IDC_SAVE_AS_NEW = 2013,
    };
    // The list menu's commands (wx menu ids stay below 32768).
    enum CommandId : int { ID_FORM_OPEN = wxID_OPEN, ID_FORM_DELETE = wxID_DELETE };

    // The page to save: its title, address and inputs (as ReadPageFields gives them).
    struct Page {
        std::string title;
        std::string url;
        std::vector<WebFormField> fields;
    };

    CSaveWebFormDlg(wxWindow* parent, Page page, const std::string& dbPath,
                    const std::string& masterKey, int32_t userId);
    ~CSaveWebFormDlg() override;

    // The forms list's menu for the selected form: Open, and Delete, enabled only for a user
    // with the right to delete web forms.
    std::unique_ptr<wxMenu> CreateListMenu() const;

private:
    void FillFolders();
    void FillFormsList();
    long SelectedRow() const;
    void SelectRow(long row);
    bool AskOverwrite(long row) const;
    bool SaveNew();
    bool Overwrite(long row);
    // Whether `row` is the stored form this login already is, to be updated without a question.
    bool IsSameLogin(long row) const;
    // Follows "Save as a new web form": name and folder count only for a new form.
    void ShowSaveAsNew();

    void OnOK(wxCommandEvent& event);
    void OnRowActivated(wxListEvent& event);
    void OnRowRightClick(wxListEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    Page page_;
    wxComboBox* name_ = nullptr;
    CFolderComboBox* folders_ = nullptr;
    wxListCtrl* forms_ = nullptr;
    std::vector<std::string> formNames_;  // per row of the list
    int sameLogin_ = -1;                  // the stored form holding this login, or -1
    wxCheckBox* saveAsNew_ = nullptr;
};

}  // namespace vc
