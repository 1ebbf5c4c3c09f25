#pragma once
// A script for the native file dialogs, which say what they choose in their titles: wx reports
// an empty title for them; the title the user reads is the dialog's message.
#include "tests/support/dialog_driver.h"

#include <wx/filedlg.h>

#include <functional>
#include <string>

namespace formband {

inline testsupport::DialogDriver::Script FileDialogScript(
    const std::string& title, std::function<void(wxFileDialog&)> script) {
    return [title, script](wxDialog& d) {
        auto* dialog = wxDynamicCast(&d, wxFileDialog);
        ASSERT_NE(dialog, nullptr) << testsupport::ClassNameOf(d);
        EXPECT_EQ(dialog->GetMessage().utf8_string(), title);
        script(*dialog);
    };
}

}  // namespace formband
