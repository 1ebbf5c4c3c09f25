#include "platform/os/shell_folders.h"

#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// Sets the folder variables for one case and puts the test environment back afterwards.
class SpecialFoldersTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    // A null value removes the variable. Only the first call for a name saves the old value: when
    // the rows set XDG_DATA_HOME again and again, a later save would record a test value as the
    // original.
    void Set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
    }

    // An empty optional means the variable did not exist, so TearDown removes it instead of
    // setting it to an empty text.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(SpecialFoldersTest, FoldersFromTheXdgVariablesOrTheirDefaults) {
    const std::string home = testsupport::MakeTempDir("home");
    const std::string config = home + "/cfg";
    Set("HOME", home.c_str());
    Set("XDG_CONFIG_HOME", config.c_str());
    struct Case {
        const char* what;
        int folder;
        const char* dataHome;
        const char* documentsDir;
        const char* userDirsLine;  // nullptr: no user-dirs.dirs
        std::string expected;
    };
    // The rows fix the order of sources: with "/x/docs" in the variable and "/y" in the file, the
    // variable wins. In the file, the comment and the desktop line are passed over and $HOME is
    // replaced, giving the home folder plus "/Papers/".
    const Case cases[] = {
        {"data from variable", 28, "/x/data", nullptr, nullptr, "/x/data/"},
        {"data variable already ends with /", 28, "/x/data/", nullptr, nullptr, "/x/data/"},
        {"data default", 28, nullptr, nullptr, nullptr, home + "/.local/share/"},
        {"relative data variable ignored", 28, "rel/data", nullptr, nullptr,
         home + "/.local/share/"},
        {"documents from variable", 5, nullptr, "/x/docs", "XDG_DOCUMENTS_DIR=\"/y\"", "/x/docs/"},
        {"documents from user-dirs, $HOME", 5, nullptr, nullptr,
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"",
         home + "/Papers/"},
        {"documents from user-dirs, absolute", 5, nullptr, nullptr,
         "XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs/"},
        {"documents default", 5, nullptr, nullptr, nullptr, home + "/Documents/"},
        {"unknown folder", 99, "/x/data", "/x/docs", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set("XDG_DATA_HOME", c.dataHome);
        Set("XDG_DOCUMENTS_DIR", c.documentsDir);
        // Clears the file of the previous row. The result is ignored because there is often none.
        std::remove((config + "/user-dirs.dirs").c_str());
        if (c.userDirsLine) {
            // The config folder is made only for rows with a file, so the first rows also cover a
            // missing folder.
            std::filesystem::create_directories(config);
            ASSERT_TRUE(testsupport::WriteFile(config + "/user-dirs.dirs",
                                               std::string(c.userDirsLine) + "\n"));
        }
        EXPECT_EQ(platform::GetSpecialFolderPath(c.folder), c.expected);
    }
}

TEST_F(SpecialFoldersTest, NothingWithoutAHome) {
    // With HOME and both variables gone there is nothing to build a default from, and the answer
    // must be empty rather than a path starting at the root.
    Set("HOME", nullptr);
    Set("XDG_DATA_HOME", nullptr);
    Set("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(platform::GetSpecialFolderPath(platform::CSIDL_LOCAL_APPDATA), "");
    EXPECT_EQ(platform::GetSpecialFolderPath(platform::CSIDL_PERSONAL), "");
}

}  // namespace
