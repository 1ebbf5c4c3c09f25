#pragma once
// The session client's test fixture, shared by its tests and the toolbar's: a folder with a
// stand-in core library that records the exports called (tests/session_client/fixtures/
// fake_core.cpp) and the real template database, a settings file, one passwords file, and
// nobody logged on; the other browser process (tests/session_client/helpers/
// toolbar_session_tool.cpp) and the real host program, started as the toolbar starts it.
#include "platform/os/canonical_path.h"
#include "platform/win/private_profile.h"
#include "session_client/core_binding.h"
#include "session_client/host_program.h"
#include "session_client/host_session.h"
#include "session_client/shared_session.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace formband {

class SessionClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir("session");
        folder_ = dir_ + "/bin/";
        mkdir(folder_.c_str(), 0700);
        ASSERT_EQ(symlink((testsupport::BinDir() + "/fixtures/fake_core/libVaultCore.so").c_str(),
                          (folder_ + "libVaultCore.so").c_str()),
                  0);
        ASSERT_EQ(symlink((testsupport::BinDir() + "/template.spm").c_str(),
                          (folder_ + "template.spm").c_str()),
                  0);
        settings_ = dir_ + "/VaultCore.ini";
        log_ = dir_ + "/core.log";
        setenv("FAKE_CORE_LOG", log_.c_str(), 1);
        setenv("FAKE_CORE_DOCUMENTS", (dir_ + "/").c_str(), 1);
        unsetenv("FAKE_CORE_OPENDB");
        database_ = dir_ + "/vault.spm";
        ASSERT_TRUE(testsupport::WriteFile(database_, "a database"));
        // Nobody is logged on when a test starts.
        StartSharedSession(kNoUser, "", "");
    }

    // A binding as a newly loaded toolbar has it, with `path` as the saved database.
    std::unique_ptr<CoreBinding> Load(const std::string& path) {
        platform::WritePrivateProfileString("Options", "iedbpath", path, settings_);
        return std::make_unique<CoreBinding>(folder_, settings_);
    }

    std::string CoreCalls() const { return testsupport::ReadFile(log_); }

    int OpenDbCalls() const {
        std::istringstream in(CoreCalls());
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.rfind("OpenDB ", 0) == 0;
        return n;
    }

    // The other browser process, on the same folder and settings.
    testsupport::ProgramRun OtherProcess(const std::string& command) const {
        return testsupport::RunProgram(testsupport::BinDir() + "/toolbar_session_tool",
                                       {folder_, settings_, command});
    }

    std::string dir_, folder_, settings_, log_, database_;
};

class HostProgram {
public:
    // The real host program holding user `userId`'s session on `path`, started the way the
    // toolbar starts it (the key through a pipe).
    HostProgram(const std::string& path, int userId, const std::string& key) {
        started_ = launcher_.Start(testsupport::BinDir() + "/VaultCore", path, userId, key);
        holding_ =
            started_ && testsupport::WaitUntil(
                            [&] {
                                auto host = ReadHostSession();
                                return host && host->databasePath == platform::CanonicalPath(path);
                            },
                            15);
    }
    ~HostProgram() {
        if (!started_) return;
        kill(launcher_.LastProcess(), SIGTERM);
        int status = 0;
        waitpid(launcher_.LastProcess(), &status, 0);
    }
    bool Holding() const { return holding_; }
    pid_t Pid() const { return launcher_.LastProcess(); }
    // Ends it at once, as a crash or "kill -9" does: it cleans nothing up.
    void Kill() {
        kill(launcher_.LastProcess(), SIGKILL);
        waitpid(launcher_.LastProcess(), nullptr, 0);
        started_ = false;
    }

private:
    HostProgramLauncher launcher_;
    bool started_ = false;
    bool holding_ = false;
};

// A database made by the host program with one user "alice" (logon scheme 1: her master key is
// her password). Returns her user id, or -1.
inline int MakeDatabaseWithUser(const std::string& path, const std::string& password) {
    using testsupport::RunHost;
    if (RunHost({"new", path}).status != 0) return -1;
    if (RunHost({"user", "add", path, "alice", password}).status != 0) return -1;
    std::istringstream in(RunHost({"user", "list", path}).out);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 6 && line.substr(line.size() - 6) == "\talice") return std::stoi(line);
    return -1;
}

}  // namespace formband
