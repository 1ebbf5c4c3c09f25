// A database file from someone else, or a damaged one, offered for logon and then shown: on a
// copy of the input, OpenDatabase logs the Administrator on as a user would (the known key
// "admin" first, else the password "admin" typed into the dialog), which checks the file,
// brings its schema up to date and writes the Logon event; once logged on, every contact and
// web-form record of the file is loaded into the record dialog's pages, as opening it does.
// Every error on the way must end in a message, never in a crash. Needs a display (Xvfb).
#include "core/dialogs/records/template_dlg.h"
#include "core/session/open_database.h"
#include "core/storage/database_error.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/params.h"
#include "core/storage/session.h"
#include "core/storage/user_keys.h"
#include "platform/ui/wx_init.h"
#include "tests/fuzz/fuzz_home.h"

#include <wx/frame.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The window toolkit keeps what it allocates for the life of the program.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

constexpr size_t kMostRecords = 16;
wxFrame* parent = nullptr;

// The logon dialog as a user who types "admin" and presses OK.
std::optional<std::string> TypeAdmin(const std::string& dbPath, int32_t& userId) {
    try {
        vc::CppSQLite3DB db;
        db.Open(dbPath);
        const std::optional<vc::UserKeyColumns> user = vc::ReadUserKeyColumns(db, userId);
        if (!user) return std::nullopt;
        int scheme = vc::GetDBParamInt("autversion", dbPath, "");
        if (scheme == -1) scheme = 1;
        return vc::OpenUserKey(scheme, *user, "admin");
    } catch (const vc::CppSQLite3Exception&) {
        return std::nullopt;  // the dialog reports it and asks again; the user cancels
    }
}

// The records of template `templateId`, at most kMostRecords.
std::vector<int> RecordsOf(const std::string& dbPath, int templateId) {
    std::vector<int> ids;
    vc::CppSQLite3DB db;
    db.Open(dbPath);
    for (vc::CppSQLite3Query q =
             db.Query("SELECT object_id FROM object_data WHERE field_id = 2 AND value = ?;",
                      {vc::EncryptPlain(std::to_string(templateId))});
         !q.AtEnd() && ids.size() < kMostRecords; q.Next())
        ids.push_back(q.GetInt(0));
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzHome();
    if (!platform::EnsureWxInitialized()) std::abort();  // no display
    parent = new wxFrame(nullptr, wxID_ANY, "records");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::FuzzHome() + "/offered.spm";
    std::error_code ignored;
    std::filesystem::remove(path + "-journal", ignored);
    if (!fuzzing::WriteBytes(path, data, size)) return 0;

    std::string key = "admin";
    int32_t userId = 1, loggedOn = 0;
    vc::Rights rights{};
    vc::OpenDatabase(path, key, userId, loggedOn, true, rights, TypeAdmin, vc::ShowStorageError);
    if (loggedOn == 0) return 0;

    vc::Session() = {};
    vc::Session().databasePath = path;
    vc::Session().masterKey = key;
    vc::Session().userId = userId;
    vc::Session().rights = rights;
    try {
        for (int templateId : {vc::kContactTemplate, vc::kWebFormTemplate}) {
            for (int record : RecordsOf(path, templateId)) {
                auto* tab = new vc::CTemplateTab(parent);
                tab->CreatePages(templateId, record);
                for (vc::CTemplatePage* page : tab->Pages()) page->EnsureLoaded();
                tab->Destroy();
            }
        }
    } catch (const vc::CppSQLite3Exception&) {
        // Listing the records: the file may have changed under the logon's checks.
    }
    vc::Session() = {};
    return 0;
}
