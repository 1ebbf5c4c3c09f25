// Writing a new record and attaching a file to one under a failing disk: every read, write,
// sync and lock position (a sample in CI), once and from then on. Each is one transaction: a
// fault leaves no half record and no attachment row without its whole stored text.
#include "core/records/attachment_store.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/environment.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(RecordWriteFaults, NewRecordsAndAttachmentsSurviveADiskFaultAtEveryPosition) {
    const std::string dir = testsupport::MakeTempDir("record-faults");
    const std::string start = dir + "/start.spm";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(start));
    int contact = 0;
    {
        const vc::SessionValues before = vc::Session();
        vc::Session().databasePath = start;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        contact = vc::CreateNewObject(5, 1);
        vc::Session() = before;
    }
    ASSERT_GT(contact, 0);
    // A file of a few pieces, so that the stored text is written in several steps.
    const std::string file = dir + "/statement.txt";
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) text += "line " + std::to_string(i * 7919) + "\n";
    ASSERT_TRUE(testsupport::WriteFile(file, text));

    struct Case {
        const char* name;
        std::function<bool()> write;  // true when it reports success
    };
    const Case cases[] = {
        {"new contact", [] { return vc::CreateNewObject(5, 1) > 0; }},
        {"new web form", [] { return vc::CreateNewObject(7, 1) > 0; }},
        {"attach a file",
         [&] {
             vc::StoredAttachment stored;
             return vc::PutAttachment(contact, file, nullptr, &stored);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WritePath path;
        path.name = c.name;
        path.prepare = [&start](const std::string& copy) {
            ASSERT_TRUE(testsupport::WriteFile(copy, testsupport::ReadFile(start)));
        };
        path.run = [&c](const std::string& copy, std::vector<std::string>& messages) {
            const vc::SessionValues before = vc::Session();
            vc::Session().databasePath = copy;
            vc::Session().masterKey = vc::schema::kInitialAdminPassword;
            vc::Session().userId = 1;
            bool ok = false;
            try {
                ok = c.write();
            } catch (const vc::CppSQLite3Exception& e) {
                messages.push_back(e.Message());
            } catch (const std::runtime_error& e) {
                messages.push_back(e.what());
            }
            vc::Session() = before;
            return ok;
        };
        // Times of creation and change, and the stored file's time, differ between runs.
        path.dumpQueries = {
            {"object_data",
             "SELECT field_id, object_id, CASE WHEN field_id IN (3, 5) THEN '' ELSE value END "
             "FROM object_data ORDER BY rowid"},
            {"files",
             "SELECT file_id, object_id, name, path, value, custom_1, custom_3 "
             "FROM files ORDER BY rowid"}};
        const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
        EXPECT_GT(figures.positions, 0);
        EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
    }
}

}  // namespace
