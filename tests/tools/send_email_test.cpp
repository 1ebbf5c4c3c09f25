/*
 * Checks which mail calls SendEmail leads to and with what arguments. The first tests pass
 * SendEmailThrough the path of a recording library and then compare the text that RecordingMapi
 * reads back from that same library. The last test takes the exported SendEmail instead and
 * follows the mail down to a shell script, named in an environment variable, which writes out its
 * arguments.
 */
#include "core/tools/send_email.h"

#include "platform/os/dynamic_library.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

namespace ts = testsupport;

// A recording Simple MAPI library, kept loaded by the test so that its record outlives the
// mail sender's own load and free of it.
class RecordingMapi {
public:
    // Clearing comes first because the library may still hold the calls of an earlier test in this
    // process.
    explicit RecordingMapi(const std::string& name)
        : path_(testsupport::BinDir() + "/fixtures/" + name), library_(path_) {
        EXPECT_TRUE(library_) << platform::LastLoadError();
        if (auto clear = library_.Get<void (*)()>("ClearMapiRecord")) clear();
    }
    const std::string& path() const { return path_; }
    // Asks for the text at the time of the call, so it has to come after the sending. If the
    // function cannot be found the result is empty, which none of the expectations here accept.
    std::string Record() const {
        auto record = library_.Get<const char* (*)()>("MapiRecord");
        return record ? record() : "";
    }

private:
    // Members are set up in the order they are declared, so path_ has to stay ahead of library_,
    // which is opened from it.
    std::string path_;
    platform::ScopedLibrary library_;
};

TEST(SendEmail, WithoutAttachmentsTheMessageHasNoFileRecords) {
    RecordingMapi mapi("libmapi_recorder.so");
    // Only the address matters: it serves as the window handle, and the record prints it as a
    // decimal number.
    int owner = 0;
    vc::SendEmailThrough(mapi.path(), &owner, "support@example.org", "Information Request",
                         "Hello,\n\rbody", {});
    const std::string window = std::to_string(reinterpret_cast<uintptr_t>(&owner));
    // The text fixes the order as well: logon, send, logoff, with session 42 in the last two. An
    // empty list has to give a null file pointer along with the count of 0.
    EXPECT_EQ(mapi.Record(),
              "logon window=" + window + " profile=null password=null flags=3\n" +
                  "send session=42 window=" + window + " flags=8\n" +
                  "message subject=\"Information Request\" note=\"Hello,\n\rbody\" flags=2 "
                  "originator=null recipients=1 files=0 file records=null\n"
                  "recipient class=1 name=\"support@example.org\" "
                  "address=\"SMTP:support@example.org\" entry id=0/null\n"
                  "logoff session=42\n");
}

TEST(SendEmail, FileRecordsFollowTheListAndTheAddressIsWhole) {
    RecordingMapi mapi("libmapi_recorder.so");
    const std::string longName(1200, 'x');  // more than a 1000-character address buffer
    vc::SendEmailThrough(mapi.path(), nullptr, longName, "", "", {"/tmp/b file.txt", "/tmp/a"});
    const std::string record = mapi.Record();
    // With its prefix the address is 1205 characters long and must not be cut.
    EXPECT_NE(record.find("address=\"SMTP:" + longName + "\""), std::string::npos);
    EXPECT_NE(record.find(" files=2 file records=set\n"), std::string::npos) << record;
    // The records follow list order, and "logoff" comes directly after them, so there is no third
    // one.
    EXPECT_NE(record.find("file flags=0 position=-1 path=\"/tmp/b file.txt\" name=null type=null\n"
                          "file flags=0 position=-1 path=\"/tmp/a\" name=null type=null\n"
                          "logoff"),
              std::string::npos)
        << record;
}

TEST(SendEmail, WithoutSendFunctionTheSessionIsStillClosed) {
    RecordingMapi mapi("libmapi_recorder_nosend.so");
    // The logon has been made before the send function is missed, so the logoff still has to
    // follow it.
    vc::SendEmailThrough(mapi.path(), nullptr, "a@b.c", "s", "b", {});
    EXPECT_EQ(mapi.Record(),
              "logon window=0 profile=null password=null flags=3\nlogoff session=42\n");
}

// The export finds libmapi32.so next to itself, which hands the mail to the mail program.
TEST(SendEmail, ExportHandsTheMailToTheMailProgram) {
    const std::string dir = ts::MakeTempDir("sendmail");
    const std::string script = dir + "/mail.sh", out = dir + "/args";
    // The script puts a | after each argument, which keeps the bounds visible: "Bug Report" has to
    // arrive as one argument, not two.
    ASSERT_TRUE(ts::WriteFile(
        script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" + out + "'\n"));
    // Without its execute bits the script could not be started as a program.
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    ASSERT_TRUE(ts::WriteFile(dir + "/log.txt", "log"));
    setenv("VAULTCORE_MAIL_PROGRAM", script.c_str(), 1);
    const std::vector<std::string> files = {dir + "/log.txt"};
    SendEmail(nullptr, "support@example.org", "Bug Report", "It broke.", &files);
    // Removed so that later tests in this process do not mail through the script.
    unsetenv("VAULTCORE_MAIL_PROGRAM");
    EXPECT_EQ(ts::ReadFile(out), "--utf8|--subject|Bug Report|--body|It broke.|--attach|" + dir +
                                     "/log.txt|support@example.org|");
}

}  // namespace
