#include "host/demo/demo_dialogs.h"

#include <wx/button.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace host {

void DemoDialogs::Press(wxDialog& dialog, int buttonId) {
    wxWindow* button = dialog.FindWindow(buttonId);
    if (!button || !button->IsEnabled()) {
        std::printf("    (the dialog has no enabled button %d; cancelled)\n", buttonId);
        dialog.EndModal(wxID_CANCEL);
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, buttonId);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

int DemoDialogs::Enter(wxDialog* dialog) {
    if (auto* box = wxDynamicCast(dialog, wxMessageDialog)) {
        std::printf("    message box: \"%s\" (answered OK)\n",
                    box->GetMessage().utf8_string().c_str());
        std::fflush(stdout);
        return wxID_OK;
    }
    const std::string title = dialog->GetTitle().utf8_string();
    const auto found = scripts_.find(title);
    if (found == scripts_.end()) {
        std::printf("    unexpected dialog \"%s\" (cancelled)\n", title.c_str());
        std::fflush(stdout);
        return wxID_CANCEL;
    }
    Script script = std::move(found->second);
    scripts_.erase(found);
    dialog->CallAfter([dialog, script] { script(*dialog); });
    return wxID_NONE;
}

}  // namespace host
