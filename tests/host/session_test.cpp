// Runs the real host program holding a session: VaultCore DB [KEY|NULL ID] and VaultCore lock.
#include "platform/win/host_session_objects.h"
#include "platform/win/session_objects.h"
#include "platform/os/shared_memory.h"
#include "tests/support/build_folders.h"
#include "tests/support/display.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_memory_scope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::SharedMemoryText;

constexpr const char* kHostObjects[] = {platform::kHostPathObject, platform::kHostUserIdObject,
                                        platform::kHostKeyObject};

// This test program's shared-memory objects are its own.
const bool kScope = testsupport::UsePrivateSharedMemory(
    "host-tests", {std::begin(kHostObjects), std::end(kHostObjects)});

struct Outcome {
    int status = -1;
    std::string out;
};

// VaultCore with `args`; what it wrote to stdout, then what it wrote to stderr.
Outcome Host(const std::vector<std::string>& args) {
    const testsupport::ProgramRun run = testsupport::RunHost(args);
    return {run.status, run.out + run.err};
}

bool AnyObjectLeft() {
    for (const char* name : kHostObjects)
        if (platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize)) return true;
    return false;
}

// A holder started in the background; ended with SIGTERM if a test leaves it running.
class Holder {
public:
    explicit Holder(const std::vector<std::string>& args) {
        std::vector<std::string> all{testsupport::BinDir() + "/VaultCore"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Holder() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits until the key object appears (true) or the holder ends.
    bool WaitUntilHolding() {
        for (int i = 0; i < 200 && pid_ > 0; ++i) {
            if (SharedMemoryText(platform::kHostKeyObject) != "<missing>") return true;
            if (Ended(0)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // True once the holder has ended, waiting up to `ms`; its exit status in `status`.
    bool Ended(int ms, int* status = nullptr) {
        for (int waited = 0; pid_ > 0; waited += 20) {
            int s = 0;
            if (!ended_ && waitpid(pid_, &s, WNOHANG) == pid_) {
                ended_ = true;
                status_ = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
            }
            if (ended_ || waited >= ms) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (status) *status = status_;
        return ended_;
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    bool ended_ = false;
    int status_ = -1;
};

class HostSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = testsupport::MakeTempDir("hold") + "/vault.spm";
        ASSERT_EQ(Host({"new", path_}).status, 0);
        ASSERT_EQ(Host({"user", "add", path_, "alice", key_}).status, 0);
        std::istringstream list(Host({"user", "list", path_}).out);
        for (std::string line; std::getline(list, line);)
            if (line.find("\talice") != std::string::npos) alice_ = std::stoi(line);
        ASSERT_GE(alice_, 0);
    }
    // The key the session holds: the file key alice's password opens.
    std::string FileKey() const { return testsupport::FileKeyOf(path_, alice_, key_); }

    std::string path_;
    const std::string key_ = "s3cret phrase";
    int alice_ = -1;
};

TEST_F(HostSessionTest, HoldsThePrivateObjectsUntilLockThenRemovesThem) {
    Holder holder({path_, key_, std::to_string(alice_)});
    ASSERT_TRUE(holder.WaitUntilHolding());
    EXPECT_EQ(SharedMemoryText(platform::kHostPathObject), path_);
    EXPECT_EQ(SharedMemoryText(platform::kHostUserIdObject), std::to_string(alice_));
    EXPECT_EQ(SharedMemoryText(platform::kHostKeyObject), FileKey());
    for (const char* name : kHostObjects) {
        struct stat st {};
        ASSERT_EQ(stat(platform::SharedMemoryPath(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(st.st_size, 256);
    }

    // A second holder is refused while the first holds.
    const Outcome second = Host({path_, key_, std::to_string(alice_)});
    EXPECT_EQ(second.status, 1);
    EXPECT_THAT(second.out, HasSubstr("VaultCore lock"));

    const Outcome lock = Host({"lock"});
    EXPECT_EQ(lock.status, 0);
    EXPECT_THAT(lock.out, HasSubstr("Locked"));
    int status = -1;
    EXPECT_TRUE(holder.Ended(5000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(AnyObjectLeft());
    EXPECT_THAT(Host({"lock"}).out, HasSubstr("No session is held"));
}

TEST_F(HostSessionTest, CtrlCEndsTheSessionAndRemovesTheObjects) {
    Holder holder({path_, key_, std::to_string(alice_)});
    ASSERT_TRUE(holder.WaitUntilHolding());
    kill(holder.Pid(), SIGINT);
    int status = -1;
    EXPECT_TRUE(holder.Ended(5000, &status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(AnyObjectLeft());
}

TEST_F(HostSessionTest, KeyComesThroughTheInheritedDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], key_.data(), key_.size()), static_cast<ssize_t>(key_.size()));
    close(fds[1]);
    setenv(platform::kKeyFdVariable, std::to_string(fds[0]).c_str(), 1);
    Holder holder({path_, "-", std::to_string(alice_)});
    unsetenv(platform::kKeyFdVariable);
    close(fds[0]);
    ASSERT_TRUE(holder.WaitUntilHolding());
    EXPECT_EQ(SharedMemoryText(platform::kHostKeyObject), FileKey());
}

// Other local users can read every process's command line: the key given there is overwritten
// as soon as the program has read it.
TEST_F(HostSessionTest, TheKeyDoesNotStayOnTheCommandLine) {
    const auto commandLine = [](pid_t pid) {
        std::string text = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
        std::replace(text.begin(), text.end(), '\0', ' ');
        return text;
    };
    // Waits until the key is gone from the running program's command line.
    const auto keyGone = [&](Holder& holder) {
        for (int i = 0; i < 100 && !holder.Ended(0); ++i) {
            if (commandLine(holder.Pid()).find(key_) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    {
        Holder holder({path_, key_, std::to_string(alice_)});
        ASSERT_TRUE(holder.WaitUntilHolding());
        EXPECT_THAT(commandLine(holder.Pid()), Not(HasSubstr(key_)));
        EXPECT_THAT(commandLine(holder.Pid()), HasSubstr(path_));
    }
    VC_REQUIRE_DISPLAY("the logon below waits in its dialog (xvfb-run)");
    // A key that does not open the user named: the logon dialog waits, the key must be gone
    // meanwhile. (Alice's key is not the administrator's.)
    Holder logon({"logon", path_, "--user", "1", "--key", key_});
    EXPECT_TRUE(keyGone(logon));
    EXPECT_FALSE(logon.Ended(0)) << "still waiting for the user";
}

TEST_F(HostSessionTest, ASessionLeftByAKilledHostIsNoneAndANewHostStarts) {
    {
        Holder killed({path_, key_, std::to_string(alice_)});
        ASSERT_TRUE(killed.WaitUntilHolding());
        kill(killed.Pid(), SIGKILL);
        ASSERT_TRUE(killed.Ended(5000));
    }
    EXPECT_TRUE(AnyObjectLeft()) << "nobody cleaned up";
    EXPECT_FALSE(platform::ReadLiveHostSession()) << "yet it is not taken over";
    EXPECT_FALSE(AnyObjectLeft()) << "and the stale objects were removed";

    // Left again, a new host clears them out and holds its own session.
    {
        Holder killed({path_, key_, std::to_string(alice_)});
        ASSERT_TRUE(killed.WaitUntilHolding());
        kill(killed.Pid(), SIGKILL);
        ASSERT_TRUE(killed.Ended(5000));
    }
    Holder again({path_, key_, std::to_string(alice_)});
    // Held, not merely left: every object has a living holder.
    const auto held = [] {
        for (const char* name : kHostObjects) {
            auto memory = platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize);
            if (!memory || !memory->SlotLockedElsewhere(0)) return false;
        }
        return true;
    };
    for (int i = 0; i < 200 && !held() && !again.Ended(0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = -1;
    ASSERT_FALSE(again.Ended(0, &status)) << "it refused to start, status " << status;
    ASSERT_TRUE(held());
    const auto live = platform::ReadLiveHostSession();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->masterKey, FileKey());
}

// A name another user took is never written to: the host says so and holds nothing.
TEST_F(HostSessionTest, ASquattedNameIsRefusedWithAClearError) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make an object of another user";
    const std::string objectPath = platform::SharedMemoryPath(platform::kHostKeyObject);
    const int fd = open(objectPath.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 256), 0);
    ASSERT_EQ(fchown(fd, 12345, 12345), 0);
    ASSERT_EQ(fchmod(fd, 0666), 0);
    const Outcome r = Host({path_, key_, std::to_string(alice_)});
    char text[256] = {};
    EXPECT_EQ(pread(fd, text, sizeof text - 1, 0), 255);
    close(fd);
    unlink(objectPath.c_str());
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.out, HasSubstr("another user has made the shared object"));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(AnyObjectLeft());
}

TEST_F(HostSessionTest, BadCommandLinesGetAClearErrorAndHoldNothing) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } kCases[] = {
        {{"no-such-file.spm"}, "neither a command nor a database file"},
        {{path_, key_}, "expected DB, or DB KEY ID"},
        {{path_, key_, "first"}, "user id must be a number"},
        {{path_, "-", "1"}, "VAULTCORE_KEY_FD"},
    };
    for (const auto& c : kCases) {
        const Outcome r = Host(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_THAT(r.out, HasSubstr(c.message));
        EXPECT_FALSE(AnyObjectLeft());
    }
}

}  // namespace
