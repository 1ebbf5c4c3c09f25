#include "session_client/core_binding.h"

#include "platform/os/canonical_path.h"
#include "platform/os/module_path.h"
#include "platform/os/shell_folders.h"
#include "platform/win/message_box.h"
#include "platform/win/private_profile.h"
#include "session_client/database_files.h"
#include "session_client/host_session.h"
#include "session_client/program_title.h"
#include "session_client/settings.h"
#include "session_client/shared_session.h"

#include <algorithm>
#include <cstdlib>

namespace formband {
namespace {

constexpr int kRussian = 1049;

// The settings that override the built-in key and the check phrase of the core library: keys
// of the settings file's [Keys] section.
constexpr const char kCipherSection[] = "Keys";
constexpr const char* kCipherSettings[] = {"builtinkey", "checkphrase"};

constexpr char kKeyTooLongText[] =
    "The master key is longer than 255 bytes and cannot be shared with the other browser "
    "windows. The user has not been logged on.";

void Tell(const SessionView& view, bool unlocked) {
    if (view.sessionChanged) view.sessionChanged(unlocked);
}

}  // namespace

CoreBinding::CoreBinding(std::string folder, std::string settingsPath)
    : folder_(std::move(folder)),
      coreLibraryPath_(folder_ + core::kCoreLibraryFileName),
      hostProgramPath_(folder_ + core::kHostFileName),
      settingsPath_(std::move(settingsPath)) {
    const std::string saved = ReadSettingText(kToolbarDatabase, settingsPath_);
    if (DatabaseFileExists(saved)) databasePath_ = saved;
    // A user logged on to this file in another browser process is logged on here too.
    if (IsLoggedOn()) masterKey_ = SharedMasterKey();
    seenSession_ = SharedSession().sessionNumber;
}

CoreBinding& CoreBinding::Instance() {
    static CoreBinding binding(platform::ModuleFolderOf(reinterpret_cast<const void*>(&Instance)),
                               platform::SettingsFilePath());
    return binding;
}

int32_t CoreBinding::UserId() const {
    // The shared session counts here only when it is one on this very file.
    const SharedSessionBlock& block = SharedSession();
    if (block.userId == kLoggedOff || databasePath_.empty() ||
        SharedDatabasePath() != platform::CanonicalPath(databasePath_))
        return kLoggedOff;
    return block.userId;
}

bool CoreBinding::IsDatabaseAvailable() const {
    return DatabaseFileExists(databasePath_);
}

bool CoreBinding::HasDatabaseToWorkOn() const {
    if (DatabaseFileExists(databasePath_)) return true;
    const auto host = ReadHostSession();
    return host && DatabaseFileExists(host->databasePath);
}

std::string CoreBinding::RememberedDatabase() const {
    return ReadSettingText(kToolbarDatabase, settingsPath_);
}

bool CoreBinding::CanReadHostSession() const {
    return ReadHostSession().has_value();
}

std::string CoreBinding::FolderPath(int folderId) const {
    std::string path;
    CallCore<core::GetFolderPathExFn>(core::kGetFolderPathEx,
                                      [&](auto fn) { fn(folderId, &path); });
    return path;
}

std::string CoreBinding::DocumentsFolder() const {
    return FolderPath(platform::CSIDL_PERSONAL);
}

void CoreBinding::WriteDatabasePathSetting() const {
    WriteSetting(kToolbarDatabase, databasePath_, settingsPath_);
}

bool CoreBinding::PublishSession() {
    const int32_t userId = UserId();
    return formband::PublishSession(databasePath_, userId,
                                    userId == kLoggedOff ? std::string() : masterKey_);
}

void CoreBinding::WipeKey() {
    std::fill(masterKey_.begin(), masterKey_.end(), '\0');
    masterKey_.clear();
}

void CoreBinding::LogOff() {
    EndSharedSession();
    WipeKey();
    if (coreCalls_ == 0) core_.reset();
}

const platform::ScopedLibrary& CoreBinding::LoadCore() const {
    if (!core_ || !*core_) core_ = std::make_unique<platform::ScopedLibrary>(coreLibraryPath_);
    return *core_;
}

CoreBinding::CoreCall::CoreCall(const CoreBinding& binding)
    : binding(binding), library(binding.LoadCore()) {
    ++binding.coreCalls_;
}

CoreBinding::CoreCall::~CoreCall() {
    if (--binding.coreCalls_ == 0 && !binding.IsLoggedOn()) binding.core_.reset();
}

bool CoreBinding::WatchSession() {
    SharedSessionAlive();
    const uint32_t number = SharedSession().sessionNumber;
    if (number == seenSession_) return false;
    seenSession_ = number;
    if (!IsLoggedOn()) {
        WipeKey();
        if (coreCalls_ == 0) core_.reset();
    }
    return true;
}

int CoreBinding::EnsureSession(const SessionView& view) {
    SharedSessionBlock& block = SharedSession();
    // A session whose owner has gone is over: it asks for a logon like any other end.
    SharedSessionAlive();
    if (UserId() != kLoggedOff) {
        // Logged on to this file, perhaps by another process: its key is the one to use.
        masterKey_ = SharedMasterKey();
        seenSession_ = block.sessionNumber;
        LoadCore();
        return 1;
    }
    WipeKey();

    // The host program's session, when it has this very file open, or any file while the
    // toolbar has none: the window the user logged on in is the logon the toolbar uses. Both
    // sides name the file in its canonical form; the comparison is exact (a path that differs
    // only in letter case is another file here).
    const auto host = ReadHostSession();
    if (host && !DatabaseFileExists(databasePath_) && DatabaseFileExists(host->databasePath))
        databasePath_ = host->databasePath;
    if (!DatabaseFileExists(databasePath_)) {
        databasePath_ = view.chooseDatabase ? view.chooseDatabase(DocumentsFolder()) : "";
        if (databasePath_.empty()) return 0;
    }
    const std::string canonicalPath = platform::CanonicalPath(databasePath_);
    int32_t hostUserId = kLoggedOff;
    if (host && !canonicalPath.empty() && host->databasePath == canonicalPath &&
        core::ParseId(host->userIdText, &hostUserId) &&
        StartSharedSession(hostUserId, host->masterKey, canonicalPath, SessionOwner::HostProgram)) {
        seenSession_ = block.sessionNumber;
        masterKey_ = host->masterKey;
        WriteDatabasePathSetting();
        CallCore<core::GetUserParamInfoFn>(
            core::kGetUserParamInfo, [&](auto fn) { fn(hostUserId, databasePath_, block.rights); });
        PublishSession();
        LoadCore();
        Tell(view, true);
        return 1;
    }

    // Our own logon, from nobody: nothing of a session on another file goes to this one.
    int32_t loggedOn = 0;
    std::string key;
    int32_t userId = kLoggedOff;
    const bool called = CallCore<core::OpenDBFn>(core::kOpenDB, [&](auto fn) {
        fn(databasePath_, &key, &userId, &loggedOn, 0, block.rights);
        WriteDatabasePathSetting();
    });
    if (called && loggedOn != 0 &&
        !StartSharedSession(userId, key, platform::CanonicalPath(databasePath_))) {
        platform::ShowMessageBox(kKeyTooLongText, kProgramTitle,
                                 platform::MB_OK | platform::MB_ICONWARNING);
        loggedOn = 0;
    }
    if (called && loggedOn != 0) {
        masterKey_ = key;
        seenSession_ = block.sessionNumber;
        LoadCore();
    } else {
        LogOff();
        loggedOn = 0;
    }
    PublishSession();
    if (loggedOn == 1) Tell(view, true);
    return loggedOn;
}

bool CoreBinding::OpenDatabase(const std::string& path, const SessionView& view) {
    databasePath_ = path;
    // The session belonged to the file that was open before.
    LogOff();
    Tell(view, false);
    if (!EnsureSession(view)) return false;
    WriteDatabasePathSetting();
    return true;
}

std::string CoreBinding::TemplateOverride() const {
    for (const char* setting : kCipherSettings)
        if (!platform::GetPrivateProfileString(kCipherSection, setting, "", settingsPath_).empty())
            return std::string(kCipherSection) + "/" + setting;
    return "";
}

bool CoreBinding::NewDatabase(const std::string& path, std::string* error,
                              const SessionView& view) {
    if (!WriteTemplateDatabase(folder_ + kTemplateFileName, path, error)) return false;
    databasePath_ = path;
    if (ReadSettingInt(kLanguage, settingsPath_) == kRussian)
        CallCore<core::UpdateFieldsNameFn>(core::kUpdateFieldsName,
                                           [&](auto fn) { fn(kRussian, path); });
    // A session on the previous file does not open the new one: its first command logs on.
    LogOff();
    PublishSession();
    WriteDatabasePathSetting();
    Tell(view, false);
    return true;
}

void CoreBinding::Lock(const SessionView& view) {
    Tell(view, false);
    // Lock means locked everywhere: the browsers, the main window and the host program.
    EndEverySession();
    WipeKey();
    seenSession_ = SharedSession().sessionNumber;
    PublishSession();
}

bool CoreBinding::StartHostProgram() {
    // The host program holds a session on a database file: without one it has nothing to do.
    if (!IsDatabaseAvailable()) return false;
    // An absolute path: the program never reads it as an option or a command of its own.
    return launcher_.Start(hostProgramPath_, platform::CanonicalPath(databasePath_), UserId(),
                           UserId() == kLoggedOff ? std::string() : MasterKey());
}

void CoreBinding::RunPasswordGenerator() {
    std::string password;
    int32_t result = 0;
    CallCore<core::RunPasswordGeneratorFn>(
        core::kRunPasswordGenerator, [&](auto fn) { fn(settingsPath_, &password, &result, 1); });
}

void CoreBinding::OpenHelp(int contextId) {
    CallCore<core::OpenHelpFileFn>(core::kOpenHelpFile, [&](auto fn) { fn(contextId); });
}

void CoreBinding::ShowAbout() {
    CallCore<core::RunAboutDlgFn>(core::kRunAboutDlg, [&](auto fn) { fn("Unknown Mode"); });
}

}  // namespace formband
