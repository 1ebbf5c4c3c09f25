// The pairings file: the earlier single pairing is kept and moved into it, browsers pairing at
// the same moment all stay paired, and a damaged file loses nothing that can still be read.
#include "platform/os/browser_pairings.h"

#include "tests/support/environment.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::UnorderedElementsAre;

// The values follow the member order of BrowserPairing, and most are strings, so reordering
// members there would mix them up here without a compile error. Deriving both host keys from the
// key keeps entries distinct.
platform::BrowserPairing Pairing(const std::string& key, const std::string& name) {
    return {key, "public-" + key, "secret-" + key, "Chromium", name, 1};
}

std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& p : platform::LoadBrowserPairings(path)) names.push_back(p.name);
    return names;
}

TEST(BrowserPairings, TheEarlierPairingIsKeptAndMovedAtTheFirstChange) {
    const std::string folder = testsupport::MakeTempDir("pairings") + "/VaultCore";
    const std::string path = folder + "/browser-pairings.json";
    // The two file names differ by one letter: this one holds a single pairing as a bare object,
    // the other holds the list.
    const std::string earlier = folder + "/browser-pairing.json";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(testsupport::WriteFile(
        earlier, R"({"extension":"old-key","hostPublic":"old-public","hostSecret":"old-secret"})"));

    // The list file does not exist yet, so the entry comes from the earlier file beside it. That
    // format has no name, hence the fixed one expected below.
    const auto before = platform::LoadBrowserPairings(path);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].extensionKey, "old-key");
    EXPECT_EQ(before[0].hostSecret, "old-secret");
    EXPECT_EQ(before[0].name, "Browser paired earlier");

    // This store has to write the old entry along with the new one, since the earlier file is gone
    // afterwards.
    ASSERT_TRUE(platform::StoreBrowserPairing(path, Pairing("new-key", "Firefox")));
    EXPECT_NE(access(earlier.c_str(), F_OK), 0) << "the earlier file is gone once moved";
    EXPECT_THAT(Names(path), UnorderedElementsAre("Browser paired earlier", "Firefox"));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The file holds host secrets, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The same key again replaces its entry; removing takes exactly that one.
    ASSERT_TRUE(platform::StoreBrowserPairing(path, Pairing("new-key", "Firefox again")));
    EXPECT_THAT(Names(path), UnorderedElementsAre("Browser paired earlier", "Firefox again"));
    EXPECT_TRUE(platform::RemoveBrowserPairing(path, "old-key"));
    // The result tells whether an entry was removed, so a second removal of the same key gives
    // false.
    EXPECT_FALSE(platform::RemoveBrowserPairing(path, "old-key"));
    EXPECT_THAT(Names(path), UnorderedElementsAre("Firefox again"));
}

// Each browser's host is a process of its own: pairing at once, none drops another's entry.
TEST(BrowserPairings, BrowsersPairingAtOnceAllStayPaired) {
    // The VaultCore folder does not exist yet, so the processes also compete to create it.
    const std::string path = testsupport::MakeTempDir("pairings") + "/VaultCore/pairings.json";
    constexpr int kBrowsers = 8;
    std::vector<pid_t> children;
    for (int i = 0; i < kBrowsers; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            bool stored = true;
            // Five rounds give the processes more chances to overlap. Each round stores the same
            // key again, so the final count stays at one entry per process. The store stands left
            // of the && and therefore runs even after a failed round.
            for (int round = 0; round < 5; ++round)
                stored = platform::StoreBrowserPairing(
                             path, Pairing("key-" + std::to_string(i), "B" + std::to_string(i))) &&
                         stored;
            // _exit skips the test framework's cleanup and the stdio buffers copied from the
            // parent. A failed expectation in the child would not reach the parent, so the exit
            // status carries the result.
            _exit(stored ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children must have ended before the list is counted. On Linux the initial -1 does not
    // read as a normal exit, so a failing waitpid fails the test too.
    for (pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(platform::LoadBrowserPairings(path).size(), static_cast<size_t>(kBrowsers));
}

TEST(BrowserPairings, EntriesThatCannotBeReadAreSkippedAndNamesAreNumbered) {
    const std::string folder = testsupport::MakeTempDir("pairings");
    const std::string path = folder + "/pairings.json";
    // Each text fails at a different stage: nothing to parse, not JSON, an array where an object
    // is expected, and pairings that is not a list.
    for (const char* text : {"", "not json", "[]", R"({"pairings":7})"}) {
        ASSERT_TRUE(testsupport::WriteFile(path, text));
        EXPECT_TRUE(platform::LoadBrowserPairings(path).empty()) << text;
    }
    ASSERT_TRUE(testsupport::WriteFile(
        path, R"({"pairings":[{"extension":"a","hostPublic":"p","hostSecret":"s","name":"Firefox"},
                 {"extension":"b","name":"no keys"}, 5]})"));
    const auto kept = platform::LoadBrowserPairings(path);
    // The second entry lacks its host keys and the third is a number; neither costs the readable
    // first entry its place.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(platform::UnusedPairingName(kept, "Chromium"), "Chromium");
    EXPECT_EQ(platform::UnusedPairingName(kept, "Firefox"), "Firefox (2)");
    // Numbering starts at 2 and goes on to the first free name: with Firefox and Firefox (2)
    // taken, the answer is Firefox (3).
    EXPECT_EQ(platform::UnusedPairingName({Pairing("a", "Firefox"), Pairing("b", "Firefox (2)")},
                                          "Firefox"),
              "Firefox (3)");
}

}  // namespace
