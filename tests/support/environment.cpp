#include "tests/support/environment.h"

#include "tests/support/display.h"

#include "platform/os/settings_file_path.h"
#include "platform/ui/message_box_screen.h"
#include "platform/win/private_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

std::string& Root() {
    static std::string root;
    return root;
}

// Points the process at a private temporary home before any test runs.
class TempHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and made
        // points into pattern.
        std::string pattern = (std::filesystem::temp_directory_path() / "vctest.XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        Root() = made;
        const std::string home = Root() + "/home";
        std::filesystem::create_directories(home + "/.local/share");
        std::filesystem::create_directories(home + "/.config");
        std::filesystem::create_directories(home + "/Documents");
        std::filesystem::create_directories(Root() + "/registry");
        // The last argument, 1, replaces values inherited from the caller. Programs started by the
        // tests inherit these settings too.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
        setenv("VAULTCORE_REGISTRY_DIR", (Root() + "/registry").c_str(), 1);
        // Keys of new files are derived at the lowest cost, so that the suites (and the programs
        // they start) make and open files quickly; tests of the cost itself remove the setting.
        WriteCheapKeyCost();
    }
    void TearDown() override {
        std::error_code ignored;
        // The root is empty when set-up could not create it. Setting VC_KEEP_TEST_ROOT to any
        // value, even an empty one, keeps the folder for a look afterwards.
        if (!Root().empty() && std::getenv("VC_KEEP_TEST_ROOT") == nullptr)
            std::filesystem::remove_all(Root(), ignored);
    }
};

}  // namespace

void WriteCheapKeyCost() {
    platform::WritePrivateProfileString("Keys", "keycost", "1:8", platform::SettingsFilePath());
}

const std::string& TestRoot() {
    return Root();
}

// One counter serves all hints, so names never repeat within a process: "sweep" and then "db" give
// sweep.1 and db.2.
std::string MakeTempDir(const std::string& hint) {
    static std::atomic<int> counter{0};
    std::string dir = Root() + "/" + hint + "." + std::to_string(++counter);
    std::filesystem::create_directories(dir);
    return dir;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The mode changes last, because an ordinary user could not rewrite a file that is already 0444.
// The size check protects the access to byte 18, the write version in the SQLite header, where 1
// means rollback journal and 2 means WAL.
void MakeReadOnly(const std::string& path) {
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 18u);
    bytes[18] = 3;
    ASSERT_TRUE(WriteFile(path, bytes));
    chmod(path.c_str(), 0444);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace testsupport

int main(int argc, char** argv) {
    // ctest runs the tests that open no window beside the window tests, without the display
    // (cmake/tests.cmake): one that opens a window after all then finds none and fails under CI.
    if (testsupport::DisplayWithheld()) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    // Where the window tests are spread over several displays, ctest gives each a free one:
    // CTEST_RESOURCE_GROUP_0_DISPLAYS is "id:<n>,slots:1", and scripts/test.sh names display
    // <n> in VC_TEST_DISPLAY_<n>.
    if (std::getenv("VC_TEST_DISPLAY_FROM_CTEST")) {
        const char* given = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
        const std::string allocation = given ? given : "";
        const std::string slot = allocation.rfind("id:", 0) == 0
                                     ? allocation.substr(3, allocation.find(',') - 3)
                                     : std::string();
        const std::string name = "VC_TEST_DISPLAY_" + slot;
        const char* display = slot.empty() ? nullptr : std::getenv(name.c_str());
        if (display == nullptr || *display == '\0') {
            std::fprintf(stderr,
                         "no display given (CTEST_RESOURCE_GROUP_0_DISPLAYS=%s): this build "
                         "spreads its window tests over the displays scripts/test.sh starts\n",
                         allocation.c_str());
            return 1;
        }
        setenv("DISPLAY", display, 1);
        unsetenv("WAYLAND_DISPLAY");
        // Programs the test starts (this one again, say) see only the display.
        unsetenv("VC_TEST_DISPLAY_FROM_CTEST");
    }
    // The code under test shows its boxes as the window programs do (a test that expects one
    // records it, message_recorder.h, or answers it, dialog_driver.h).
    platform::ShowMessageBoxesOnScreen();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::TempHomeEnvironment);
    return RUN_ALL_TESTS();
}
