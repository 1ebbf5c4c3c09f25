#pragma once
// session_client/ is the client side of the session that the toolbar, both host parts and the
// native host share; it uses exports/ and platform/ and no window toolkit (its file dialogs are in
// dialogs/).
//
// CoreBinding: a program's link to the core library and to the logged-on session, one per
// process (Instance()): the toolbar's and the native host's. It knows where the core library,
// the host program, the template database and the settings file are; keeps the current
// database path and this process's copy of the master key; and carries out the session and
// database commands. It shows no window of its own: what must be asked (which passwords file)
// is asked through the SessionView it is given, and a command that needs a passwords file
// reports when there is none (IsDatabaseAvailable), for the caller to say so.
//
// The core library is loaded at the first call (CallCore) and stays loaded while a user is
// logged on; without a session it is freed again after each call. When it or the export is
// missing the call is skipped silently and the operation goes on with empty results. The
// logged-on user lives in SharedSessionBlock, shared by every process of the user.
#include "platform/os/dynamic_library.h"
#include "session_client/core_exports.h"
#include "session_client/host_program.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace formband {

// The window a session command runs for, as the binding reaches it: what asks the user for an
// existing passwords file, starting in `folder` ("" when none is chosen; empty: nothing is
// asked), and what to call when the command locks or unlocks the session (may be empty), so
// that the window can show it. session_client/dialogs/database_dialogs.h makes one for a
// window.
struct SessionView {
    std::function<std::string(const std::string& folder)> chooseDatabase;
    std::function<void(bool unlocked)> sessionChanged;
};

class CoreBinding {
public:
    // `folder` (ending with "/") holds libVaultCore.so, the host program VaultCore and
    // template.spm; `settingsPath` is the settings file. Reads the current database path from
    // the settings (Options/iedbpath, kept only when the file exists).
    CoreBinding(std::string folder, std::string settingsPath);

    // The binding of this process: the folder of the library or program it is linked into (the
    // toolbar library's, the native host's), the shared settings file.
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

    // The current database file exists.
    bool IsDatabaseAvailable() const;
    // There is a database file to work on: the current one or the host program's (which the
    // logon then takes over).
    bool HasDatabaseToWorkOn() const;
    // The database file the settings name ("" when none was ever chosen): the one that is
    // missing when IsDatabaseAvailable() is false.
    std::string RememberedDatabase() const;
    // The host program holds a session that can be read.
    bool CanReadHostSession() const;
    // The user's documents folder, where the file dialogs start.
    std::string DocumentsFolder() const;

    // Makes sure a user is logged on: nonzero when one is. Takes over the host program's
    // session when it has the same database open (paths compared exactly), or any database
    // while the toolbar has no database file yet; else logs on through the core library,
    // asking for a database file first when there is none.
    int EnsureSession(const SessionView& view = {});
    // Run often (a few times a second): ends a session whose owner has gone, and wipes this
    // process's copy of the key once the session it came from has ended. True when the
    // session changed since the last call.
    bool WatchSession();
    // Writes the toolbar's three session objects (the browsers' published session) from the
    // current values.
    bool PublishSession();

    // The commands on the database as a whole, for `view`.
    // Makes the existing file `path` the current database and logs on to it (the session on the
    // previous file ends). True when a user is logged on; the file stays current either way,
    // but is remembered in the settings only then.
    bool OpenDatabase(const std::string& path, const SessionView& view = {});
    // The setting that keeps a copy of the template database from opening ("Keys/builtinkey"),
    // or "" when none is in force: the template is enciphered with the compiled built-in key
    // and check phrase.
    std::string TemplateOverride() const;
    // Makes a new database at `path` from the template and makes it the current one (nobody is
    // logged on to it yet; the first command logs on). False, with `error` saying why and the
    // current database kept, when it cannot be written.
    bool NewDatabase(const std::string& path, std::string* error, const SessionView& view = {});
    void Lock(const SessionView& view = {});
    // Starts the host program on the current database unless one started here still runs.
    // False without a database file (IsDatabaseAvailable), when nothing is started.
    bool StartHostProgram();
    void RunPasswordGenerator();
    void OpenHelp(int contextId);
    void ShowAbout();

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
