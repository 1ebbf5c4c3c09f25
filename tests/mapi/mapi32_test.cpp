/*
 * Loads bin/libmapi32.so at run time and calls its logon, send and logoff functions through
 * pointers, checking both the codes they return and the command line the mail program receives.
 * The fixture writes a shell script, names it in VAULTCORE_MAIL_PROGRAM and reads back the
 * arguments the script saved. Mail builds the C records for a message and owns the strings they
 * point to. A test picks the script's exit status before it sends, and completes a Mail before it
 * calls Get.
 */
#include "mapi/mapi.h"

#include "platform/os/dynamic_library.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

namespace {

namespace ts = testsupport;

// bin/libmapi32.so, with the mail program replaced by a script that writes its arguments
// (each followed by a NUL) to a file and exits with a chosen status.
class Mapi32 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_) << platform::LastLoadError();
        logon_ = library_.Get<LPMAPILOGON>("MAPILogon");
        send_ = library_.Get<LPMAPISENDMAIL>("MAPISendMail");
        logoff_ = library_.Get<LPMAPILOGOFF>("MAPILogoff");
        // A missing export would leave a null pointer, so the test stops here and not in a crash
        // at the first call.
        ASSERT_TRUE(logon_ && send_ && logoff_);
        dir_ = ts::MakeTempDir("mapi32");
        UseProgramExiting(0);
    }
    // The variable belongs to the whole process and would otherwise point later tests at this
    // test's script.
    void TearDown() override { unsetenv("VAULTCORE_MAIL_PROGRAM"); }

    // Can be called again within a test: it rewrites the same script with another status. It needs
    // dir_ set, and a failed ASSERT here leaves this helper, not the calling test.
    void UseProgramExiting(int status) {
        const std::string script = dir_ + "/mail.sh";
        // The redirection empties the file at the start of a run, so it holds the arguments of the
        // latest run alone. NUL cannot occur inside an argument, so line breaks and spaces come
        // back unchanged.
        ASSERT_TRUE(ts::WriteFile(script,
                                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; "
                                  "done > '" +
                                      Out() + "'\nexit " + std::to_string(status) + "\n"));
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        setenv("VAULTCORE_MAIL_PROGRAM", script.c_str(), 1);
    }
    std::string Out() const { return dir_ + "/args"; }
    // The arguments the mail program got; empty when it did not run.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> arguments;
        const std::string bytes = ts::ReadFile(Out());
        // A NUL ends an argument: "a\0bc\0" gives "a" and "bc", and two NULs in a row give an
        // empty argument.
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1)
            arguments.push_back(bytes.substr(start, end - start));
        return arguments;
    }
    std::string NewFile(const std::string& name) {
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(ts::WriteFile(path, "data"));
        return path;
    }

    // Opened before SetUp runs; the three pointers below lead into this library and are good while
    // it stays loaded.
    platform::ScopedLibrary library_{testsupport::BinDir() + "/libmapi32.so"};
    LPMAPILOGON logon_ = nullptr;
    LPMAPISENDMAIL send_ = nullptr;
    LPMAPILOGOFF logoff_ = nullptr;
    std::string dir_;
};

// Records of one message; the strings are owned here.
struct Mail {
    std::vector<std::string> texts;
    std::vector<MapiRecipDesc> recipients;
    std::vector<MapiFileDesc> files;
    MapiMessage message{};

    Mail(std::string subject, std::string body) {
        // The records keep raw pointers into these strings. Growing past the reserved 64 would
        // move the strings and leave those pointers dangling; the largest message here keeps 11.
        texts.reserve(64);
        message.lpszSubject = Keep(subject);
        message.lpszNoteText = Keep(body);
        message.flFlags = MAPI_RECEIPT_REQUESTED;
    }
    LPSTR Keep(const std::string& text) { return texts.emplace_back(text).data(); }
    // An empty address becomes a null pointer, which makes a recipient known by its name alone.
    Mail& To(ULONG recipClass, const std::string& name, const std::string& address) {
        recipients.push_back(
            {0, recipClass, Keep(name), address.empty() ? nullptr : Keep(address), 0, nullptr});
        return *this;
    }
    Mail& Attach(const std::string& path) {
        files.push_back({0, 0, MAPI_NO_POSITION, Keep(path), nullptr, nullptr});
        return *this;
    }
    // Takes the array pointers last, because adding a recipient or file can move the vectors. Call
    // it after the final To or Attach; the result points into this Mail.
    MapiMessage* Get() {
        message.nRecipCount = recipients.size();
        message.lpRecips = recipients.empty() ? nullptr : recipients.data();
        message.nFileCount = files.size();
        message.lpFiles = files.empty() ? nullptr : files.data();
        return &message;
    }
};

