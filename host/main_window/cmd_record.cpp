// VaultCore edit DB ID, VaultCore new-contact DB [FOLDER], VaultCore new-webform DB [FOLDER]:
// log on as "VaultCore logon" does (--user ID, --key KEY, "-" reading the key from
// VAULTCORE_KEY_FD), then open the record dialog on a stored record of any template, or on a
// new contact or web form in FOLDER (the root folder without one). Prints the record and the names
// of the fields that changed (never their values); exit status 0 after OK, 1 after Cancel or an
// error.
#include "core/dialogs/records/template_dlg.h"
#include "core/settings/settings_file.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "host/commands/command_line.h"
#include "host/commands/commands.h"
#include "host/commands/logon.h"
#include "platform/ui/wx_init.h"
#include "platform/win/session_objects.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace host {

namespace {

constexpr int kRootFolder = 1;

int Fail(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "VaultCore %s: %s\n", command.c_str(), text.c_str());
    return 1;
}

// Every stored (enciphered) value of the record by field id; empty for a missing record.
std::map<int, std::string> StoredValues(const std::string& path, int objectId) {
    std::map<int, std::string> values;
    try {
        vc::CppSQLite3DB db;
        db.Open(path);
        // A NULL value reads as one zero byte, which no stored text is.
        for (auto& [fieldId, stored] : vc::ReadStoredValues(db, objectId))
            values[fieldId] = stored ? std::move(*stored) : std::string(1, '\0');
    } catch (const vc::CppSQLite3Exception&) {
        values.clear();
    }
    return values;
}

struct Request {
    std::string path;
    std::string key;
    int32_t userId = 0;
    bool userKnown = false;
    std::string target;  // the record id (edit) or the folder id (new-...)
};

// Reads "DB [WORD] [--user ID] [--key KEY]". False (after the message) on a bad line.
// (Not inlined: GCC 12 inlined into OpenRecord takes the words' destructor for a delete of
// `request` and warns, -Wfree-nonheap-object, wrongly.)
[[gnu::noinline]] bool ParseRequest(const std::string& command, const Args& args, bool wordRequired,
                                    Request& request) {
    CommandLine line;
    if (std::optional<std::string> fault = ReadCommandLine(args, {}, line)) {
        Fail(command, *fault);
        return false;
    }
    const std::vector<std::string>& words = line.words;
    if (words.empty() || words.size() > 2 || (wordRequired && words.size() != 2)) {
        Fail(command, "wrong arguments (see VaultCore --help)");
        return false;
    }
    request.path = words[0];
    if (words.size() == 2) request.target = words[1];
    request.key = std::move(line.key);
    request.userId = line.userId;
    request.userKnown = line.userKnown;
    return true;
}

int OpenRecord(const std::string& command, const Args& args, int templateId) {
    Request request;
    if (!ParseRequest(command, args, templateId < 0, request)) return 1;
    int32_t number = kRootFolder;
    if (!request.target.empty() && !ParseUserId(request.target, number))
        return Fail(command, "\"" + request.target + "\" is not a record or folder number");

    int32_t rights[vc::kRightsCount] = {};
    if (!LogOn(request.path, request.key, request.userId, request.userKnown, rights)) {
        std::puts("Not logged on.");
        return 1;
    }
    const bool newObject = templateId >= 0;
    int32_t objectId = newObject ? -1 : number;
    std::map<int, std::string> before;
    if (!newObject) {
        before = StoredValues(request.path, objectId);
        if (before.empty())
            return Fail(command, "no record " + request.target + " in the database");
        templateId = std::atoi(
            vc::GetObjectFieldValue(objectId, vc::kFieldTemplateId, request.path, request.key)
                .c_str());
    }

    const vc::LogSettings log = vc::LoadLogSettings(request.path, request.key);
    int32_t result = 2;
    int32_t dataChanged = 0;
    RunObjectWebForm(&result, request.path, vc::SettingsFilePath(), request.key, request.userId,
                     newObject ? number : 0, &objectId, rights, newObject ? 1 : 0, templateId,
                     &dataChanged, log.data());
    platform::ShutdownWx();
    const char* kind = templateId == vc::kContactTemplate   ? "contact"
                       : templateId == vc::kWebFormTemplate ? "web form"
                                                            : "record";
    if (result != 1) {
        std::printf(newObject ? "Cancelled: no new %s.\n" : "Cancelled: %s %d is unchanged.\n",
                    kind, static_cast<int>(objectId));
        return 1;
    }
    if (newObject)
        std::printf("New %s %d in folder %d.\n", kind, static_cast<int>(objectId),
                    static_cast<int>(number));
    const std::map<int, std::string> after = StoredValues(request.path, objectId);
    std::string changed;
    for (const auto& [field, value] : after) {
        const auto old = before.find(field);
        if (old != before.end() && old->second == value) continue;
        if (newObject && value == std::string(1, '\0')) continue;  // never filled in
        const std::string name = vc::GetFieldName(field, request.path);
        changed += (changed.empty() ? "" : ", ") + (name.empty() ? std::to_string(field) : name);
    }
    if (changed.empty())
        std::printf("No changes to %s %d.\n", kind, static_cast<int>(objectId));
    else
        std::printf("Changed in %s %d: %s.\n", kind, static_cast<int>(objectId), changed.c_str());
    return 0;
}

}  // namespace

int RunEdit(const Args& args) {
    return OpenRecord("edit", args, -1);
}

int RunNewContact(const Args& args) {
    return OpenRecord("new-contact", args, vc::kContactTemplate);
}

int RunNewWebForm(const Args& args) {
    return OpenRecord("new-webform", args, vc::kWebFormTemplate);
}

}  // namespace host
