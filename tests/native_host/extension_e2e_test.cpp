// The VaultCore extension in Chromium (headless, under the test's X display for VaultCore's own
// pairing dialog) against the demo site, driven by tests/extension/e2e.mjs: pairing (first
// without the host installed and refused by Escape, each in the popup's own words), Login
// Current Form on the login page, a script-built form, a same-origin frame's form and an
// imported login on a page whose inputs have names of their own, Go & Login
// from another page of the site (the site must receive the credentials each time), the site's
// other port and plain http after https asking first (and sending nothing after No), a page on
// another host that gets nothing, another extension refused by the browser, one save offer
// after a login typed by hand, the generator opening with a password of the settings, the host
// ending while its window is open, and Lock saying why and that the file is missing. Chromium,
// node and xdotool are required: without them the test fails.
#include "browser/native_host/native_host.h"
#include "core/storage/records.h"
#include "core/webforms/web_form_store.h"
#include "platform/os/browser_pairings.h"
#include "platform/os/canonical_path.h"
#include "platform/win/private_profile.h"
#include "platform/os/settings_file_path.h"
#include "browser/native_host/secure_channel.h"
#include "tests/support/build_folders.h"
#include "tests/support/demo_site.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/imported_login.h"
#include "tests/support/run_program.h"
#include "tests/support/tls_login_site.h"
#include "session_client/shared_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace nativehost {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr char kChromium[] = "/usr/bin/chromium";
constexpr char kFirefox[] = "/usr/bin/firefox-esr";
constexpr char kFormName[] = "Demo login";
constexpr char kTlsFormName[] = "TLS login";
constexpr char kImportedName[] = "Members";

std::string FieldOf(const demo::DemoSite::Request& request, const std::string& name) {
    for (const auto& [key, value] : request.fields)
        if (key == name) return value;
    return "<none>";
}

