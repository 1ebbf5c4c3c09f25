// The session client's session: taking over the host program's session, its own logon through
// the core library, the state shared between browser processes, the published objects, the
// database file names and starting the host program. The core library is a stand-in that
// records the exports called; the host program and the second browser process are real
// processes (tests/session_client/session_fixture.h).
#include "platform/os/shared_memory.h"
#include "platform/win/session_objects.h"
#include "session_client/database_files.h"
#include "tests/session_client/session_fixture.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_memory_scope.h"
#include "tests/support/wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

extern char** environ;

namespace formband {
namespace {

using ::testing::HasSubstr;
using testsupport::SharedMemoryText;

// This test program's shared-memory objects are its own, and are removed at its end.
const bool kScope = testsupport::UsePrivateSharedMemory(
    "session-client-tests",
    {platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject,
     platform::kToolbarPathObject, platform::kToolbarUserIdObject, platform::kToolbarKeyObject,
     "ZorvaneFormBandSharedSession"});

TEST_F(SessionClientTest, HostSessionIsTakenOverOnlyForExactlyTheSamePath) {
    const std::string path = dir_ + "/Team.spm";
    const std::string key = "correct horse";
    const int alice = MakeDatabaseWithUser(path, key);
    ASSERT_GE(alice, 0);
    // The same file name but for letter case is another file here.
    const std::string otherCase = dir_ + "/team.spm";
    ASSERT_TRUE(testsupport::WriteFile(otherCase, testsupport::ReadFile(path)));

    HostProgram host(path, alice, key);
    ASSERT_TRUE(host.Holding()) << "the host program did not publish its session";
    const std::string held = ReadHostSession()->masterKey;  // the file key, never the password
    EXPECT_NE(held, key);

    {
        auto binding = Load(path);
        setenv("FAKE_CORE_OPENDB", "1 99 wrong", 1);
        EXPECT_EQ(binding->EnsureSession(), 1);
        EXPECT_EQ(OpenDbCalls(), 0) << CoreCalls();
        EXPECT_EQ(binding->UserId(), alice);
        EXPECT_EQ(binding->MasterKey(), held);
        EXPECT_EQ(SharedMasterKey(), held);
        EXPECT_THAT(CoreCalls(),
                    HasSubstr("GetUserParamInfo " + std::to_string(alice) + " " + path));
        EXPECT_EQ(SharedSession().rights[0], 10);
        EXPECT_EQ(SharedMemoryText(platform::kToolbarPathObject), path);
        EXPECT_EQ(SharedMemoryText(platform::kToolbarUserIdObject), std::to_string(alice));
        EXPECT_EQ(platform::GetPrivateProfileString("Options", "iedbpath", "", settings_), path);
        binding->Lock();
    }
    {
        auto binding = Load(otherCase);
        EXPECT_EQ(binding->EnsureSession(), 1);
        EXPECT_EQ(OpenDbCalls(), 1);
        EXPECT_THAT(CoreCalls(), HasSubstr("OpenDB " + otherCase + " key= user=-1 known=0"));
        EXPECT_EQ(binding->UserId(), 99);
        EXPECT_EQ(binding->MasterKey(), "wrong");
    }
}

TEST_F(SessionClientTest, HostSessionIsTakenOverWhateverSpellingEachSideUses) {
    mkdir((dir_ + "/sub").c_str(), 0700);
    const std::string path = dir_ + "/Team.spm";
    const int alice = MakeDatabaseWithUser(path, "pw");
    ASSERT_GE(alice, 0);
    ASSERT_EQ(symlink(path.c_str(), (dir_ + "/link.spm").c_str()), 0);

    HostProgram host(dir_ + "/sub/../Team.spm", alice, "pw");
    ASSERT_TRUE(host.Holding());
    EXPECT_EQ(ReadHostSession()->databasePath, platform::CanonicalPath(path));
    auto binding = Load(dir_ + "/link.spm");
    EXPECT_EQ(binding->EnsureSession(), 1);
    EXPECT_EQ(OpenDbCalls(), 0) << CoreCalls();
    EXPECT_EQ(binding->MasterKey(), ReadHostSession()->masterKey);
}

TEST_F(SessionClientTest, AKilledHostProgramsSessionIsNeitherTakenOverNorInTheWay) {
    const std::string path = dir_ + "/Team.spm";
    const int alice = MakeDatabaseWithUser(path, "pw");
    ASSERT_GE(alice, 0);
    std::string held;
    {
        HostProgram host(path, alice, "pw");
        ASSERT_TRUE(host.Holding());
        held = SharedMemoryText(platform::kHostKeyObject);
        host.Kill();
    }
    // Its objects are still there, with the key, but nobody holds them any more.
    EXPECT_EQ(SharedMemoryText(platform::kHostKeyObject), held);

    // The next toolbar command logs on by itself (the logon dialog), and the stale objects go.
    setenv("FAKE_CORE_OPENDB", "1 99 own-key", 1);
    auto binding = Load(path);
    EXPECT_EQ(binding->EnsureSession(), 1);
    EXPECT_EQ(OpenDbCalls(), 1);
    EXPECT_EQ(binding->MasterKey(), "own-key");
    for (const char* name :
         {platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject})
        EXPECT_EQ(SharedMemoryText(name), "<missing>") << name;

    // And a new host program starts.
    binding->Lock();
    HostProgram again(path, alice, "pw");
    EXPECT_TRUE(again.Holding());
}

// --- Every way a session ends -----------------------------------------------------------------

// A browser process holding a session it logged on to itself (toolbar_session_tool hold),
// until it is killed.
class OwningBrowser {
public:
    OwningBrowser(const std::string& folder, const std::string& settings) {
        std::vector<std::string> args{testsupport::BinDir() + "/toolbar_session_tool", folder,
                                      settings, "hold"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char line[16] = {};
        holding_ = pid_ > 0 && read(out[0], line, sizeof line - 1) > 0 && line[0] == '1';
        close(out[0]);
    }
    ~OwningBrowser() { Kill(); }
    bool Holding() const { return holding_; }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    bool holding_ = false;
};

// Each way a session can end, against a browser process that uses it (this process's binding;
// the native host's is the same): within a second the binding has wiped its copy of the key,
// the block holds no key, no host object is left, and the next command asks for a logon.
TEST_F(SessionClientTest, EveryWayASessionEndsReachesTheBrowsersAtOnce) {
    const std::string hostDatabase = dir_ + "/host.spm";
    const int alice = MakeDatabaseWithUser(hostDatabase, "pw");
    ASSERT_GE(alice, 0);
    using enum SessionEnd;
    const struct {
        const char* way;
        bool hostOwns;  // the host program's session, taken over; else a browser's own logon
        std::function<void(HostProgram*, OwningBrowser*)> end;
        SessionEnd why;  // what the browsers then tell the user
    } kCases[] = {
        {"VaultCore lock", true,
         [](HostProgram*, OwningBrowser*) { EXPECT_EQ(testsupport::RunHost({"lock"}).status, 0); },
         ByHand},
        {"the Lock of another browser window or of the extension", true,
         [&](HostProgram*, OwningBrowser*) { EXPECT_EQ(OtherProcess("lock").status, 0); }, ByHand},
        {"the host program ends (SIGTERM)", true,
         [](HostProgram* host, OwningBrowser*) {
             kill(host->Pid(), SIGTERM);
             waitpid(host->Pid(), nullptr, 0);
         },
         ProgramEnded},
        {"the host program is killed", true,
         [](HostProgram* host, OwningBrowser*) { host->Kill(); }, ProgramEnded},
        {"the browser that logged on is killed", false,
         [](HostProgram*, OwningBrowser* browser) { browser->Kill(); }, ProgramEnded},
        {"the browser that logged on locks", false,
         [&](HostProgram*, OwningBrowser*) { EXPECT_EQ(OtherProcess("lock").status, 0); }, ByHand},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.way);
        std::unique_ptr<HostProgram> host;
        std::unique_ptr<OwningBrowser> browser;
        std::unique_ptr<CoreBinding> binding;
        if (c.hostOwns) {
            host = std::make_unique<HostProgram>(hostDatabase, alice, "pw");
            ASSERT_TRUE(host->Holding());
            binding = Load(hostDatabase);
        } else {
            setenv("FAKE_CORE_OPENDB", "1 5 key-of-five", 1);
            binding = Load(database_);
            browser = std::make_unique<OwningBrowser>(folder_, settings_);
            ASSERT_TRUE(browser->Holding());
        }
        const int openDbBefore = OpenDbCalls();
        ASSERT_EQ(binding->EnsureSession(), 1);
        EXPECT_EQ(OpenDbCalls(), openDbBefore) << "the session is used, not a second logon";
        ASSERT_FALSE(binding->MasterKey().empty());

        c.end(host.get(), browser.get());
        // What the toolbar's and the native host's watch does four times a second.
        for (int i = 0; i < 10; ++i) {
            binding->WatchSession();
            if (!binding->IsLoggedOn()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_FALSE(binding->IsLoggedOn());
        EXPECT_EQ(binding->MasterKey(), "") << "the process's copy of the key is wiped";
        EXPECT_EQ(LastSessionEnd(), c.why);
        if (host) {
            // The host program holding the session has ended too (or was ended by the case).
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] { return waitpid(host->Pid(), nullptr, WNOHANG) != 0; }, 1))
                << "the host program still holds a session";
        }
        EXPECT_EQ(SharedMasterKey(), "");
        for (const char* name :
             {platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject})
            EXPECT_EQ(SharedMemoryText(name), "<missing>") << name;
        setenv("FAKE_CORE_OPENDB", "0 -1 none", 1);
        EXPECT_EQ(binding->EnsureSession(), 0) << "the next command asks for a logon";
        EXPECT_EQ(OpenDbCalls(), openDbBefore + 1);
    }
}

// --- Logging on and off across processes -------------------------------------------------------

TEST_F(SessionClientTest, LockInOneProcessMakesTheOthersLogOnAgain) {
    setenv("FAKE_CORE_OPENDB", "1 5 key-of-five", 1);
    auto binding = Load(database_);
    ASSERT_EQ(binding->EnsureSession(), 1);
    ASSERT_EQ(OpenDbCalls(), 1);
    EXPECT_TRUE(binding->HoldsCoreLibrary()) << "the session keeps the core library loaded";

    // Another browser process is logged on too, without a logon of its own.
    testsupport::ProgramRun other = OtherProcess("ensure");
    EXPECT_EQ(other.out, "1 5\n");
    EXPECT_EQ(OpenDbCalls(), 1);

    // Lock there logs this process off; its next command logs on again.
    ASSERT_EQ(OtherProcess("lock").status, 0);
    EXPECT_FALSE(binding->IsLoggedOn());
    EXPECT_TRUE(binding->WatchSession());
    EXPECT_FALSE(binding->HoldsCoreLibrary()) << "the end of the session frees it";
    EXPECT_EQ(SharedMasterKey(), "") << "Lock leaves no key behind";
    EXPECT_EQ(SharedMemoryText(platform::kToolbarUserIdObject), "-1");
    EXPECT_EQ(SharedMemoryText(platform::kToolbarKeyObject), "");
    EXPECT_EQ(binding->EnsureSession(), 1);
    EXPECT_EQ(OpenDbCalls(), 2);
}

// The shared block and the toolbar's objects hold the key: they last as long as some browser
// process that has the toolbar loaded, and no longer.
TEST_F(SessionClientTest, TheSessionEndsWithTheLastBrowserProcess) {
    // Browser processes of their own, which this test process does not share the block with.
    const std::string scope = "toolbar-life-" + std::to_string(getpid());
    setenv("FAKE_CORE_OPENDB", "1 5 key-of-five", 1);
    const std::vector<std::string> environment =
        testsupport::CurrentEnvironment({"VAULTCORE_SHM_SCOPE=" + scope});
    const auto inScope = [&](const char* name) {
        const std::string saved = std::getenv("VAULTCORE_SHM_SCOPE");
        setenv("VAULTCORE_SHM_SCOPE", scope.c_str(), 1);
        auto memory = platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize);
        std::string text = memory ? platform::ReadSharedText(*memory) : "<missing>";
        setenv("VAULTCORE_SHM_SCOPE", saved.c_str(), 1);
        return text;
    };
    const auto browser = [&](const char* command) {
        return testsupport::RunProgram(testsupport::BinDir() + "/toolbar_session_tool",
                                       {folder_, settings_, command}, environment);
    };
    Load(database_);

