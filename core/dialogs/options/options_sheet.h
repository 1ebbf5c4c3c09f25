#pragma once
// core/dialogs/options/ holds the options pages and database properties; it uses the domain,
// core/dialogs/art and platform/ui.
//
// COptionsSheet, "Options": the option pages in a tree (a caption "Node::Page" puts the page
// under the node "Node"; a node without a page of its own asks the user to pick one under it).
// OK applies every page, in the order they were added; Cancel applies none. The sheet points
// the profile manager at the settings file before any page reads it.
#include "core/dialogs/options/option_pages.h"

#include <wx/dialog.h>
#include <wx/treebook.h>

#include <functional>
#include <vector>

namespace vc {

class COptionsSheet : public wxDialog {
public:
    // The pages of the sheet, by the set it is opened with.
    enum class Pages { All, BackUpOnly, StartupOnly };

    COptionsSheet(wxWindow* parent, Pages pages);
    wxTreebook& Tree() { return *tree_; }
    const std::vector<COptionPage*>& OptionPages() const { return pages_; }
    // Shows page `page` of OptionPages().
    void ShowPage(const COptionPage* page);

private:
    void AddOptionPage(COptionPage* page);
    void OnOK(wxCommandEvent& event);

    wxTreebook* tree_ = nullptr;
    std::vector<COptionPage*> pages_;
};

// The sheet with the Startup page alone (the logon dialog's "Startup Options...").
void RunStartupOptions(wxWindow* parent);

}  // namespace vc

// Exports. RunOptions records the database path, master key and user id in the session values
// (the User Management page works on that database) and shows every page, General first;
// RunOptionsBackUp shows the BackUp page alone. Nothing happens without a display.
extern "C" void RunOptions(std::string dbPath, std::string masterKey, int32_t userId);
extern "C" void RunOptionsBackUp();
