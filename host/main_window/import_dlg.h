#pragma once
// CImportDlg, "Import": picks a file from another password manager or a browser, its format
// (found from the file, or chosen; a CSV of its own columns with a column mapping), the folder
// to put the entries in and what to do with entries already stored, and shows what the import
// will make before anything is written. Import writes it all in one transaction; a file with a
// fault, or a failed write, is shown in a box and leaves the database as it was.
#include "core/transfer/database_import.h"

#include <wx/dialog.h>

#include <string>

class wxChoice;
class wxComboBox;
class wxFilePickerCtrl;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace host {

class CImportDlg : public wxDialog {
public:
    // `folders`: names of the database's top folders, offered as places to import into.
    CImportDlg(wxWindow* parent, const std::vector<std::string>& folders);

    // After Import: what was made.
    const vc::transfer::ImportSummary& Summary() const { return summary_; }

private:
    // Shows the plan for the file (read again with `readFile`: another file, format or
    // mapping); an unreadable file shows why and disables Import.
    void Refresh(bool readFile);
    vc::transfer::ImportOptions Options() const;
    void OnImport();

    wxFilePickerCtrl* file_ = nullptr;
    wxChoice* format_ = nullptr;
    wxTextCtrl* mapping_ = nullptr;
    wxComboBox* folder_ = nullptr;
    wxRadioButton* update_ = nullptr;
    wxRadioButton* skip_ = nullptr;
    wxListCtrl* preview_ = nullptr;
    wxStaticText* plan_ = nullptr;
    vc::transfer::ParsedFile parsed_;
    bool readable_ = false;  // parsed_ holds the chosen file's entries
    vc::transfer::ImportSummary summary_;
};

}  // namespace host