// Runs the whole scene in `browser` ("chromium" or "firefox", the program `executable`).
void RunScene(const std::string& browser, const std::string& executable) {
    ASSERT_EQ(access(executable.c_str(), X_OK), 0)
        << executable << " is not installed (scripts/install-deps.sh)";
    ASSERT_EQ(
        access((testsupport::SourceDir() + "/tests/extension/node_modules/puppeteer-core").c_str(),
               F_OK),
        0)
        << "run npm ci in tests/extension (scripts/install-deps.sh does)";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the pairing dialog needs a display (xvfb-run)";

    testsupport::DemoSite site;
    const std::string dir = testsupport::MakeTempDir("extension");
    const std::string database = dir + "/vault.spm";
    std::string key;
    vc::SessionValues session;
    ASSERT_NO_FATAL_FAILURE(testsupport::UseProtectedDatabase(database, key, session));
    testsupport::RemoveSampleWebForm(database);
    testsupport::TlsLoginSite tlsSite(dir);
    ASSERT_TRUE(tlsSite.Running());
    const int formId = vc::CreateNewObject(session, 7, 1);
    vc::SetObjectFieldValue(session, kFormName, formId, 1);
    vc::SetObjectFieldValue(session, site.Url("/login"), formId, 100);
    vc::InsertCustomField(session, formId, testsupport::DemoSite::kUser, "username", "text", 1, 0);
    vc::InsertCustomField(session, formId, testsupport::DemoSite::kPassword, "password", "password",
                          1, 0);
    // A login saved on the https page of 127.0.0.2.
    const int tlsFormId = vc::CreateNewObject(session, 7, 1);
    vc::SetObjectFieldValue(session, kTlsFormName, tlsFormId, 1);
    vc::SetObjectFieldValue(session, tlsSite.TlsUrl("/login"), tlsFormId, 100);
    vc::InsertCustomField(session, tlsFormId, testsupport::DemoSite::kUser, "username", "text", 1,
                          0);
    vc::InsertCustomField(session, tlsFormId, testsupport::DemoSite::kPassword, "password",
                          "password", 1, 0);
    // A login imported from a browser's export, for a page whose inputs have names of its own.
    const int importedId = testsupport::ImportBrowserLogin(
        session, kImportedName, site.Url("/member-login"), testsupport::DemoSite::kUser,
        testsupport::DemoSite::kPassword);
    {
        vc::CppSQLite3DB db;
        db.Open(database);
        for (int id : {formId, tlsFormId})
            db.Execute("INSERT INTO webform_param (object_id, user_id) VALUES (?, 1)", {id});
    }
    // The database the browser's session belongs to, and a user logged on to it (this process
    // holds the shared session while the browser runs).
    platform::WritePrivateProfileString("Options", "iedbpath", database,
                                        platform::SettingsFilePath());
    ASSERT_TRUE(formband::StartSharedSession(1, key, platform::CanonicalPath(database)));

    // The host's manifest as "browser-integration install" writes it, where Chromium with its
    // own profile folder looks for it.
    const auto install = testsupport::RunHost({"browser-integration", "install"});
    ASSERT_EQ(install.status, 0) << install.err;
    // Chromium with a profile folder of its own looks in it; Firefox in ~/.mozilla.
    const std::string profile = dir + "/profile";
    ASSERT_EQ(mkdir(profile.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((profile + "/NativeMessagingHosts").c_str(), 0700), 0);
    ASSERT_EQ(access((std::string(std::getenv("HOME")) +
                      "/.mozilla/native-messaging-hosts/com.vaultcore.native_host.json")
                         .c_str(),
                     F_OK),
              0);
    const std::string manifest =
        testsupport::ReadFile(std::string(std::getenv("XDG_CONFIG_HOME")) +
                              "/chromium/NativeMessagingHosts/com.vaultcore.native_host.json");
    ASSERT_THAT(manifest, HasSubstr(testsupport::BinDir() + "/vaultcore-native-host"));
    ASSERT_TRUE(testsupport::WriteFile(
        profile + "/NativeMessagingHosts/com.vaultcore.native_host.json", manifest));

    const std::string otherHost = "http://localhost:" + std::to_string(site.Port()) + "/login";
    // The generator's settings: 16 digits.
    for (const auto& [key, value] : {std::pair{"m_strLength", "16"},
                                     {"m_bNumber", "1"},
                                     {"m_bLowerCase", "0"},
                                     {"m_bUpperCase", "0"},
                                     {"m_bSpecial", "0"}})
        platform::WritePrivateProfileString("PwdGen", key, value, platform::SettingsFilePath());
    const json config = {
        {"browser", browser},
        {"executable", executable},
        {"firefoxId", kFirefoxExtensionId},
        {"userDataDir", profile},
        {"extension", testsupport::SourceDir() + "/browser/extension"},
        {"otherExtension", testsupport::SourceDir() + "/tests/extension/other_extension"},
        {"login", site.Url("/login")},
        {"scriptLogin", site.Url("/script-login")},
        {"frameLogin", site.Url("/frame-login")},
        {"memberLogin", site.Url("/member-login")},
        {"importedName", kImportedName},
        {"otherHost", otherHost},
        {"otherPage", site.Url("/search?q=news")},
        {"otherOrigin", site.OtherOriginUrl("/login")},
        {"tlsLogin", tlsSite.TlsUrl("/login")},
        {"httpAfterTls", tlsSite.PlainUrl("/login")},
        {"tlsFormName", kTlsFormName},
        {"formName", kFormName},
        {"formId", formId},
        {"database", database},
        {"user", testsupport::DemoSite::kUser},
        {"password", testsupport::DemoSite::kPassword},
        // Every manifest the browsers could find the host by.
        {"hostManifests",
         {profile + "/NativeMessagingHosts/com.vaultcore.native_host.json",
          std::string(std::getenv("XDG_CONFIG_HOME")) +
              "/chromium/NativeMessagingHosts/com.vaultcore.native_host.json",
          std::string(std::getenv("HOME")) +
              "/.mozilla/native-messaging-hosts/com.vaultcore.native_host.json"}},
        {"screenshots", testsupport::BinDir() + "/../screenshots/" + browser},
    };
    mkdir((testsupport::BinDir() + "/../screenshots").c_str(), 0755);
    mkdir((testsupport::BinDir() + "/../screenshots/" + browser).c_str(), 0755);
    ASSERT_TRUE(testsupport::WriteFile(dir + "/config.json", config.dump()));
    const auto run = testsupport::RunProgram(
        "node", {testsupport::SourceDir() + "/tests/extension/e2e.mjs", dir + "/config.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string lastLine = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    const json seen = json::parse(lastLine, nullptr, false);
    ASSERT_TRUE(seen.is_object()) << run.out << run.err;
    ASSERT_FALSE(seen.contains("failure")) << seen.dump(2) << run.err;

    const std::string browserName = browser == "chromium" ? "Chromium" : "Firefox";
    EXPECT_THAT(seen["beforePairing"].get<std::string>(), HasSubstr("not paired"));
    // Without the host installed: what to run, and nothing of the browser's own text.
    const std::string noHost = seen.value("noHostText", "");
    EXPECT_THAT(noHost, HasSubstr("Run `VaultCore browser-integration install`"));
    for (const char* raw :
         {"Specified native messaging host", "No such native application", "Confirm the pairing"})
        EXPECT_THAT(noHost, Not(HasSubstr(raw)));
    EXPECT_EQ(seen["escape"], "answered") << "Escape closes VaultCore's window";
    EXPECT_THAT(seen.value("refusedText", ""),
                HasSubstr("The pairing was refused in VaultCore's window."));
    EXPECT_EQ(seen["pairing"], "answered") << "Return alone must not pair";
    // The popup opened again after the answer shows the pairing's result and the forms.
    EXPECT_THAT(
        seen.value("pairedText", ""),
        HasSubstr("Paired with VaultCore, which keeps this browser as \"" + browserName + "\"."));
    // The popup showed the code VaultCore's window showed: that of the key now paired.
    const auto pairings = platform::LoadBrowserPairings(nativehost::PairingFilePath());
    ASSERT_EQ(pairings.size(), 1u);
    EXPECT_EQ(pairings[0].name, browserName);
    const auto pairing = nativehost::KeysOf(pairings[0]);
    ASSERT_TRUE(pairing.has_value());
    EXPECT_EQ(seen.value("pairingCode", ""), nativehost::PairingCode(pairing->extensionPublic));
    // Every page of the site lists both of its logins.
    const json siteForms = json::array({kFormName, kImportedName});
    for (const char* step : {"login", "script", "frame", "go"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(seen[std::string(step) + "Forms"], siteForms);
        EXPECT_EQ(seen[std::string(step) + "Clicked"], true);
        EXPECT_EQ(seen[std::string(step) + "Answer"], "Welcome alice");
    }
    // The site received the four logins, each with the stored credentials, and the one typed
    // by hand.
    const auto logins = site.RequestsTo("POST", "/login");
    ASSERT_EQ(logins.size(), 5u);
    for (const auto& login : logins) {
        EXPECT_EQ(FieldOf(login, "username"), testsupport::DemoSite::kUser);
        EXPECT_EQ(FieldOf(login, "password"), testsupport::DemoSite::kPassword);
    }

    // The imported login found the members' page's own inputs, and holds them now.
    EXPECT_EQ(seen["memberClicked"], true);
    EXPECT_EQ(seen["memberAnswer"], "Welcome alice");
    const auto memberLogins = site.RequestsTo("POST", "/member-login");
    ASSERT_EQ(memberLogins.size(), 1u);
    EXPECT_EQ(FieldOf(memberLogins[0], "acct"), testsupport::DemoSite::kUser);
    EXPECT_EQ(FieldOf(memberLogins[0], "pw"), testsupport::DemoSite::kPassword);
    std::vector<vc::WebFormField> imported;
    vc::ReadWebFormFields(importedId, database, key, &imported);
    std::vector<std::string> inputs;
    for (const auto& f : imported) inputs.push_back(f.name + " " + f.type);
    EXPECT_THAT(inputs, ElementsAre("acct text", "pw password"));

    // The other port: offered and marked, asked about with both addresses; after No the page
    // is untouched, after Yes filled and not sent (the four logins above stay the only ones).
    EXPECT_EQ(seen["otherOriginForms"], siteForms);
    EXPECT_EQ(seen["otherOriginMarked"], true);
    EXPECT_EQ(seen["otherOriginQuestion"], "This login was saved for " + site.Url("") +
                                               ". Fill it into " + site.OtherOriginUrl("") + "?");
    EXPECT_EQ(seen["otherOriginAfterNo"], "");
    EXPECT_EQ(seen["otherOriginAfterYes"], testsupport::DemoSite::kPassword);
    EXPECT_THAT(seen["otherOriginPage"].get<std::string>(), Not(HasSubstr("Welcome")));

    // Over https with its own certificate: filled and sent without a question. Plain http on
    // the same host: asked about, and after No nothing reaches that server.
    EXPECT_EQ(seen["tlsForms"], json::array({kTlsFormName}));
    EXPECT_EQ(seen["tlsMarked"], false);
    EXPECT_EQ(seen["tlsAnswer"], "Welcome alice");
    EXPECT_EQ(seen["httpAfterTlsMarked"], true);
    EXPECT_EQ(seen["httpAfterTlsQuestion"], "This login was saved for " + tlsSite.TlsUrl("") +
                                                ". Fill it into " + tlsSite.PlainUrl("") + "?");
    EXPECT_EQ(seen["httpAfterTlsAfterNo"], "");
    EXPECT_THAT(tlsSite.Logins(), ElementsAre("https alice s3cret"));

    EXPECT_THAT(seen["otherHostForms"], IsEmpty());
    EXPECT_THAT(seen["otherHostText"].get<std::string>(), HasSubstr("No web forms are stored"));
    EXPECT_THAT(seen["otherHostFill"].value("error", ""), HasSubstr("no such form"));
    EXPECT_THAT(seen["otherHostPage"].get<std::string>(), Not(HasSubstr("Welcome")));

    if (browser == "chromium") {
        EXPECT_THAT(seen["otherExtension"].get<std::string>(), HasSubstr("forbidden"));
    }

    // After a login typed by hand on a page with no form stored: one offer.
    EXPECT_EQ(seen["offers"], json::array({"#offer"}));
    // The generator opened with 16 digits made; meanwhile another popup said why it waits.
    EXPECT_EQ(seen["generator"], "answered");
    EXPECT_THAT(seen.value("generated", ""), ::testing::MatchesRegex("[0-9]{16}"));
    EXPECT_THAT(seen.value("busyText", ""), HasSubstr("waiting for you in its Password Generator"));
    // The host ended while its window was open.
    EXPECT_EQ(seen["hostKilled"], "killed");
    EXPECT_THAT(seen["hostEndedAnswer"].value("error", ""), HasSubstr("ended before it answered"));

    const std::string locked = seen.value("lockedText", "");
    EXPECT_THAT(locked, HasSubstr("Locked in VaultCore"));
    EXPECT_THAT(locked, HasSubstr("It was locked by hand."));
    EXPECT_THAT(locked, HasSubstr("The passwords file " + database + " is missing"));
    EXPECT_EQ(seen["lockedFill"].value("error", ""), "locked");
    EXPECT_EQ(seen["logonShown"], true);
    EXPECT_THAT(seen.value("busyDuringLogon", ""), HasSubstr("waiting for you in its Log On"));
    EXPECT_EQ(seen["logonClosed"], "answered");
    EXPECT_EQ(site.RequestsTo("POST", "/login").size(), 5u);
}

TEST(ExtensionEndToEnd, PairsFillsOnlyItsSitesAndAnswersLockedInChromium) {
    RunScene("chromium", kChromium);
}

TEST(ExtensionEndToEnd, PairsFillsOnlyItsSitesAndAnswersLockedInFirefox) {
    RunScene("firefox", kFirefox);
}

}  // namespace
}  // namespace nativehost
