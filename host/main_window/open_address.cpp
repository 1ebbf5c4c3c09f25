#include "host/main_window/open_address.h"

#include "core/settings/settings_file.h"
#include "platform/os/module_path.h"
#include "session_client/shared_session.h"

#include <glib.h>
#include <spawn.h>

#include <algorithm>
#include <cctype>
#include <cstring>

extern char** environ;

namespace host {
namespace {

// The toolbar's pending action that logs in on the form once its page has loaded.
constexpr int kPendingLogin = 4;
constexpr int kCustomBrowser = 3;

ProgramStarter& Starter() {
    static ProgramStarter starter;
    return starter;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool IsWebAddress(const std::string& address) {
    const std::string lower = Lower(address.substr(0, 8));
    size_t start = 0;
    if (lower.rfind("http://", 0) == 0)
        start = 7;
    else if (lower.rfind("https://", 0) == 0)
        start = 8;
    else
        return false;
    // A host, and nothing a program could read as the end of its argument.
    if (start >= address.size() || address[start] == '/') return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ';
    });
}

std::string RefusedWebAddressText(const std::string& address) {
    return "The address \"" + address +
           "\" is not a web page: only http and https addresses are opened in the browser.";
}

std::vector<std::string> BrowserCommand(const std::string& address) {
    if (vc::ReadSettingInt(vc::SettingNamed("Options", "brwmode")) == kCustomBrowser) {
        const std::string custom = vc::ReadSettingText(vc::SettingNamed("Options", "brwpath"));
        // The address starts with http: no browser takes it for an option.
        if (!custom.empty()) return {custom, address};
    }
    static const int anchor = 0;
    return {platform::ModuleFolderOf(&anchor) + "PageBrowser", "--", address};
}

bool StartProgram(const std::vector<std::string>& argv) {
    if (Starter()) return Starter()(argv);
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The main loop reaps it when it ends.
    g_child_watch_add(
        pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
    return true;
}

void SetProgramStarterForTests(ProgramStarter starter) {
    Starter() = std::move(starter);
}

bool StartBrowser(const std::string& address) {
    return IsWebAddress(address) && StartProgram(BrowserCommand(address));
}

bool HandOffLogin(const LoginHandOff& handOff) {
    if (!IsWebAddress(handOff.address) || handOff.formId < 0) return false;
    formband::SharedSessionBlock& block = formband::SharedSession();
    // A toolbar already logged on as this user to this file keeps its session (its windows
    // go on); any other session gives way to the window's.
    const bool same = block.userId == handOff.userId &&
                      formband::SharedDatabasePath() == handOff.databasePath &&
                      formband::SharedMasterKey() == handOff.masterKey;
    if (!same &&
        !formband::StartSharedSession(handOff.userId, handOff.masterKey, handOff.databasePath))
        return false;
    std::copy(handOff.rights.begin(), handOff.rights.end(), block.rights);
    vc::WriteSettingText(vc::SettingNamed("Options", "iedbpath"), handOff.databasePath);
    block.pendingAction = kPendingLogin;
    block.pendingFormId = handOff.formId;
    block.pendingSession = block.sessionNumber;
    block.pendingSince = formband::SessionClockMs();
    static const int anchor = 0;
    if (StartProgram({platform::ModuleFolderOf(&anchor) + "PageBrowser", "--", handOff.address}))
        return true;
    block.pendingAction = -1;
    block.pendingFormId = -1;
    return false;
}

}  // namespace host
