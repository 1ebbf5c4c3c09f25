#include "core/storage/event_log.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testsupport::MessageRecorder;

constexpr char kMasterKey[] = "event log master key";

void Exec(const std::string& path, const char* sql) {
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute(sql);
}

vc::LogSettings AllOn() {
    vc::LogSettings settings{};
    settings.fill(1);
    return settings;
}

class EventLog : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = testsupport::MakeTempDir("eventlog") + "/test.spm";
        ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path_, 3, kMasterKey, session_));
        session_.logSettings = AllOn();
    }

    int Rows() {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt("SELECT count(*) FROM logfile");
    }
    // The event text of the last row, deciphered ("" when there is none).
    std::string LastEvent() {
        vc::CppSQLite3DB db;
        db.Open(path_);
        auto q = db.Query("SELECT Event FROM logfile ORDER BY event_id DESC LIMIT 1");
        return vc::DecryptPlain(q.GetText(0, ""));
    }
    void Write(int kind) { vc::WriteLogFileEvent(session_, path_, kind, -1, "info", 5, "", "", 0); }

    std::string path_;
    vc::SessionValues session_;
};

TEST_F(EventLog, LoadLogSettingsPlacesEachSwitch) {
    // The values all differ, so a parameter that lands in the wrong position shows up.
    const std::pair<const char*, const char*> params[] = {
        {"log", "1"},      {"logday", "30"},  {"logpar1", "11"}, {"logpar2", "12"},
        {"logpar3", "13"}, {"logpar4", "14"}, {"logpar5", "15"}, {"logpar6", "16"},
        {"logpar7", "17"}, {"logpar8", "18"}, {"logpar9", "19"},
    };
    for (const auto& [id, value] : params) ASSERT_EQ(vc::SetDBParam(id, value, path_, ""), 1);
    MessageRecorder boxes;
    // Positions do not follow the parameter names: logpar4's 14 comes at index 7, behind the 15
    // and 16 of logpar5 and logpar6. The 18 and 19 of logpar8 and logpar9 do not appear, and the
    // last four positions stay 0.
    EXPECT_THAT(vc::LoadLogSettings(path_, kMasterKey),
                ElementsAre(1, 30, 11, 12, 13, 15, 16, 14, 17, 0, 0, 0, 0));
    // A missing or empty switch reads as -1, which leaves its events on.
    vc::CppSQLite3DB db;
    db.Open(path_);
    db.Execute("DELETE FROM param WHERE param_id = 'logpar3'");
    ASSERT_EQ(vc::SetDBParam("logpar6", "", path_, ""), 1);
    EXPECT_THAT(vc::LoadLogSettings(path_, kMasterKey),
                ElementsAre(1, 30, 11, 12, -1, 15, -1, 14, 17, 0, 0, 0, 0));
    EXPECT_THAT(boxes.texts(), IsEmpty());
}

TEST_F(EventLog, AnUnreadableFileLeavesEveryEventOnAfterOneBox) {
    // The file still opens, but reading a parameter fails. Nine positions fall back to -1, the
    // value of a missing switch, yet one box is expected rather than nine.
    Exec(path_, "DROP TABLE param");
    MessageRecorder boxes;
    EXPECT_THAT(vc::LoadLogSettings(path_, kMasterKey),
                ElementsAre(-1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0));
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_THAT(boxes.texts()[0], StartsWith(vc::kDbErrorPrefix));
    EXPECT_THAT(boxes.texts()[0], EndsWith("no such table: param in proc. GetDBParamString."));
}

