#include "toolbar/database_commands.h"

#include "platform/win/message_box.h"
#include "session_client/dialogs/database_dialogs.h"
#include "toolbar/identifiers.h"
#include "toolbar/no_database_dlg.h"

namespace formband {

bool CheckDatabase(const CoreBinding& binding) {
    if (binding.IsDatabaseAvailable()) return true;
    platform::ShowMessageBox(NoDatabaseText(binding.RememberedDatabase()), kProgramTitle,
                             platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

bool EnsureDatabase(CoreBinding& binding, wxWindow* owner, const SessionView& view) {
    if (binding.HasDatabaseToWorkOn()) return true;
    CNoDatabaseDlg choice(owner, binding.RememberedDatabase());
    switch (choice.ShowModal()) {
        case wxID_OPEN:
            return OpenDatabase(binding, owner, view);
        case wxID_NEW:
            return NewDatabase(binding, owner, view);
        default:
            return false;
    }
}

bool OpenDatabase(CoreBinding& binding, wxWindow* owner, const SessionView& view) {
    const std::string path = RunOpenDatabaseDialog(owner, binding.DocumentsFolder());
    return !path.empty() && binding.OpenDatabase(path, view);
}

bool NewDatabase(CoreBinding& binding, wxWindow* owner, const SessionView& view) {
    // Only the host program can encipher a new file under the settings in force.
    if (const std::string setting = binding.TemplateOverride(); !setting.empty()) {
        platform::ShowMessageBox("The setting " + setting +
                                     " is in force, so a copy of the template would not open. "
                                     "Make the new passwords file with \"VaultCore new\", which "
                                     "enciphers it under the settings in force.",
                                 kProgramTitle, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    const std::string path = RunNewDatabaseDialog(owner, binding.DocumentsFolder());
    if (path.empty()) return false;
    std::string error;
    if (!binding.NewDatabase(path, &error, view)) {
        platform::ShowMessageBox(
            "The passwords file \"" + path + "\" could not be created: " + error + ".",
            kProgramTitle, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

bool StartHostProgram(CoreBinding& binding) {
    return CheckDatabase(binding) && binding.StartHostProgram();
}

}  // namespace formband
