#pragma once
// core/dialogs/records/ holds the record dialog and its pages; it uses the domain and the dialogs
// of session and tools.
//
// CTemplateDlg: the record dialog, for a record of any template, in a resizable window with a
// tab per page (CTemplateTab). A contact (template 5) and a web form (template 7) have pages of
// their own; every other template gets a "General" page with its fields. All records have the
// Details (expiration, icon, colours), Files and Custom field pages. A new record is created
// when the dialog opens, so every page works on a real record, and deleted again on Cancel. A
// record whose template or first page cannot be read opens no dialog: one box says why. OK
// saves every page, each in a transaction of its own; when a page cannot be saved the error box
// names it and the dialog stays open on that page (the pages saved before it keep what they
// wrote). Cancel, Escape and the close box ask before typed changes are thrown away; Escape in
// a date picker is the picker's. Without the edit right every page is read-only and OK writes
// nothing. Ctrl+Tab moves to the next page, from the last to the first. Size and position are
// remembered per template, never below the template's minimum size.
#include "core/dialogs/records/template_page.h"

#include <wx/dialog.h>
#include <wx/notebook.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

inline constexpr int kContactTemplate = 5;
inline constexpr int kWebFormTemplate = 7;

// The tab control of the record dialog: makes the pages of a template and owns them.
class CTemplateTab : public wxNotebook {
public:
    inline static constexpr int IDC = 2045;
    explicit CTemplateTab(wxWindow* parent);

    // Makes the template's pages for the record.
    void CreatePages(int templateId, int objectId);
    // Shows the next page, the first after the last.
    void SelectNextPage();
    // The pages in tab order.
    const std::vector<CTemplatePage*>& Pages() const { return pages_; }

private:
    void OnPageChanged(wxBookCtrlEvent& event);

    std::vector<CTemplatePage*> pages_;
};

class CTemplateDlg : public wxDialog {
public:
    inline static constexpr int IDD = 369;

    CTemplateDlg(wxWindow* parent, int objectId, int templateId, bool newObject, int folderId);

    // Opens the dialog; wxID_OK or wxID_CANCEL.
    int ShowModal() override;

    // The record edited: the new one when the dialog created it (-1 when that failed).
    int ObjectId() const { return objectId_; }
    // True when a page wrote at least one change.
    bool DataChanged() const { return dataChanged_; }
    CTemplateTab& Tab() { return *tab_; }

private:
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Some page holds typed changes the user may lose.
    bool HasUnsavedChanges() const;

    CTemplateTab* tab_ = nullptr;
    int objectId_ = -1;
    int templateId_ = -1;
    bool newObject_ = false;
    int folderId_ = 0;
    bool dataChanged_ = false;
};

}  // namespace vc

// Export: opens the record dialog as the host program does. Records the database path, the
// settings file, master key, user id, rights (11 integers) and log settings (13 integers) in
// the session values. *result: 1 (OK) or 2 (Cancel); *objectId: in the record to open, out the
// record edited (the new one for newObject != 0); *dataChanged: 1 when a page wrote a change.
extern "C" void RunObjectWebForm(int32_t* result, std::string dbPath, std::string settingsPath,
                                 std::string masterKey, int32_t userId, int32_t folderId,
                                 int32_t* objectId, const int32_t* rights, int32_t newObject,
                                 int32_t templateId, int32_t* dataChanged,
                                 const int32_t* logSettings);
