#pragma once
// CPropertyOptionBrowsers, "Browsers": the browsers whose VaultCore extension is paired with
// VaultCore (platform/os/browser_pairings.h), each by the name the pairing window gave it and when
// it was paired. Remove takes the selected ones off the list; OK removes their pairings, so
// that their extensions must be paired again before they fill or save anything; Cancel keeps
// them.
#include "core/dialogs/options/option_pages.h"

#include <string>
#include <vector>

class wxButton;
class wxListCtrl;

namespace vc {

class CPropertyOptionBrowsers : public COptionPage {
public:
    enum ControlId : int { IDC_BROWSERS = 2101, IDC_REMOVE = 2102 };
    // `pairingsPath`: the pairings file ("" for this user's).
    explicit CPropertyOptionBrowsers(wxWindow* parent, const std::string& pairingsPath = "");
    void Apply() override;

private:
    void Fill();
    void OnRemove();

    std::string path_;
    // The extension keys of the pairings listed, row by row, and those removed.
    std::vector<std::string> keys_;
    std::vector<std::string> removed_;
    wxListCtrl* list_ = nullptr;
    wxButton* remove_ = nullptr;
};

}  // namespace vc
