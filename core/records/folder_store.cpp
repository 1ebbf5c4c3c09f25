#include "core/records/folder_store.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/folders.h"
#include "core/storage/record_fields.h"
#include "core/storage/records.h"
#include "core/storage/session.h"

#include <map>

namespace host {
namespace {

// Whether `folder` is `ancestor` or below it, following parent_id in the table itself.
bool WithinInTable(vc::CppSQLite3DB& db, int folder, int ancestor) {
    // A chain longer than the table is a circle already there: stop.
    const int limit = vc::CountFolders(db) + 1;
    for (int step = 0; folder != 0 && step <= limit; ++step) {
        if (folder == ancestor) return true;
        const auto place = vc::ReadFolderPlace(db, folder);
        folder = place ? place->parent : 0;
    }
    return false;
}

}  // namespace

std::vector<FolderRow> ReadFolders(const std::string& path, int userId) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::ListVisibleFolders(db, userId);
}

bool IsWithin(const std::vector<FolderRow>& folders, int folder, int ancestor) {
    std::map<int, int> parents;
    for (const FolderRow& f : folders) parents[f.id] = f.parent;
    for (size_t step = 0; folder != 0 && step <= folders.size(); ++step) {
        if (folder == ancestor) return true;
        const auto up = parents.find(folder);
        folder = up == parents.end() ? 0 : up->second;
    }
    return false;
}

int CreateFolder(vc::CppSQLite3DB& db, int parent, const std::string& name, int userId) {
    return vc::InsertFolder(db, parent, name, vc::NextFolderSorte(db, parent), userId);
}

int CreateFolder(const std::string& path, int parent, const std::string& name, int userId) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::InTransaction(db, [&] { return CreateFolder(db, parent, name, userId); });
}

int FindOrCreateFolder(vc::CppSQLite3DB& db, int parent, const std::string& name, int userId) {
    if (const auto found = vc::FindVisibleFolder(db, parent, name)) return *found;
    return CreateFolder(db, parent, name, userId);
}

void RenameFolder(const std::string& path, int folder, const std::string& name) {
    vc::CppSQLite3DB db;
    db.Open(path);
    vc::SetFolderName(db, folder, name);
}

bool MoveFolder(const std::string& path, int folder, int parent) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::InTransaction(db, [&] {
        const auto place = vc::ReadFolderPlace(db, folder);
        if (!place || place->noMove || !vc::ReadFolderPlace(db, parent) ||
            WithinInTable(db, parent, folder))
            return false;
        if (place->parent == parent) return true;
        vc::SetFolderParent(db, folder, parent, vc::NextFolderSorte(db, parent));
        return true;
    });
}

bool DeleteFolder(const std::string& path, int folder) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return vc::InTransaction(db, [&] {
        const auto place = vc::ReadFolderPlace(db, folder);
        if (!place || place->noMove || place->parent == 0) return false;
        // The table's trigger deletes the records of a deleted folder: move them out first.
        vc::MoveFolderRecords(db, folder, place->parent);
        int sorte = vc::NextFolderSorte(db, place->parent);
        for (int child : vc::ListChildFolders(db, folder))
            vc::SetFolderParent(db, child, place->parent, sorte++);
        vc::DeleteFolderRow(db, folder);
        return true;
    });
}

int MoveRecords(const std::vector<int>& records, int folder) {
    const vc::SessionValues& session = vc::Session();
    std::vector<int> moved;
    std::vector<std::string> names;  // for the events, read with the move
    {
        vc::DbOperation op(session.databasePath, session.masterKey);
        vc::CppSQLite3DB& db = op.db;
        vc::InTransaction(db, [&] {
            if (!vc::ReadFolderPlace(db, folder)) return;
            const std::string modifier = op.Master().EncryptString(std::to_string(session.userId));
            const std::string now = op.Master().EncryptString(vc::CurrentStoredTime());
            for (int record : records) {
                if (!vc::MoveRecordToFolder(db, record, folder)) continue;
                vc::WriteStoredFieldValue(db, record, vc::kFieldModifier, modifier);
                vc::WriteStoredFieldValue(db, record, vc::kFieldModified, now);
                moved.push_back(record);
                const auto name = vc::ReadRecordFields(db, record, {vc::kFieldName});
                names.push_back(name.empty()
                                    ? std::string()
                                    : op.For(name[0].isEncrypted).DecryptString(name[0].value));
            }
        });
    }
    // The move stands; a disk that fails now loses the events, with one box for all of them.
    for (size_t i = 0; i < moved.size(); ++i)
        if (!vc::WriteLogFileEvent(session.databasePath, vc::kEventEditObject, session.userId,
                                   names[i], moved[i], "", "", 0))
            break;
    return static_cast<int>(moved.size());
}

}  // namespace host
