#pragma once
// NativeHost: answers the browser extension, one message at a time. Before pairing only a
// pairing request is taken; after it, only boxes of the paired extension (secure_channel.h).
// Every answer is a JSON text; a message that cannot be read gets {"error": "..."} and the host
// goes on with the next one.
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
// {"error": "locked"} and nothing else.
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
    bool replaces = false;  // a pairing is kept already, which the new one replaces
};

// The browser that started the host ("Chromium" or "Firefox"), from the same arguments.
std::string BrowserOf(int argc, const char* const* argv);

class NativeHost {
public:
    // Asks the user whether to pair; true when the user agreed.
    using ConfirmPairing = std::function<bool(const PairingQuestion&)>;

    // `pairingPath`: where the pairing is kept; `binding`: the core library and the session.
    NativeHost(std::string pairingPath, formband::CoreBinding& binding, ConfirmPairing confirm);
    ~NativeHost();

    // The answer to one message as it came (`text`, not yet parsed).
    std::string Answer(const std::string& text);

private:
    nlohmann::json Pair(const nlohmann::json& request);
    nlohmann::json Act(const nlohmann::json& request);
    bool HasSession();

    std::string pairingPath_;
    formband::CoreBinding& binding_;
    ConfirmPairing confirm_;
    std::unique_ptr<SecureChannel> channel_;
};

}  // namespace nativehost
