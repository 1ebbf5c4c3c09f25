#pragma once
// browser/native_host/ is the browsers' native messaging host; it uses the toolbar's session code,
// page_browser/ and platform/.
//
// NativeHost: answers the browser extension, one message at a time. Each browser profile is
// paired on its own (platform/os/browser_pairings.h): a pairing request adds this browser's
// entry (or replaces the entry of the same extension key), and a connection belongs to the
// pairing whose key opens its first box. Only boxes of that pairing are taken after it
// (secure_channel.h); a pairing removed meanwhile (in Options) ends the connection's answers
// with "not paired". Every answer is a JSON text; a message that cannot be read gets
// {"error": "..."} and the host goes on with the next one.
//
// Pairing: {"pair": key} is answered {"paired": host key, "name": the name VaultCore keeps
// the browser under} once the user agreed in VaultCore's window, else an error.
//
// Requests inside the channel ("action" and its arguments) and their answers:
//   hello                          {"session"}: starts the channel's session
//   status                         {"loggedOn"}
//   forms    url                   {"forms": [{"id", "name", "action"}]}: the forms stored
//                                  for the page (http and https pages only)
//   fill     url formId page submit {"changes": [{"form","control","value"|"checked"}],
//                                  "submit": form or -1}: the core library fills the page's
//                                  snapshot (snapshot_page.h) from a form stored for url
//   address  url formId            {"address"}: where a form of the page's list was stored
//   setAction url formId action    {"action"}
//   save     url title page        {"result"}: "Save Web Form" over the page's snapshot
//   generate                       {"password"} or {"cancelled": true}
//   lock                           {"loggedOn": false}
//   unlock                         {"loggedOn"}: the logon dialog when nobody is logged on
// While nobody is logged on every request but hello, status, lock and unlock is answered
// {"error": "locked", "reason", "database", "missing"} and nothing else: why the last session
// ended ("hand", "idle", "ended" or "" when none has), the passwords file the logon would
// open ("" when none is chosen) and whether that file is missing.
#include "browser/native_host/secure_channel.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

namespace formband {
class CoreBinding;
}

namespace nativehost {

// The extension ids the host answers: Chromium names its caller by origin
// ("chrome-extension://<id>/"), Firefox by the extension's id.
inline constexpr char kChromiumExtensionId[] = "lbhmgnoeppoppepjcfdfjajellacmaod";
inline constexpr char kFirefoxExtensionId[] = "browser-integration@vaultcore.invalid";
// The name the browsers know the host by (its manifest is <name>.json).
inline constexpr char kHostName[] = "com.vaultcore.native_host";

// True when the arguments the browser started the host with name our extension.
bool IsOurExtension(int argc, const char* const* argv);

// What the user is asked when an extension asks to be paired.
struct PairingQuestion {
    std::string code;       // PairingCode of the extension's key, which its popup shows too
    bool replaces = false;  // this browser's pairing is kept already and is replaced
    std::string name;       // the name the browser is kept under (that of the pairing replaced)
    std::string others;     // the other browsers paired, which stay paired ("" for none)
};

// The browser that started the host ("Chromium" or "Firefox"), from the same arguments.
std::string BrowserOf(int argc, const char* const* argv);

class NativeHost {
public:
    // Asks the user whether to pair; true when the user agreed.
    using ConfirmPairing = std::function<bool(const PairingQuestion&)>;

    // `pairingPath`: the pairings file; `binding`: the core library and the session;
    // `browser`: the browser that started the host (BrowserOf), the name new pairings get.
    NativeHost(std::string pairingPath, formband::CoreBinding& binding, ConfirmPairing confirm,
               std::string browser = "Browser");
    ~NativeHost();

    // The answer to one message as it came (`text`, not yet parsed).
    std::string Answer(const std::string& text);

private:
    nlohmann::json Pair(const nlohmann::json& request);
    nlohmann::json Act(const nlohmann::json& request);
    nlohmann::json Locked();
    bool HasSession();
    // Binds the connection to the pairing whose key opens `envelope`; false when none does.
    bool Bind(const nlohmann::json& envelope);
    // The bound pairing is still kept (the file is read again only when it changed).
    bool StillPaired();

    std::string pairingPath_;
    formband::CoreBinding& binding_;
    ConfirmPairing confirm_;
    std::string browser_;
    std::unique_ptr<SecureChannel> channel_;
    std::string boundKey_;      // the extension key of the bound pairing (base64)
    std::string seenPairings_;  // the pairings file's state when it was last read
    bool boundStillPaired_ = false;
};

}  // namespace nativehost
