#pragma once
// CDBPropertiesDlg, "Database Properties": facts about a database file (General), its
// descriptive summary (Summary) and its event-log switches (Event Log), on three tabs. OK
// writes the summary texts and switches the user changed, nothing else; Compact Now rebuilds
// the file without its free space (after a question); Clear Log empties the event log (after a
// question). In read-only mode (no user logged on) every field is read-only and the dialog
// writes nothing: Compact Now and Clear Log are disabled and OK only closes it.
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include <array>
#include <string>

class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

namespace vc {

class CDBPropertiesPageGeneralDlg : public wxPanel {
public:
    inline static constexpr int IDD = 139;
    enum ControlId : int { IDC_TITLE = 1032, IDC_SIZE = 1033, IDC_PROTECTION = 1034 };
    CDBPropertiesPageGeneralDlg(wxWindow* parent, const std::string& dbPath);
    // Reads every fact again (after compacting).
    void ReadFacts();

private:
    std::string dbPath_;
    wxTextCtrl* title_ = nullptr;
    std::array<wxTextCtrl*, 8> facts_{};
};

class CDBPropertiesPageSummaryDlg : public wxPanel {
public:
    inline static constexpr int IDD = 140;
    // The parameters of the seven fields, in field order.
    static constexpr std::array<const char*, 7> kParams = {
        "title", "subject", "autor", "company", "manager", "category", "comments"};
    // Control ids of the fields, in field order: kFirstField + index.
    inline static constexpr int kFirstField = 1040;
    CDBPropertiesPageSummaryDlg(wxWindow* parent, const std::string& dbPath, bool readOnly);
    // Writes the fields whose text differs from what was read at opening; throws the
    // database error.
    void Save(class CppSQLite3DB& db) const;

private:
    std::array<wxTextCtrl*, 7> fields_{};
    std::array<std::string, 7> read_{};
};

class CDBPropertiesPageLogDlg : public wxPanel {
public:
    inline static constexpr int IDD = 2112;
    enum ControlId : int { IDC_ENABLED = 1223, IDC_DAYS = 2041, IDC_CLEAR_LOG = 5008 };
    // The switch parameters after "log" and "logday", in order, with their check boxes' ids.
    static constexpr std::array<const char*, 7> kSwitches = {
        "logpar1", "logpar2", "logpar3", "logpar4", "logpar5", "logpar6", "logpar7"};
    static constexpr std::array<int, 7> kSwitchIds = {5001, 5002, 5003, 5004, 5006, 5005, 5007};
    CDBPropertiesPageLogDlg(wxWindow* parent, const std::string& dbPath,
                            const std::string& masterKey, bool readOnly);
    // Writes each of log, logday, logpar1-7 that the user changed, in that order; throws the
    // database error.
    void Save(class CppSQLite3DB& db) const;

private:
    void OnClearLog(wxCommandEvent& event);

    std::string dbPath_;
    std::string masterKey_;
    wxCheckBox* enabled_ = nullptr;
    wxSpinCtrl* days_ = nullptr;
    std::array<wxCheckBox*, 7> switches_{};
    // What the controls showed at opening: log, logday, logpar1-7.
    std::array<int, 9> shown_{};
};

// The tabs of the dialog, in order: General, Summary, Event Log.
class CDBPropertiesTabManager : public wxNotebook {
public:
    inline static constexpr int IDC = 1030;
    CDBPropertiesTabManager(wxWindow* parent, const std::string& dbPath,
                            const std::string& masterKey, bool readOnly);
    CDBPropertiesPageGeneralDlg* General = nullptr;
    CDBPropertiesPageSummaryDlg* Summary = nullptr;
    CDBPropertiesPageLogDlg* Log = nullptr;
};

class CDBPropertiesDlg : public wxDialog {
public:
    inline static constexpr int IDD = 138;
    enum ControlId : int { IDC_COMPACT = 1062 };
    CDBPropertiesDlg(wxWindow* parent, const std::string& dbPath, const std::string& masterKey,
                     bool readOnly);
    CDBPropertiesTabManager& Tabs() { return *tabs_; }

private:
    void OnOK(wxCommandEvent& event);
    void OnCompact(wxCommandEvent& event);

    std::string dbPath_;
    std::string masterKey_;
    bool readOnly_ = false;
    CDBPropertiesTabManager* tabs_ = nullptr;
};

// Compacts the database file (VACUUM). Returns "" on success, else what went wrong in words a
// user understands (the file is left as it was).
std::string CompactDatabase(const std::string& dbPath);

}  // namespace vc

// Export: shows the dialog for `dbPath`; *result: wxID_OK (1) or wxID_CANCEL (2). A
// `readOnly` of 1 (no user logged on) lets the user look only.
extern "C" void RunDBPropertiesDlg(int32_t* result, int32_t readOnly, std::string dbPath,
                                   std::string masterKey);
