// The main window's changes to folders and to the records' place in them, under a failing disk:
// every read, write, sync and lock position (a sample in CI), once and from then on. Each is one
// transaction, so a fault leaves the folders and records as they were or as the change makes
// them.
#include "core/storage/cppsqlite3.h"
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/records/folder_store.h"
#include "tests/support/environment.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kFinanceFolder = 14;  // "Personal" > "Finance" in a new database
constexpr int kWebSitesFolder = 15;

TEST(FolderStoreFaults, EveryChangeSurvivesADiskFaultAtEveryPosition) {
    // A new database with a folder below Finance and two records in Finance.
    const std::string start = testsupport::NewTemplateCopy("folder-faults");
    std::vector<int> records;
    {
        const vc::SessionValues before = vc::Session();
        vc::Session().databasePath = start;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        vc::Session().userId = 1;
        ASSERT_GT(host::CreateFolder(start, kFinanceFolder, "Taxes", 1), 0);
        for (const char* name : {"Bank", "Mail"}) {
            records.push_back(vc::CreateNewObject(5, kFinanceFolder));
            vc::SetObjectFieldValue(name, records.back(), 1);
        }
        vc::Session() = before;
    }
    ASSERT_GT(records.back(), 0);

    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        bool events = false;  // writes an event for each record after the change
    };
    const Case cases[] = {
        {"create folder", [](const std::string& path) { host::CreateFolder(path, 15, "New", 1); }},
        {"rename folder", [](const std::string& path) { host::RenameFolder(path, 14, "Money"); }},
        {"move folder",
         [](const std::string& path) {
             EXPECT_TRUE(host::MoveFolder(path, kWebSitesFolder, kFinanceFolder));
         }},
        {"delete folder with its records and sub-folder",
         [](const std::string& path) { EXPECT_TRUE(host::DeleteFolder(path, kFinanceFolder)); }},
        {"move records",
         [&records](const std::string&) { host::MoveRecords(records, kWebSitesFolder); }, true},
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
            vc::Session().logSettings.fill(1);  // every event written
            bool ok = true;
            try {
                c.change(copy);
            } catch (const vc::CppSQLite3Exception& e) {
                messages.push_back(e.Message());
                ok = false;
            }
            vc::Session() = before;
            return ok;
        };
        // The records' change time and the events' times differ from run to run.
        path.dumpQueries = {{"object_data",
                             "SELECT field_id, object_id, CASE WHEN field_id IN (3, 5) THEN '' "
                             "ELSE value END FROM object_data ORDER BY rowid"},
                            {"logfile",
                             "SELECT Event, Object, Information, User FROM logfile ORDER BY "
                             "rowid"}};
        if (c.events) {
            // The move commits first, then each record's event.
            path.committedStates = [&](const std::string& copy) {
                std::vector<std::string> states;
                const vc::SessionValues before = vc::Session();
                vc::Session().databasePath = copy;
                vc::Session().masterKey = vc::schema::kInitialAdminPassword;
                vc::Session().userId = 1;
                host::MoveRecords(records, kWebSitesFolder);
                states.push_back(testsupport::FileDump(copy, path.dumpQueries));
                vc::Session().logSettings.fill(1);
                for (size_t i = 0; i < records.size(); ++i) {
                    vc::WriteLogFileEvent(copy, vc::kEventEditObject, 1, i == 0 ? "Bank" : "Mail",
                                          records[i], "", "", 0);
                    states.push_back(testsupport::FileDump(copy, path.dumpQueries));
                }
                vc::Session() = before;
                return states;
            };
        }
        const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
        EXPECT_GT(figures.positions, 0);
        EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
    }
}

}  // namespace