TEST_F(Mapi32, HandsTheWholeMailToTheMailProgram) {
    const std::string notes = NewFile("notes.txt"), odd = NewFile("-odd name.txt");
    Mail mail("Bug Report", "Line one\n\rline two; $(not run)");
    mail.To(MAPI_TO, "Support", "SMTP:support@example.org")
        .To(MAPI_CC, "Copy", "smtp:copy@example.org")
        .To(MAPI_BCC, "hidden@example.org", "")
        .To(MAPI_TO, "Second", "second@example.org")
        .Attach(notes)
        .Attach(odd);
    LHANDLE session = 0;
    ASSERT_EQ(logon_(0, nullptr, nullptr, MAPI_LOGON_UI | MAPI_NEW_SESSION, 0, &session),
              SUCCESS_SUCCESS);
    EXPECT_EQ(send_(session, 0, mail.Get(), MAPI_DIALOG, 0), SUCCESS_SUCCESS);
    // Copy recipients become options, while the MAPI_TO ones stand at the end in their given
    // order. The SMTP: prefix is gone in either case, and the recipient without an address goes by
    // its name. The body arrives with "$(not run)" unexpanded.
    EXPECT_EQ(Arguments(),
              (std::vector<std::string>{
                  "--utf8", "--cc", "copy@example.org", "--bcc", "hidden@example.org", "--subject",
                  "Bug Report", "--body", "Line one\n\rline two; $(not run)", "--attach", notes,
                  "--attach", odd, "support@example.org", "second@example.org"}));
    EXPECT_EQ(logoff_(session, 0, 0, 0), SUCCESS_SUCCESS);
}

TEST_F(Mapi32, EmptySubjectAndBodyAreLeftOut) {
    Mail mail("", "");
    mail.To(MAPI_TO, "a@b.c", "SMTP:a@b.c");
    EXPECT_EQ(send_(0, 0, mail.Get(), 0, 0), SUCCESS_SUCCESS);  // no session of its own
    // No --subject or --body appears at all, rather than one with an empty value.
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"--utf8", "a@b.c"}));
}

TEST_F(Mapi32, SessionsAreCheckedAndEndOnce) {
    LHANDLE first = 0, second = 0;
    ASSERT_EQ(logon_(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &first), SUCCESS_SUCCESS);
    ASSERT_EQ(logon_(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &second), SUCCESS_SUCCESS);
    // Zero has to stay free, since a send with session 0 means one without a logon.
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(logoff_(first, 0, 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(logoff_(first, 0, 0, 0), MAPI_E_INVALID_SESSION);
    Mail mail("s", "b");
    mail.To(MAPI_TO, "a@b.c", "SMTP:a@b.c");
    EXPECT_EQ(send_(first, 0, mail.Get(), 0, 0), MAPI_E_INVALID_SESSION);
    // Nothing has been sent successfully yet in this test, so an empty list shows that the ended
    // session stopped the send. The check must come before the send with the second session.
    EXPECT_TRUE(Arguments().empty());
    EXPECT_EQ(send_(second, 0, mail.Get(), 0, 0), SUCCESS_SUCCESS);
    EXPECT_EQ(logoff_(second, 0, 0, 0), SUCCESS_SUCCESS);
}

// A message that cannot be handed on is refused before the mail program runs.
TEST_F(Mapi32, RefusedMessagesDoNotRunTheMailProgram) {
    struct Case {
        const char* what;
        ULONG recipClass;
        std::string address;
        std::string file;
        ULONG result;
    };
    // A file that exists, so that the last three cases can fail for their recipient alone.
    const std::string file = NewFile("ok.txt");
    const Case cases[] = {
        {"missing file", MAPI_TO, "SMTP:a@b.c", dir_ + "/gone.txt", MAPI_E_ATTACHMENT_NOT_FOUND},
        {"option-like address", MAPI_TO, "SMTP:--attach=/etc/shadow", file, MAPI_E_INVALID_RECIPS},
        {"empty address", MAPI_TO, "SMTP:", file, MAPI_E_INVALID_RECIPS},
        {"originator as recipient", MAPI_ORIG, "SMTP:a@b.c", file, MAPI_E_BAD_RECIPTYPE},
    };
    for (const Case& c : cases) {
        Mail mail("s", "b");
        mail.To(c.recipClass, "", c.address).Attach(c.file);
        EXPECT_EQ(send_(0, 0, mail.Get(), MAPI_DIALOG, 0), c.result) << c.what;
        // The output file is not cleared between cases, so a case that ran the program would make
        // the later ones fail here too.
        EXPECT_TRUE(Arguments().empty()) << c.what;
    }
    EXPECT_EQ(send_(0, 0, nullptr, MAPI_DIALOG, 0), MAPI_E_INVALID_MESSAGE);
}

TEST_F(Mapi32, MailProgramFailuresAreReported) {
    Mail mail("s", "b");
    mail.To(MAPI_TO, "a@b.c", "SMTP:a@b.c");
    UseProgramExiting(3);  // xdg-email: no mail program found
    EXPECT_EQ(send_(0, 0, mail.Get(), MAPI_DIALOG, 0), MAPI_E_NOT_SUPPORTED);
    // Status 3 and a program that cannot be started give the same code; another failure status,
    // such as 4, gives the general one.
    UseProgramExiting(4);
    EXPECT_EQ(send_(0, 0, mail.Get(), MAPI_DIALOG, 0), MAPI_E_FAILURE);
    setenv("VAULTCORE_MAIL_PROGRAM", (dir_ + "/no-such-program").c_str(), 1);
    EXPECT_EQ(send_(0, 0, mail.Get(), MAPI_DIALOG, 0), MAPI_E_NOT_SUPPORTED);
}

}  // namespace
