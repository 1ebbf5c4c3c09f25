#pragma once
// host/demo/ is the demo command; it uses host/commands, page_browser/band_host and demo/.
//
// DemoDialogs: answers the modal dialogs a scripted run meets, as a user would. A dialog with a
// scripted title is shown and its script runs inside the dialog's own modal loop; a message box
// is printed and answered with OK without being shown; any other dialog is printed and
// cancelled, so a run never waits for a person.
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>
#include <map>
#include <string>

namespace host {

class DemoDialogs : private wxModalDialogHook {
public:
    using Script = std::function<void(wxDialog&)>;

    DemoDialogs() { Register(); }
    ~DemoDialogs() override { Unregister(); }

    // Runs `script` once, in the loop of the next dialog titled `title`.
    void On(const std::string& title, Script script) { scripts_[title] = std::move(script); }

    // Presses a button of `dialog` (by its id) as a click does.
    static void Press(wxDialog& dialog, int buttonId);

private:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

    std::map<std::string, Script> scripts_;
};

}  // namespace host
