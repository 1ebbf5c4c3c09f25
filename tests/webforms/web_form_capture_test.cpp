// The capture helpers of the toolbar's save dialog on a file that is not a database: each shows
// its own error box once and hands back its failure value, and the file is left as it was.
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "core/webforms/web_form_capture.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(WebFormCapture, DatabaseErrorsShowTheirBoxAndGiveTheFailureValue) {
    const testsupport::NonDatabaseSession session("capture");
    vc::SessionValues values = session.values();
    values.masterKey = "key";
    values.userId = 1;
    const std::vector<vc::WebFormField> fields = {{"user", "alice", "text"}};

    struct Case {
        const char* what;
        std::function<int()> run;  // the operation's result as a number
        int failure;
        std::string prefix;  // "" for the bare SQLite message
        std::string suffix;
    };
    const std::string dbError = vc::kDbErrorPrefix;
    const std::string errorNo = vc::kErrorNoPrefix;
    const Case cases[] = {
        {"folders", [&] { return int(vc::LoadUserFolders(values).size()); }, 0, dbError,
         " in proc. FillFolders"},
        {"host forms",
         [&] { return int(vc::ListHostWebForms(values, "https://bank.com/").size()); }, 0, dbError,
         " in proc. FillWebFormsList"},
        {"create",
         [&] { return vc::CreateWebFormRecord(values, "Bank", "https://bank.com/", 1, fields); },
         -1, "", ""},
        {"overwrite",
         [&] { return int(vc::OverwriteWebFormRecord(values, 3, "https://bank.com/", fields)); }, 0,
         errorNo, " in function SetObjectFieldValue"},
        {"delete", [&] { return int(vc::DeleteWebFormRecord(values, 3)); }, 0, errorNo,
         " in function CWebFormsDlg::OnBnClickedWfmsBtn2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::MessageRecorder recorder;
        EXPECT_EQ(c.run(), c.failure);
        ASSERT_EQ(recorder.messages().size(), 1u);
        const testsupport::RecordedMessage& box = recorder.messages()[0];
        EXPECT_THAT(box.text, HasSubstr("not a database"));
        if (c.prefix.empty()) {
            EXPECT_EQ(box.text, "SQLITE_NOTADB[26]: file is not a database");
            EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONERROR);
        } else {
            EXPECT_THAT(box.text, StartsWith(c.prefix));
            EXPECT_THAT(box.text, EndsWith(c.suffix));
        }
    }
    EXPECT_EQ(testsupport::ReadFile(session.path()), testsupport::kNotADatabase);
}

}  // namespace
