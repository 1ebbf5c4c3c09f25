/*
 * Turns one text message from a browser extension into one text reply. Answer checks and parses
 * the text, then either pairs a new extension or finds the stored pairing that opens the message;
 * the request inside goes to Act, and its result goes back through the same channel. A message
 * must therefore pair, or open under a stored pairing, before Act runs. The bound channel, its key
 * and the last seen state of the pairings file are kept between messages, so a pairing removed
 * meanwhile ends the channel. Most of what Act does needs a session on the passwords file as well.
 */
#include "browser/native_host/native_host.h"

#include "browser/native_host/framing.h"
#include "browser/native_host/snapshot_page.h"
#include "platform/os/canonical_path.h"
#include "platform/os/secret_string.h"
#include "platform/ui/wx_init.h"
#include "session_client/core_binding.h"
#include "session_client/core_exports.h"
#include "session_client/database_files.h"
#include "session_client/dialogs/database_dialogs.h"
#include "session_client/form_lists.h"
#include "session_client/host_session.h"
#include "session_client/settings.h"
#include "session_client/shared_session.h"

#include <nlohmann/json.hpp>

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace nativehost {
namespace {

using nlohmann::json;
namespace core = formband::core;

// A logon without a passwords file asks for one in the file dialog, as the toolbar's does.
formband::SessionView Asking() {
    return formband::DialogSessionView(nullptr);
}

constexpr int kMaxNesting = 32;

// The shape of every refusal. Answer sends some of these in the clear and seals others; Act's are
// sealed along with its ordinary results.
json Error(const std::string& what) {
    return {{"error", what}};
}

// A missing key and a value that is not a string both give "", so callers can't tell them from an
// empty string.
std::string Text(const json& request, const char* key) {
    const auto it = request.find(key);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// False leaves *out as it was. A number written as 7.0 is no integer here, and 2147483648 is
// refused instead of wrapping to a negative form id.
bool Integer(const json& request, const char* key, int32_t* out) {
    const auto it = request.find(key);
    if (it == request.end() || !it->is_number_integer()) return false;
    const int64_t value = it->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// Forms are offered to web pages only.
bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Sent as "why" beside an empty form list in two cases: the address is no web page, or forms are
// stored but none of them may be filled here.
constexpr char kNotAWebPage[] =
    "A saved login goes only into a web page (http or https) of the site it was saved for.";

// The addresses the page's login forms are sent to, as the page states them ("" for its own
// address): those of the forms that take a password, or of every form when none does.
std::vector<std::string> LoginFormActions(const json& page) {
    // Both lists are built in one pass. A page with a search form sent to "/search" and a password
    // form sent to "/login" gives just "/login"; without the password field it gives both.
    std::vector<std::string> all, withPassword;
    const auto forms = page.find("forms");
    if (forms == page.end() || !forms->is_array()) return all;
    for (const json& form : *forms) {
        if (!form.is_object()) continue;
        const std::string action = Text(form, "action");
        // Added before the controls are looked at, so a form without a controls array still counts
        // when no form takes a password.
        all.push_back(action);
        const auto controls = form.find("controls");
        if (controls == form.end() || !controls->is_array()) continue;
        if (std::any_of(controls->begin(), controls->end(), [](const json& c) {
                return c.is_object() && Text(c, "type") == "password";
            }))
            withPassword.push_back(action);
    }
    return withPassword.empty() ? all : withPassword;
}

}  // namespace

bool IsOurExtension(int argc, const char* const* argv) {
    // Chromium passes the caller's origin as the first argument. It is compared whole, closing
    // slash included, so a longer string or another id does not match.
    const std::string chromium = std::string("chrome-extension://") + kChromiumExtensionId + "/";
    if (argc >= 2 && argv[1] == chromium) return true;
    // Firefox: the path of the host's manifest, then the extension's id.
    return argc >= 3 && std::strcmp(argv[2], kFirefoxExtensionId) == 0;
}

std::string BrowserOf(int argc, const char* const* argv) {
    return argc >= 2 && std::strncmp(argv[1], "chrome-extension://", 19) == 0 ? "Chromium"
                                                                              : "Firefox";
}

NativeHost::NativeHost(std::string pairingPath, formband::CoreBinding& binding,
                       ConfirmPairing confirm, std::string browser)
    : pairingPath_(std::move(pairingPath)),
      binding_(binding),
      confirm_(std::move(confirm)),
      browser_(std::move(browser)) {}

// Defined here because destroying channel_ needs the complete SecureChannel type.
NativeHost::~NativeHost() = default;

std::string NativeHost::Answer(const std::string& text) {
    json answer;
    if (!NestingWithin(text, kMaxNesting)) {
        answer = Error("the message is nested too deeply");
    } else {
        // The last argument turns exceptions off: malformed text gives a discarded value, which
        // the next test catches.
        const json message = json::parse(text, nullptr, false);
        if (message.is_discarded() || !message.is_object()) {
            answer = Error("the message is not a JSON object");
        } else if (message.contains("pair")) {
            // Tested ahead of the channel, so an extension can pair anew while another pairing is
            // bound. The reply goes in the clear, since the extension has no shared key until it
            // has read it.
            answer = Pair(message);
        } else if (channel_ && !StillPaired()) {
            // Removed in Options while the browser was connected.
            channel_.reset();
            // With the channel gone, the next message goes through Bind again and may still match
            // another stored pairing.
            answer = Error("not paired");
        } else if (!channel_ && !Bind(message)) {
            // Bind tries the stored keys on this very message. When one fits, the same message
            // goes on to be opened and answered below, so no separate greeting is needed.
            answer = Error("not paired");
        } else {
            json request;
            switch (channel_->OpenRequest(message, &request)) {
                case SecureChannel::Open::Ok:
                    // The one place Act is called: a request that fails to open, is no JSON object
                    // or is out of order never reaches it.
                    answer = channel_->Seal(Act(request));
                    break;
                case SecureChannel::Open::NotABox:
                    answer = Error("the message is not an enciphered request");
                    break;
                case SecureChannel::Open::BadBox:
                    answer = Error("refused: the request is not from the paired extension");
                    break;
                case SecureChannel::Open::NotJson:
                    // Sealed, unlike the other refusals here, because the box did open and both
                    // ends hold the key.
                    answer = channel_->Seal(Error("the request is not a JSON object"));
                    break;
                case SecureChannel::Open::Replayed:
                    answer = Error("refused: the request is out of its session or order");
                    break;
            }
        }
    }
    // By default dump throws on a string that is not valid UTF-8; with replace, such bytes become
    // the replacement character and a reply still goes out.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Nothing is stored and the current channel stays in use until the user has agreed and the new
// pairing is saved. A refusal or a failed save thus leaves the earlier connection working.
json NativeHost::Pair(const json& message) {
    Key extensionKey{};
    const auto key = message.find("pair");
    if (!key->is_string() || !FromBase64(key->get<std::string>(), extensionKey.data(), kKeyBytes))
        return Error("the pairing request carries no public key");
    // Encoded again from the decoded bytes, so the comparison with stored keys does not depend on
    // how the message spelled its base64.
    const std::string keyText = Base64(extensionKey.data(), kKeyBytes);
    std::vector<platform::BrowserPairing> kept = platform::LoadBrowserPairings(pairingPath_);
    PairingQuestion question;
    question.code = PairingCode(extensionKey);
    for (platform::BrowserPairing& p : kept) {
        // Only the key and the name are needed for the question, so each stored secret is wiped as
        // soon as it is met.
        platform::WipeString(p.hostSecret);
        if (p.extensionKey == keyText) {
            question.replaces = true;
            question.name = p.name;
        } else {
            question.others += (question.others.empty() ? "" : ", ") + p.name;
        }
    }
    // A key already on file keeps its name and replaces its entry; only a new key gets a fresh
    // name, chosen to differ from those kept.
    if (!question.replaces) question.name = platform::UnusedPairingName(kept, browser_);
    if (!confirm_ || !confirm_(question))
        return Error("refused: the user did not pair the extension");
    Pairing pairing = NewPairing(extensionKey);
    const bool saved = SavePairing(pairingPath_, pairing, browser_, question.name);
    // The channel must be built before the secret is wiped below. The wipe comes before the
    // failure return, so it happens in both cases.
    if (saved) channel_ = std::make_unique<SecureChannel>(pairing);
    // The secret key lives on in the file and the channel's shared key only.
    sodium_memzero(pairing.hostSecret.data(), kKeyBytes);
    if (!saved) return Error("the pairing could not be stored in " + pairingPath_);
    boundKey_ = keyText;
    // Forces StillPaired to read the file again: its remembered answer may concern the previously
    // bound key.
    seenPairings_.clear();
    return {{"paired", Base64(pairing.hostPublic.data(), kKeyBytes)}, {"name", question.name}};
}

// Builds a channel from each stored pairing in turn and keeps the first that opens the envelope.
// False means none did, and channel_ stays empty.
bool NativeHost::Bind(const json& envelope) {
    bool bound = false;
    for (platform::BrowserPairing& stored : platform::LoadBrowserPairings(pairingPath_)) {
        if (!bound) {
            // An entry whose keys can't be had is passed over, and the search goes on with the
            // next one.
            if (auto pairing = KeysOf(stored)) {
                auto channel = std::make_unique<SecureChannel>(*pairing);
                sodium_memzero(pairing->hostSecret.data(), kKeyBytes);
                if (channel->Opens(envelope)) {
                    channel_ = std::move(channel);
                    boundKey_ = stored.extensionKey;
                    seenPairings_.clear();
                    bound = true;
                }
            }
        }
        // The loop runs on after a match instead of breaking off, so the secrets of the remaining
        // entries are wiped too.
        platform::WipeString(stored.hostSecret);
    }
    return bound;
}

// Runs on each message while a channel is bound, so the pairings are loaded only when the file's
// state differs from the one last seen; otherwise the earlier answer stands.
bool NativeHost::StillPaired() {
    const std::string state = platform::BrowserPairingsState(pairingPath_);
    if (state == seenPairings_) return boundStillPaired_;
    // The state is taken before the load. If the file changes between the two, the next call sees
    // a different state and loads again; the other order could miss that change.
    seenPairings_ = state;
    boundStillPaired_ = false;
    for (platform::BrowserPairing& stored : platform::LoadBrowserPairings(pairingPath_)) {
        if (stored.extensionKey == boundKey_) boundStillPaired_ = true;
        platform::WipeString(stored.hostSecret);
    }
    return boundStillPaired_;
}

bool NativeHost::HasSession() {
    // A session whose owner has gone (locked, ended, killed) is over.
    binding_.WatchSession();
    // Logged on, perhaps by another process: EnsureSession takes that session's key.
    if (binding_.IsLoggedOn()) return binding_.EnsureSession(Asking()) != 0;
    // The host program's session is taken over as the toolbar does (on the same file, or on
    // its file while there is none here); anything else waits for the user's "unlock" (the
    // logon dialog).
    const auto host = formband::ReadHostSession();
    if (!host) return false;
    const bool noFile = !formband::DatabaseFileExists(binding_.DatabasePath());
    // With an existing file here, the host program's session counts only if it is on that same
    // file. If the host has a.db open and this side is set to b.db, the answer is false and Act
    // replies "locked".
    if (!noFile && host->databasePath != platform::CanonicalPath(binding_.DatabasePath()))
        return false;
    return binding_.EnsureSession(Asking()) != 0;
}

json NativeHost::Locked() {
    const char* reason = "";
    switch (formband::LastSessionEnd()) {
        case formband::SessionEnd::ByHand:
            reason = "hand";
            break;
        case formband::SessionEnd::Idle:
            reason = "idle";
            break;
        case formband::SessionEnd::ProgramEnded:
            reason = "ended";
            break;
        case formband::SessionEnd::Unknown:
            break;
    }
    // The binding keeps only a file that exists: the setting names one that went as well.
    std::string database = binding_.DatabasePath();
    if (database.empty())
        database = formband::ReadSettingText(formband::kToolbarDatabase, binding_.SettingsPath());
    // "missing" tells a file that has gone from none being set: a set path that no longer exists
    // gives true, an empty path gives false. An unknown end leaves "reason" empty.
    return {{"error", "locked"},
            {"reason", reason},
            {"database", database},
            {"missing", !database.empty() && !formband::DatabaseFileExists(database)}};
}

json NativeHost::Act(const json& request) {
    // The core library stays loaded while one request is answered: the calls of the request
    // (a form list and each form's default action) do not load it again each.
    const platform::ScopedLibrary core(binding_.CoreLibraryPath());
    // hello, status, lock and unlock are answered without requiring a session; everything after
    // them does require one.
    const std::string action = Text(request, "action");
    if (action == "hello") return {{"session", channel_->Session()}};
    if (action == "status") return {{"loggedOn", HasSession()}};
    if (action == "lock") {
        binding_.Lock();
        return {{"loggedOn", false}};
    }
    if (action == "unlock") {
        // Asked first, so a session that already exists is reported even where no display could
        // show the logon dialog.
        if (HasSession()) return {{"loggedOn", true}};
        if (!platform::EnsureWxInitialized()) return Error("there is no display for the logon");
        return {{"loggedOn", binding_.EnsureSession(Asking()) != 0}};
    }
    static const char* const kKnown[] = {"forms",     "fill", "address",
                                         "setAction", "save", "generate"};
    // Comes before the session check, so a misspelled action is reported as unknown and not as
    // locked.
    if (std::find(std::begin(kKnown), std::end(kKnown), action) == std::end(kKnown))
        return Error("unknown action");
    if (!HasSession()) return Locked();

    if (action == "generate") {
        if (!platform::EnsureWxInitialized()) return Error("there is no display");
        std::string password;
        int32_t result = 0;
        binding_.CallCore<core::RunPasswordGeneratorFn>(core::kRunPasswordGenerator, [&](auto fn) {
            fn(binding_.SettingsPath(), &password, &result, 0);
        });
        // result starts at 0, so a call that never sets it is answered as cancelled, not with an
        // empty password.
        if (result != 1) return {{"cancelled", true}};
        return {{"password", password}};
    }

    const std::string url = Text(request, "url");
    if (!IsWebAddress(url)) {
        if (action == "forms") return {{"forms", json::array()}, {"why", kNotAWebPage}};
        return Error("not a web page");
    }
    std::string names, ids;
    // The index of the forms' sites needs the session's key; a core library without it lists
    // by reading every stored address.
    const bool indexed =
        binding_.IsLoggedOn() &&
        binding_.CallCore<core::GetCurrentWebFormsWithKeyFn>(
            core::kGetCurrentWebFormsWithKey,
            [&](auto fn) { fn(&names, &ids, url, binding_.DatabasePath(), binding_.MasterKey()); });
    // When the keyed call was not made, the same two strings are filled from the file alone; what
    // follows does not care which way was taken.
    if (!indexed)
        binding_.CallCore<core::GetCurrentWebFormsFn>(core::kGetCurrentWebForms, [&](auto fn) {
            fn(&names, &ids, url, binding_.DatabasePath());
        });
    std::vector<formband::FormEntry> forms = formband::ParseFormList(names, ids);
    formband::SortFormList(forms);
    const int32_t userId = binding_.UserId();
    const auto addressOf = [&](int32_t formId) {
        std::string address;
        binding_.CallCore<core::GetWebFormURLFn>(
            core::kGetWebFormURL, [&](auto fn) { fn(formId, &address, binding_.DatabasePath()); });
        return address;
    };
    // Starts from the refusing value, so a core call that sets nothing means the form is neither
    // offered nor filled. Target is where the page would send the login, "" when that is not in
    // question.
    const auto fillOrigin = [&](const std::string& stored, const std::string& target) {
        int32_t result = core::kFillNothing;
        binding_.CallCore<core::GetFillOriginFn>(
            core::kGetFillOrigin, [&](auto fn) { fn(&result, stored, url, target); });
        return result;
    };

    if (action == "forms") {
        // Each form with what filling it here does: "fills", or "asks" first (another origin
        // of its site); a form the page gets nothing from is not offered.
        json list = json::array();
        for (const auto& form : forms) {
            const int32_t origin = fillOrigin(addressOf(form.id), "");
            if (origin == core::kFillNothing) continue;
            int32_t formAction = 3;
            binding_.CallCore<core::GetWebFormActionFn>(core::kGetWebFormAction, [&](auto fn) {
                fn(&formAction, form.id, userId, binding_.DatabasePath());
            });
            list.push_back({{"id", form.id},
                            {"name", form.name},
                            {"action", formAction},
                            {"fill", origin == core::kFillFills ? "fills" : "asks"}});
        }
        // Forms stored but none usable gives a reason; nothing stored gives a bare empty list.
        if (list.empty() && !forms.empty()) return {{"forms", list}, {"why", kNotAWebPage}};
        return {{"forms", list}};
    }

    if (action == "save") {
        const auto pageIt = request.find("page");
        if (pageIt == request.end()) return Error("the request carries no page");
        json page = *pageIt;
        // Overwrites whatever address the snapshot states, so the page is handled under the same
        // address the form list was looked up for.
        if (page.is_object()) page["url"] = url;
        std::string why;
        const auto snapshot = SnapshotPage::FromJson(page, &why);
        if (!snapshot) return Error(why);
        if (!platform::EnsureWxInitialized()) return Error("there is no display");
        int32_t result = 0;
        binding_.CallCore<core::RunSaveWebFormFn>(core::kRunSaveWebForm, [&](auto fn) {
            fn(&result, Text(request, "title"), url, binding_.DatabasePath(), binding_.MasterKey(),
               userId, snapshot->Browser().Get(), formband::SharedSession().rights, nullptr);
        });
        return {{"result", result}};
    }

    // The rest works on one form, which must be one of those stored for this page.
    int32_t formId = 0;
    if (!Integer(request, "formId", &formId)) return Error("the request names no form");
    // Form ids come from the request, so this keeps address, setAction and fill to the forms
    // listed for this address; the id of another site's form is refused.
    if (std::none_of(forms.begin(), forms.end(), [&](const auto& f) { return f.id == formId; }))
        return Error("no such form for this page");

    if (action == "address") return {{"address", addressOf(formId)}};
    if (action == "setAction") {
        int32_t value = 0;
        if (!Integer(request, "value", &value) || value < 1 || value > 7)
            return Error("the action is not one of 1 to 7");
        binding_.CallCore<core::SetWebFormActionFn>(core::kSetWebFormAction, [&](auto fn) {
            fn(value, formId, userId, binding_.DatabasePath());
        });
        return {{"action", value}};
    }

    // fill
    const auto pageIt = request.find("page");
    if (pageIt == request.end()) return Error("the request carries no page");
    json page = *pageIt;
    if (page.is_object()) page["url"] = url;
    std::string why;
    const auto snapshot = SnapshotPage::FromJson(page, &why);
    if (!snapshot) return Error(why);
    // Only a JSON true counts: a missing key, the string "true" or the number 1 all read as false.
    const auto flag = [&](const char* key) {
        const auto it = request.find(key);
        return it != request.end() && it->is_boolean() && it->get<bool>();
    };
    bool submit = flag("submit");
    // The stored origin fills; another origin of the site only once the user said yes (the
    // extension asks and sends "confirmed"), and then sends nothing by itself; a login sent
    // to another origin than the stored one is asked about first as well.
    const std::string stored = addressOf(formId);
    const bool confirmed = flag("confirmed");
    // Each question or refusal returns before the form's data is fetched. For example, a submit to
    // a foreign origin first gets "ask"; the extension repeats the request with "confirmed", which
    // skips the target check, and the form is then filled and submitted.
    switch (fillOrigin(stored, "")) {
        case core::kFillFills:
            if (!submit || confirmed) break;
            for (const std::string& target : LoginFormActions(page)) {
                if (fillOrigin(stored, target) != core::kFillFills)
                    return {{"ask", formband::SendQuestionText(stored, url, target)}};
            }
            break;
        case core::kFillAsks:
            if (!confirmed) return {{"ask", formband::FillQuestionText(stored, url)}};
            // Even a confirmed fill on another origin drops the submit, so the user has to send
            // the form.
            submit = false;
            break;
        default:
            return Error(formband::NotFilledText(stored, url));
    }
    // The core fills the snapshot, not the live page; what it set is read back from Changes below
    // and sent for the extension to apply.
    binding_.CallCore<core::GetWebFormDataFn>(core::kGetWebFormData, [&](auto fn) {
        fn(snapshot->Browser().Get(), formId, 1, binding_.DatabasePath(), binding_.MasterKey(),
           submit ? 1 : 0);
    });
    json changes = json::array();
    for (const auto& change : snapshot->Changes()) {
        json item = {{"form", change.form}, {"control", change.control}};
        // Value and checked are each sent only when set, so a missing member means that part was
        // not changed.
        if (change.value) item["value"] = *change.value;
        if (change.checked) item["checked"] = *change.checked;
        changes.push_back(std::move(item));
    }
    return {{"changes", changes}, {"submit", snapshot->SubmittedForm()}};
}

}  // namespace nativehost
