#pragma once
// CDaduzUdaraDlg, "DaduzUdara template": edits a record's keystroke template (notation in
// daduz_udara.h). "Add key" offers the 31 special keys, "Add general field" and "Add custom
// field" the names of the record's non-empty fields (dates and fields kept off the menus
// excluded); a chosen entry replaces the selection of the template or is inserted at the caret.
// The typing speed is the template's leading "{DELAY=n}": editing either one updates the other.
// The dialog reads the database only for the field menus and writes nothing.
#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>

class wxMenu;
class wxTextCtrl;

namespace vc {

class CDaduzUdaraDlg : public wxDialog {
public:
    inline static constexpr int IDD = 2044;
    enum ControlId : int {
        IDC_TEMPLATE = 2041,
        IDC_GENERAL_FIELD = 2042,
        IDC_CUSTOM_FIELD = 2040,
        IDC_KEY = 2043,
        IDC_SPEED = 2045,
        IDC_HELP = 2044,
    };
    enum class Menu { Keys, GeneralFields, CustomFields };
    // The first command id of a menu's entries; one id per entry, at most kMaxEntries.
    static constexpr int kFirstEntry = 3000;
    static constexpr int kMaxEntries = 60;
    static constexpr int kHelpContext = 1552;

    CDaduzUdaraDlg(wxWindow* parent, int objectId, const std::string& text,
                   const std::string& dbPath);

    // The template as the controls hold it now.
    std::string Text() const;
    // Builds the menu a button shows (replacing the previous one) and returns it: its first
    // kMaxEntries entries. Null when the database could not be read (the error box was shown).
    wxMenu* PrepareMenu(Menu which);

private:
    void OnMenuButton(Menu which, wxWindow* button);
    void OnEntry(wxCommandEvent& event);
    void OnSpeedChanged();
    void OnTemplateChanged();
    bool QueryFieldNames(bool custom, std::vector<std::string>* names);

    int objectId_;
    std::string dbPath_;
    wxTextCtrl* template_ = nullptr;
    wxTextCtrl* speed_ = nullptr;
    std::unique_ptr<wxMenu> menu_;
};

}  // namespace vc

// Export: the template editor for the record `objectId` of the database `dbPath`. *text is the
// template in, and out the template as the dialog last held it (whichever button ended it);
// *result is 1 after OK, 2 after Cancel. Callers take the text only after OK.
extern "C" void RunDaduzUdaraDlg(int32_t* result, std::string* text, int32_t objectId,
                                 std::string dbPath);
