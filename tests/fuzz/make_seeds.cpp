// Writes the seed corpora of the fuzz targets that read what the programs write, each made by
// the program's own code: databases, a backup, stored attachments, the shared session block
// and the extension's requests. Run it from the fuzz build to make them again:
//   build-fuzz/fuzz/make_fuzz_seeds tests/fuzz/corpus
#include "core/records/attachment_store.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/storage/template_database.h"
#include "core/backup/backup.h"
#include "platform/win/host_session_objects.h"
#include "platform/win/session_objects.h"
#include "platform/os/shared_memory.h"
#include "tests/fuzz/fuzz_home.h"
#include "session_client/shared_session.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string corpus;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(corpus + "/" + target);
    std::ofstream(corpus + "/" + target + "/" + name, std::ios::binary) << bytes;
}

// The session values pointed at `path`, logged on as the Administrator with `key`.
void LogOn(const std::string& path, const std::string& key) {
    vc::Session() = {};
    vc::Session().databasePath = path;
    vc::Session().masterKey = key;
    vc::Session().userId = 1;
    vc::Session().rights.fill(1);
}

// A contact with a name, comments, a custom field and an attached file.
void AddContact(const std::string& home) {
    const int id = vc::CreateNewObject(5, 1);
    vc::SetObjectFieldValue("Jane Doe", id, 1);
    vc::SetObjectFieldValue("Jane", id, 15);
    vc::SetObjectFieldValue("Doe", id, 16);
    vc::SetObjectFieldValue("Met at the conference.", id, 7);
    vc::InsertCustomField(id, "4711", "Member no.", "text", 0, 0);
    const std::string note = home + "/note.txt";
    std::ofstream(note) << "a small note\n";
    vc::StoredAttachment stored;
    vc::PutAttachment(id, note, nullptr, &stored);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    corpus = argv[1];
    const std::string& home = fuzzing::FuzzHome();

    // Databases: the template as it ships (the first logon scheme), and a new database under
    // a file key with a contact added.
    const std::string shipped = home + "/template.spm", made = home + "/new.spm";
    std::string fileKey;
    if (!vc::CopyTemplateDatabase(shipped) || !vc::CreateProtectedDatabase(made, nullptr, &fileKey))
        return 1;
    LogOn(made, fileKey);
    AddContact(home);
    Write("logon_database_fuzz", "template.spm", Read(shipped));
    Write("logon_database_fuzz", "new_with_contact.spm", Read(made));

    // Backups of both, as the main window takes them.
    const std::string folder = home + "/backups/";
    fs::create_directories(folder);
    int n = 0;
    for (const std::string& db : {shipped, made}) {
        const host::BackupResult backup = host::BackUpDatabase(db, folder, 0);
        if (!backup.ok) return 1;
        Write("restore_check_fuzz", "backup" + std::to_string(++n) + ".buspm", Read(backup.path));
    }

    // Attachments: the archive PutAttachment stores, with the target's flag byte in front
    // (0: the archive, 1: the stored text as it is).
    LogOn(shipped, vc::schema::kInitialAdminPassword);
    const int record = vc::CreateNewObject(5, 1);
    const std::string note = home + "/passwords.txt";
    std::ofstream(note) << "not really a password list\n";
    const std::string archive = home + "/note.zip";
    if (vc::PackFile(note, archive, nullptr) != vc::PackResult::Packed) return 1;
    Write("attachment_fuzz", "archive", std::string(1, '\0') + Read(archive));
    vc::StoredAttachment stored;
    vc::PutAttachment(record, note, nullptr, &stored);
    {
        vc::CppSQLite3DB db;
        db.Open(shipped);
        vc::CppSQLite3Query q = db.Query("SELECT value FROM files WHERE file_id = ?;",
                                         {static_cast<int64_t>(stored.fileId)});
        Write("attachment_fuzz", "stored_text", std::string(1, '\1') + q.GetText(0));
    }

    // The shared session block of a logged-on toolbar, with the host program's objects.
    formband::StartSharedSession(1, fileKey, made);
    std::string session(1, '\1');
    session.append(reinterpret_cast<const char*>(&formband::SharedSession()),
                   sizeof(formband::SharedSessionBlock));
    {
        platform::HostSessionHolder holder({made, "1", fileKey});
        for (const char* name :
             {platform::kHostPathObject, platform::kHostUserIdObject, platform::kHostKeyObject}) {
            auto memory = platform::SharedMemory::OpenExisting(name, platform::kSharedTextSize);
            if (!memory) return 1;
            session.append(static_cast<const char*>(memory->Data()), memory->Size());
        }
    }
    formband::StartSharedSession(formband::kNoUser, "", "");
    Write("shared_session_fuzz", "logged_on", session);
    return 0;
}
