// "VaultCore browser-integration install|uninstall": this user's manifests for Chromium and
// Firefox name our native host and our extension alone, and go again on uninstall.
#include "browser/native_host/native_host.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nativehost {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Runs the real host program through install, a second install, uninstall, a second uninstall and
// an unknown action, looking at the files it leaves in between.
TEST(BrowserIntegration, InstallsAndRemovesThisUsersHostManifests) {
    const std::string home = testsupport::MakeTempDir("integration-home");
    // A temporary home keeps the manifests of the user running the test untouched. The
    // configuration folder is "config" and not the usual ".config", so the Chromium path below
    // also shows that XDG_CONFIG_HOME is followed.
    const auto environment =
        testsupport::CurrentEnvironment({"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config"});
    const std::string chromium =
        home + "/config/chromium/NativeMessagingHosts/com.vaultcore.native_host.json";
    const std::string firefox =
        home + "/.mozilla/native-messaging-hosts/com.vaultcore.native_host.json";

    const auto install = testsupport::RunHost({"browser-integration", "install"}, environment);
    ASSERT_EQ(install.status, 0) << install.err;
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing from the parser.
    const json forChromium = json::parse(testsupport::ReadFile(chromium), nullptr, false);
    const json forFirefox = json::parse(testsupport::ReadFile(firefox), nullptr, false);
    for (const json& manifest : {forChromium, forFirefox}) {
        // The empty default turns a missing key into a failed comparison.
        EXPECT_EQ(manifest.value("name", ""), kHostName);
        EXPECT_EQ(manifest.value("type", ""), "stdio");
        EXPECT_EQ(manifest.value("path", ""), testsupport::BinDir() + "/vaultcore-native-host");
    }
    // Chromium names an extension by its origin, with the closing slash, and Firefox by its plain
    // ID. Neither manifest may carry the other browser's key.
    EXPECT_EQ(forChromium["allowed_origins"],
              json::array({std::string("chrome-extension://") + kChromiumExtensionId + "/"}));
    EXPECT_FALSE(forChromium.contains("allowed_extensions"));
    EXPECT_EQ(forFirefox["allowed_extensions"], json::array({kFirefoxExtensionId}));
    EXPECT_FALSE(forFirefox.contains("allowed_origins"));
    // Installing again replaces them.
    EXPECT_EQ(testsupport::RunHost({"browser-integration", "install"}, environment).status, 0);

    const auto removed = testsupport::RunHost({"browser-integration", "uninstall"}, environment);
    EXPECT_EQ(removed.status, 0) << removed.err;
    // access gives 0 for a file that exists, so any other result means the manifest is gone.
    EXPECT_NE(access(chromium.c_str(), F_OK), 0);
    EXPECT_NE(access(firefox.c_str(), F_OK), 0);
    // Uninstalling with nothing left to remove still counts as success.
    EXPECT_EQ(testsupport::RunHost({"browser-integration", "uninstall"}, environment).status, 0);

    // An unknown action must end with status 1 and say on stderr what was expected.
    const auto wrong = testsupport::RunHost({"browser-integration", "register"}, environment);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_THAT(wrong.err, HasSubstr("VaultCore: browser-integration: expected \"install\""));
}

}  // namespace
}  // namespace nativehost
