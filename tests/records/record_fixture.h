#pragma once
// A fresh copy of the template database, logged on as the administrator with the edit right,
// and what the record dialog tests read back from it.
#include "core/dialogs/records/template_dlg.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/stored_values.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace recordtest {

inline const std::string kMasterKey = vc::schema::kInitialAdminPassword;

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir("records");
        path_ = dir_ + "/test.spm";
        ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path_, 1, kMasterKey));
        rights_.fill(1);
        logSettings_.fill(-1);
    }

    struct Run {
        int32_t result = 0;
        int32_t objectId = -1;
        int32_t dataChanged = -1;
    };
    // Runs the export as the host program does, for user 1.
    Run Open(int templateId, int objectId, bool newObject, int folderId = 1) {
        Run run;
        run.objectId = objectId;
        RunObjectWebForm(&run.result, path_, dir_ + "/VaultCore.ini", kMasterKey, 1, folderId,
                         &run.objectId, rights_.data(), newObject ? 1 : 0, templateId,
                         &run.dataChanged, logSettings_.data());
        return run;
    }

    // A stored web form with a subject, an address and a comment.
    int AddWebForm(const std::string& subject, const std::string& url) {
        const int id = vc::CreateNewObject(vc::kWebFormTemplate, 1);
        EXPECT_GT(id, 0);
        vc::SetObjectFieldValue(subject, id, 1);
        vc::SetObjectFieldValue(url, id, 100);
        return id;
    }

    // Every stored value of the record by field id, as stored (enciphered).
    std::map<int, std::string> Stored(int objectId) {
        return testsupport::StoredValues(path_, objectId);
    }
    std::string Value(int objectId, int fieldId) {
        return vc::GetObjectFieldValue(objectId, fieldId, path_, kMasterKey);
    }
    int Count(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        return db.QueryInt(sql, params);
    }
    // The field ids of the "Data changed" events of the record, in order.
    std::vector<int> DataChangedEvents(int objectId) {
        std::vector<int> fields;
        vc::CppSQLite3DB db;
        db.Open(path_);
        for (auto q = db.Query("SELECT custom_3 FROM logfile WHERE Object = ? AND Event = ? "
                               "ORDER BY rowid",
                               {objectId, vc::EncryptPlain("Data changed")});
             !q.AtEnd(); q.Next())
            fields.push_back(q.GetInt(0));
        return fields;
    }

    std::string dir_;
    std::string path_;
    vc::Rights rights_{};
    vc::LogSettings logSettings_{};
};

}  // namespace recordtest