TEST_F(EventLog, SwitchesDecideWhatIsWritten) {
    struct Case {
        const char* name;
        int position;  // the switch set to `value`; -1 for none
        int value;
        int kind;
        const char* written;  // the event text written, or nullptr for none
    };
    const Case cases[] = {
        {"master off: logon", vc::kLogMaster, 0, vc::kEventLogon, nullptr},
        {"master off: open", vc::kLogMaster, 0, vc::kEventOpenObject, nullptr},
        {"master off: unknown kind", vc::kLogMaster, 0, 9, nullptr},
        {"logon off: logon", vc::kLogLogon, 0, vc::kEventLogon, nullptr},
        {"logon off: open", vc::kLogLogon, 0, vc::kEventOpenObject, "Open object"},
        {"open off", vc::kLogOpenObject, 0, vc::kEventOpenObject, nullptr},
        {"delete off", vc::kLogDeleteObject, 0, vc::kEventDeleteObject, nullptr},
        {"edit off", vc::kLogEditObject, 0, vc::kEventEditObject, nullptr},
        {"error off", vc::kLogError, 0, vc::kEventError, nullptr},
        {"new off", vc::kLogNewObject, 0, vc::kEventNewObject, nullptr},
        {"changed off", vc::kLogDataChanged, 0, vc::kEventDataChanged, nullptr},
        {"edit missing", vc::kLogEditObject, -1, vc::kEventEditObject, "Edit object"},
        {"master missing", vc::kLogMaster, -1, vc::kEventNewObject, "New object"},
        {"days 0 is no switch", vc::kLogDays, 0, vc::kEventDataChanged, "Data changed"},
        {"all on: error", -1, 0, vc::kEventError, "Error"},
        {"all on: delete", -1, 0, vc::kEventDeleteObject, "Delete object"},
        {"all on: logon", -1, 0, vc::kEventLogon, "Logon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_.logSettings = AllOn();
        if (c.position >= 0) session_.logSettings[c.position] = c.value;
        const int before = Rows();
        Write(c.kind);
        EXPECT_EQ(Rows(), before + (c.written ? 1 : 0));
        if (c.written) {
            EXPECT_EQ(LastEvent(), c.written);
        }
    }
}

TEST_F(EventLog, UnknownKindsIgnoreTheKindSwitches) {
    vc::LogSettings settings{};
    settings[vc::kLogMaster] = 1;  // every kind switch 0
    session_.logSettings = settings;
    for (int kind : {0, 8, 9, -4}) {
        SCOPED_TRACE(kind);
        const int before = Rows();
        Write(kind);
        EXPECT_EQ(Rows(), before + 1);
        EXPECT_EQ(LastEvent(), "Unknown");
    }
    Write(vc::kEventOpenObject);
    EXPECT_EQ(LastEvent(), "Unknown");
}

TEST_F(EventLog, RowLayout) {
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::time_t before = std::time(nullptr);
    vc::WriteLogFileEvent(session_, path_, vc::kEventEditObject, -1, "it's edited", 11, "old'",
                          "new", 42);
    vc::WriteLogFileEvent(session_, path_, vc::kEventLogon, 5, "OK", -1, "", "", 0);

    vc::CppSQLite3DB db;
    db.Open(path_);
    auto q = db.Query("SELECT * FROM logfile ORDER BY event_id");
    ASSERT_FALSE(q.AtEnd());
    std::tm date{};
    const std::string dateText = vc::DecryptPlain(q.GetText("Date"));
    ASSERT_NE(strptime(dateText.c_str(), "%m/%d/%Y %H:%M:%S", &date), nullptr) << dateText;
    EXPECT_GE(timegm(&date), before);
    EXPECT_LE(timegm(&date), std::time(nullptr));
    EXPECT_EQ(vc::DecryptPlain(q.GetText("Event")), "Edit object");
    EXPECT_EQ(q.GetInt("Object"), 11);
    EXPECT_EQ(vc::DecryptPlain(q.GetText("Information")), "it's edited");
    EXPECT_EQ(q.GetInt("User"), 3);  // -1 stands for the current user
    EXPECT_EQ(vc::DecryptPlain(q.GetText("Computer")), host);
    EXPECT_EQ(vc::DecryptPlain(q.GetText("IPAddress")), "100.100.100.100");
    // The extra texts are readable under the writer's master key only.
    vc::CEncryption writer;
    writer.SetKey(kMasterKey);
    vc::CEncryption other;
    other.SetKey(vc::schema::kInitialAdminPassword);
    EXPECT_EQ(writer.DecryptString(q.GetText("custom_1")), "old'");
    EXPECT_EQ(writer.DecryptString(q.GetText("custom_2")), "new");
    EXPECT_NE(other.DecryptString(q.GetText("custom_1")), "old'");
    EXPECT_EQ(q.GetInt("custom_3"), 42);
    EXPECT_EQ(q.GetText("custom_4", "<null>"), "");
    EXPECT_EQ(q.GetText("custom_5", "<null>"), "");
    q.Next();
    ASSERT_FALSE(q.AtEnd());
    EXPECT_EQ(vc::DecryptPlain(q.GetText("Event")), "Logon");
    EXPECT_EQ(q.GetInt("User"), 5);
    EXPECT_EQ(q.GetInt("Object"), -1);
}

TEST_F(EventLog, DatabaseErrorLosesTheEventAndShowsTheBox) {
    MessageRecorder boxes;
    vc::WriteLogFileEvent(session_, testsupport::TestRoot() + "/missing.spm", vc::kEventLogon, -1,
                          "OK", -1, "", "", 0);
    EXPECT_THAT(boxes.texts(), ElementsAre(std::string(vc::kErrorNoPrefix) +
                                           "SQLITE_CANTOPEN[14]: unable to open database file "
                                           "in function WriteLogFileEvent"));
    {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute("DROP TABLE logfile");
    }
    Write(vc::kEventLogon);
    ASSERT_EQ(boxes.texts().size(), 2u);
    EXPECT_THAT(boxes.texts()[1], StartsWith(std::string(vc::kErrorNoPrefix) + "SQLITE_ERROR[1]:"));
    EXPECT_THAT(boxes.texts()[1], EndsWith(" in function WriteLogFileEvent"));
}

}  // namespace