    // The first logs on and ends: nothing of its session stays.
    EXPECT_EQ(browser("ensure").out, "1 5\n");
    EXPECT_EQ(OpenDbCalls(), 1);
    EXPECT_EQ(inScope("ZorvaneFormBandSharedSession"), "<missing>");
    EXPECT_EQ(inScope(platform::kToolbarKeyObject), "<missing>");
    // The next must log on again.
    EXPECT_EQ(browser("ensure").out, "1 5\n");
    EXPECT_EQ(OpenDbCalls(), 2);

    // While one runs, the others share its logon.
    std::vector<std::string> args{testsupport::BinDir() + "/toolbar_session_tool", folder_,
                                  settings_, "hold"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    std::vector<std::string> envTexts = environment;
    for (auto& e : envTexts) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t holder = 0;
    ASSERT_EQ(posix_spawn(&holder, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char line[16] = {};
    ASSERT_GT(read(out[0], line, sizeof line - 1), 0);
    close(out[0]);
    EXPECT_STREQ(line, "1 5\n");
    EXPECT_EQ(OpenDbCalls(), 3);
    EXPECT_EQ(browser("ensure").out, "1 5\n");
    EXPECT_EQ(OpenDbCalls(), 3);

    // Killed, it cannot clean up; what it left is no session for the next browser, which
    // logs on again and, as the last to end, takes everything with it.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(inScope(platform::kToolbarKeyObject), "key-of-five") << "left by the killed one";
    EXPECT_EQ(browser("ensure").out, "1 5\n");
    EXPECT_EQ(OpenDbCalls(), 4);
    EXPECT_EQ(inScope("ZorvaneFormBandSharedSession"), "<missing>");
    EXPECT_EQ(inScope(platform::kToolbarKeyObject), "<missing>");

    // The host program, whatever it is started for, wipes what killed browsers left.
    ASSERT_EQ(posix_spawn(&holder, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    for (int i = 0; i < 100 && inScope(platform::kToolbarKeyObject) != "key-of-five"; ++i)
        usleep(20000);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_NE(inScope("ZorvaneFormBandSharedSession"), "<missing>");
    EXPECT_EQ(testsupport::RunHost({"--version"}, environment).status, 0);
    EXPECT_EQ(inScope("ZorvaneFormBandSharedSession"), "<missing>");
    EXPECT_EQ(inScope(platform::kToolbarKeyObject), "<missing>");
}

// One shared session, on one file: a window on another file logs on to that file, and each
// window then works with the key of its own file.
TEST_F(SessionClientTest, EachDatabaseGetsItsOwnLogonAndKey) {
    const std::string other = dir_ + "/other.spm";
    ASSERT_TRUE(testsupport::WriteFile(other, "another database"));
    auto first = Load(database_);
    auto second = Load(other);

    setenv("FAKE_CORE_OPENDB", "1 5 key-of-first", 1);
    ASSERT_EQ(first->EnsureSession(), 1);
    EXPECT_FALSE(second->IsLoggedOn()) << "logged on to another file";
    setenv("FAKE_CORE_OPENDB", "1 6 key-of-second", 1);
    ASSERT_EQ(second->EnsureSession(), 1);
    EXPECT_EQ(OpenDbCalls(), 2);
    EXPECT_THAT(CoreCalls(), HasSubstr("OpenDB " + other + " key= user=-1"))
        << "nothing of the first file's session goes to the second";
    EXPECT_EQ(second->MasterKey(), "key-of-second");
    EXPECT_EQ(second->UserId(), 6);

    EXPECT_FALSE(first->IsLoggedOn());
    setenv("FAKE_CORE_OPENDB", "1 5 key-of-first", 1);
    ASSERT_EQ(first->EnsureSession(), 1);
    EXPECT_EQ(OpenDbCalls(), 3);
    EXPECT_EQ(first->MasterKey(), "key-of-first");
}

// A session belongs to the process that logged on: once that process has ended, the key it
// left is no session, and the next command here logs on again.
TEST_F(SessionClientTest, ALogonEndsWithTheProcessThatMadeIt) {
    auto binding = Load(database_);
    setenv("FAKE_CORE_OPENDB", "1 8 key-of-eight", 1);
    ASSERT_EQ(OtherProcess("ensure").out, "1 8\n");
    EXPECT_FALSE(binding->IsLoggedOn());
    setenv("FAKE_CORE_OPENDB", "1 9 key-of-nine", 1);
    EXPECT_EQ(binding->EnsureSession(), 1);
    EXPECT_EQ(binding->MasterKey(), "key-of-nine");
    EXPECT_EQ(OpenDbCalls(), 2);
}

TEST_F(SessionClientTest, FailedOrImpossibleLogonLeavesNobodyLoggedOn) {
    {
        auto binding = Load(database_);  // the stand-in answers "not logged on"
        EXPECT_EQ(binding->EnsureSession(), 0);
        EXPECT_FALSE(binding->IsLoggedOn());
        EXPECT_FALSE(binding->HoldsCoreLibrary()) << "without a session nothing stays loaded";
        EXPECT_EQ(OpenDbCalls(), 1);
        // The path is remembered even when the logon fails.
        EXPECT_EQ(platform::GetPrivateProfileString("Options", "iedbpath", "", settings_),
                  database_);
    }
    {
        // Without a core library nothing is called and nothing is written but the objects.
        const std::string empty = testsupport::MakeTempDir("no-core") + "/";
        platform::WritePrivateProfileString("Options", "iedbpath", database_, settings_);
        CoreBinding binding(empty, settings_);
        platform::WritePrivateProfileString("Options", "iedbpath", "untouched", settings_);
        EXPECT_EQ(binding.EnsureSession(), 0);
        EXPECT_EQ(platform::GetPrivateProfileString("Options", "iedbpath", "", settings_),
                  "untouched");
        EXPECT_EQ(SharedMemoryText(platform::kToolbarPathObject), database_);
    }
}

TEST_F(SessionClientTest, MasterKeyTooLongForTheSharedBlockIsRefused) {
    testsupport::MessageRecorder messages;
    setenv("FAKE_CORE_OPENDB", ("1 3 " + std::string(256, 'k')).c_str(), 1);
    auto binding = Load(database_);
    EXPECT_EQ(binding->EnsureSession(), 0);
    EXPECT_FALSE(binding->IsLoggedOn());
    EXPECT_EQ(SharedMasterKey(), "");
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_THAT(messages.texts()[0], HasSubstr("longer than 255 bytes"));
}

// --- The published objects ---------------------------------------------------------------------

TEST_F(SessionClientTest, PublishedObjectsHoldExactlyTheLastValuesAndOnlyForThisUser) {
    testsupport::MessageRecorder messages;
    const std::string longPath = "/" + std::string(200, 'l') + "/vault.spm";
    ASSERT_TRUE(PublishSession(longPath, 12, "first key"));
    ASSERT_TRUE(PublishSession("/short.spm", 3, ""));
    EXPECT_EQ(SharedMemoryText(platform::kToolbarPathObject), "/short.spm");
    EXPECT_EQ(SharedMemoryText(platform::kToolbarUserIdObject), "3");
    EXPECT_EQ(SharedMemoryText(platform::kToolbarKeyObject), "");
    for (const char* name : {platform::kToolbarPathObject, platform::kToolbarUserIdObject,
                             platform::kToolbarKeyObject}) {
        struct stat st {};
        ASSERT_EQ(stat(platform::SharedMemoryPath(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(st.st_size, 256);
    }
    EXPECT_TRUE(messages.texts().empty());

    // A value that does not fit is refused whole, never cut: the objects say nobody is on.
    const struct {
        std::string path, key;
        const char* named;
    } kTooLong[] = {{"/" + std::string(255, 'p'), "key", "database path"},
                    {"/fits.spm", std::string(256, 'k'), "master key"}};
    for (const auto& c : kTooLong) {
        ASSERT_TRUE(PublishSession("/before.spm", 4, "before"));
        EXPECT_FALSE(PublishSession(c.path, 4, c.key));
        EXPECT_EQ(SharedMemoryText(platform::kToolbarPathObject), "");
        EXPECT_EQ(SharedMemoryText(platform::kToolbarUserIdObject), "-1");
        EXPECT_EQ(SharedMemoryText(platform::kToolbarKeyObject), "");
        ASSERT_FALSE(messages.texts().empty());
        EXPECT_THAT(messages.texts().back(), HasSubstr(c.named));
    }
}

// An object another user made under our name never receives the key; the user hears of it once.
TEST_F(SessionClientTest, ASquattedObjectGetsNoKeyAndIsReportedOnce) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make an object of another user";
    // Names of their own, taken by another user before the browser starts.
    const std::string scope = "squat-" + std::to_string(getpid());
    const std::string saved = std::getenv("VAULTCORE_SHM_SCOPE");
    setenv("VAULTCORE_SHM_SCOPE", scope.c_str(), 1);
    // Another user's objects under the names of the shared block and of the published key.
    std::vector<std::pair<std::string, int>> squatted;
    for (const char* name : {"ZorvaneFormBandSharedSession", platform::kToolbarKeyObject}) {
        const std::string objectPath = platform::SharedMemoryPath(name);
        const int fd = open(objectPath.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 8192), 0);
        ASSERT_EQ(fchown(fd, 12345, 12345), 0);
        ASSERT_EQ(fchmod(fd, 0666), 0);
        squatted.emplace_back(objectPath, fd);
    }

    setenv("FAKE_CORE_OPENDB", "1 5 key-of-five", 1);
    Load(database_);
    const testsupport::ProgramRun run =
        testsupport::RunProgram(testsupport::BinDir() + "/toolbar_session_tool",
                                {folder_, settings_, "ensure-publish-twice"});
    std::string written;
    for (const auto& [objectPath, fd] : squatted) {
        std::string bytes(8192, '\0');
        EXPECT_EQ(pread(fd, bytes.data(), bytes.size(), 0), 8192);
        if (bytes.find_first_not_of('\0') != std::string::npos) written += objectPath + " ";
        close(fd);
        unlink(objectPath.c_str());
    }
    for (const char* name : {platform::kToolbarPathObject, platform::kToolbarUserIdObject})
        platform::RemoveSharedMemory(name);
    setenv("VAULTCORE_SHM_SCOPE", saved.c_str(), 1);

    EXPECT_EQ(written, "") << "nothing was written into them";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "1 0 0\n") << "logged on in this process alone; nothing published";
    const std::string said = run.err;
    for (const char* name : {"ZorvaneFormBandSharedSession", platform::kToolbarKeyObject}) {
        const size_t first = said.find(name);
        EXPECT_NE(first, std::string::npos) << name << " not reported: " << said;
        EXPECT_EQ(first, said.rfind(name)) << name << " reported more than once: " << said;
    }
}

TEST(DatabaseFileNames, ExtensionIsAppendedOnlyWhenTheNameHasNone) {
    const struct {
        const char* chosen;
        const char* path;
    } kCases[] = {{"/a/Mine", "/a/Mine.spm"},
                  {"/a/Mine.spm", "/a/Mine.spm"},
                  {"/a/Mine.db", "/a/Mine.db"},
                  {"/a.b/Mine", "/a.b/Mine.spm"}};
    for (const auto& c : kCases) EXPECT_EQ(WithDatabaseExtension(c.chosen), c.path) << c.chosen;
}

// --- Starting the host program -----------------------------------------------------------------

TEST(HostProgramArguments, KeyNeverOnTheCommandLine) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(HostProgramArguments("/d b.spm", -1, "k"), Args({"/d b.spm"}));
    EXPECT_EQ(HostProgramArguments("/d b.spm", 0, ""), Args({"/d b.spm", "NULL", "0"}));
    EXPECT_EQ(HostProgramArguments("/d b.spm", 7, "secret"), Args({"/d b.spm", "-", "7"}));
}

TEST_F(SessionClientTest, HostProgramStartsOnceWhileRunningAndGetsTheKeyThroughAPipe) {
    // A host program that notes its arguments and the key it is handed, then waits.
    const std::string program = dir_ + "/fake-host";
    ASSERT_TRUE(testsupport::WriteFile(program,
                                       "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n"
                                       "cat <&$VAULTCORE_KEY_FD > \"$0.key\"\nexec sleep 30\n"));
    chmod(program.c_str(), 0700);

    HostProgramLauncher launcher;
    ASSERT_TRUE(launcher.Start(program, "/x/my vault.spm", 7, "top secret"));
    const pid_t first = launcher.LastProcess();
    EXPECT_FALSE(launcher.Start(program, "/x/my vault.spm", 7, "top secret"));
    EXPECT_EQ(launcher.LastProcess(), first);

    testsupport::WaitUntil([&] { return !testsupport::ReadFile(program + ".key").empty(); }, 5);
    EXPECT_EQ(testsupport::ReadFile(program + ".args"), "/x/my vault.spm|-|7|");
    EXPECT_EQ(testsupport::ReadFile(program + ".key"), "top secret");

    kill(first, SIGTERM);
    for (int i = 0; i < 100 && kill(first, 0) == 0; ++i) {
        int status = 0;
        if (waitpid(first, &status, WNOHANG) == first) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Once it has ended the next start goes ahead.
    ASSERT_TRUE(launcher.Start(program, "/x/my vault.spm", -1, ""));
    EXPECT_NE(launcher.LastProcess(), first);
    kill(launcher.LastProcess(), SIGTERM);
    waitpid(launcher.LastProcess(), nullptr, 0);
}

}  // namespace
}  // namespace formband
