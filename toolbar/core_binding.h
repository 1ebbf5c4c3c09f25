#pragma once
// CoreBinding: the toolbar's link to the core library and to the logged-on session, one per
// process (Instance()). It knows where the core library, the host program, the template
// database and the settings file are; keeps the current database path and this process's
// copy of the master key; and carries out the session and database commands.
//
// The core library is loaded at the first call (CallCore) and stays loaded while a user is
// logged on; without a session it is freed again after each call. When it or the export is
// missing the call is skipped silently and the operation goes on with empty results. The
// logged-on user lives in SharedSessionBlock, shared by every process of the user.
#include "toolbar/core_exports.h"
#include "toolbar/host_program.h"
#include "toolbar/support_mail.h"

#include "platform/os/dynamic_library.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace formband {

// The window a session command runs for: the owner of its dialogs (may be null), and what to
// call when the command locks or unlocks the session (may be empty), so that the window can
// show it. The binding calls the window only through these.
struct SessionView {
    wxWindow* owner = nullptr;
    std::function<void(bool unlocked)> sessionChanged;
};

class CoreBinding {
public:
    // `folder` (ending with "/") holds libVaultCore.so, the host program VaultCore and
    // template.spm; `settingsPath` is the settings file. Reads the current database path from
    // the settings (Options/iedbpath, kept only when the file exists).
    CoreBinding(std::string folder, std::string settingsPath);

    // The binding of this process: the toolbar library's own folder, the shared settings file.
    static CoreBinding& Instance();

    const std::string& Folder() const { return folder_; }
    const std::string& CoreLibraryPath() const { return coreLibraryPath_; }
    const std::string& HostProgramPath() const { return hostProgramPath_; }
    const std::string& SettingsPath() const { return settingsPath_; }
    const std::string& DatabasePath() const { return databasePath_; }
    const std::string& MasterKey() const { return masterKey_; }
    int32_t UserId() const;
    bool IsLoggedOn() const { return UserId() != kLoggedOff; }

    // Calls `call(export)` when export `name` of the core library exists, loading the library
    // when it is not loaded yet. False when the library or the export is missing.
    template <class Fn, class Call>
    bool CallCore(const char* name, Call&& call) const {
        const CoreCall scope(*this);
        const Fn fn = scope.library.Get<Fn>(name);
        if (!fn) return false;
        call(fn);
        return true;
    }
    // Whether the core library is held loaded now.
    bool HoldsCoreLibrary() const { return core_ && *core_; }

    // The current database file exists. Otherwise, when `showMessage`, says so in a box.
    bool IsDatabaseAvailable(bool showMessage) const;
    // Makes sure there is a database file to work on: the current one, the host program's (which
    // the logon then takes over), or one the user opens (and logs on to) or creates now, offered
    // in place of a box that only says there is none. False when there is still none.
    bool EnsureDatabase(const SessionView& view = {});
    // The host program holds a session that can be read.
    bool CanReadHostSession() const;

    // Makes sure a user is logged on: nonzero when one is. Takes over the host program's
    // session when it has the same database open (paths compared exactly), or any database
    // while the toolbar has no database file yet; else logs on through the core library,
    // asking for a database file first when there is none.
    int EnsureSession(const SessionView& view = {});
    // Run often (a few times a second): ends a session whose owner has gone, and wipes this
    // process's copy of the key once the session it came from has ended. True when the
    // session changed since the last call.
    bool WatchSession();
    // Writes the toolbar's three session objects from the current values.
    bool PublishSession();

    // The commands on the database as a whole, for `view`. Open and New return true when they
    // changed the database.
    bool OpenDatabase(const SessionView& view = {});
    bool NewDatabase(const SessionView& view = {});
    void Lock(const SessionView& view = {});
    // Starts the host program on the current database unless one started here still runs;
    // without a database file says so instead.
    bool StartHostProgram();
    void RunPasswordGenerator();
    void OpenHelp(int contextId);
    void ShowAbout();
    void SendSupportMail(SupportMail kind, wxWindow* owner);

private:
    static constexpr int32_t kLoggedOff = -1;

    // One call into the core library: loads it when needed; the outermost call frees it again
    // when no user is logged on any more.
    struct CoreCall {
        explicit CoreCall(const CoreBinding& binding);
        ~CoreCall();
        CoreCall(const CoreCall&) = delete;
        CoreCall& operator=(const CoreCall&) = delete;
        const CoreBinding& binding;
        const platform::ScopedLibrary& library;
    };
    const platform::ScopedLibrary& LoadCore() const;

    std::string FolderPath(int folderId) const;
    void WriteDatabasePathSetting() const;
    void LogOff();

    std::string folder_;
    std::string coreLibraryPath_;
    std::string hostProgramPath_;
    std::string settingsPath_;
    std::string databasePath_;
    void WipeKey();

    std::string masterKey_;
    mutable std::unique_ptr<platform::ScopedLibrary> core_;
    mutable int coreCalls_ = 0;  // calls under way, nested ones counted
    uint32_t seenSession_ = 0;   // the session number WatchSession last saw
    HostProgramLauncher launcher_;
};

}  // namespace formband
