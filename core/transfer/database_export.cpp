/*
 * Reads the session's database into transfer entries and writes entries to a file.
 * ReadDatabaseEntries first collects folders, records outside the Trash, values and file ids in
 * separate passes, then joins them in memory by record id. The field ids and the template id
 * decide where a value goes in its entry. WriteExportFile takes such entries, builds the whole
 * text in the chosen format and only then touches the file.
 */
#include "core/transfer/database_export.h"

#include "core/records/attachment_store.h"
#include "core/storage/db_operation.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/storage/transfer_rows.h"
#include "core/transfer/csv_formats.h"
#include "core/transfer/keepass_xml.h"
#include "core/webforms/web_form_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace vc::transfer {
namespace {

// pathOf stops at this folder, so its name is in no exported path.
constexpr int kTopFolder = 1;

struct Value {
    int fieldId;
    std::string name, type, value;
    bool custom, web;
};

}  // namespace

std::vector<TransferEntry> ReadDatabaseEntries() {
    const SessionValues& session = Session();
    DbOperation op(session.databasePath, session.masterKey);
    CppSQLite3DB& db = op.db;

    std::map<int, std::pair<int, std::string>> folders;  // id -> parent, name
    for (const StoredFolder& folder : ListAllFolders(db))
        folders[folder.id] = {folder.parent, op.BuiltIn().DecryptString(folder.name)};
    // Climbs from the folder to the top, putting each name in front: Work inside Mail inside the
    // top folder gives Mail, Work. An unknown parent ends the path, and the guard ends it after 64
    // steps should the parents form a ring.
    auto pathOf = [&](int folder) {
        std::vector<std::string> path;
        for (int guard = 0; folder != kTopFolder && folders.count(folder) && guard < 64; ++guard) {
            path.insert(path.begin(), folders[folder].second);
            folder = folders[folder].first;
        }
        return path;
    };

    // Decides what is exported: values and files of a record not listed here, such as one in the
    // Trash, are passed over below. Being a map, it also puts the entries in order of record id.
    std::map<int, int> recordFolder;
    for (const auto& [record, folder] : ListRecordsOutside(db, schema::kTrashFolder))
        recordFolder[record] = folder;

    std::map<int, std::vector<Value>> values;
    VisitAllRecordValues(db, [&](const StoredRecordValue& row) {
        if (!recordFolder.count(row.objectId)) return;
        // The field name is under the built-in cipher, the value under the one its own flag
        // selects; an empty value is not deciphered.
        Value v{
            row.fieldId, op.BuiltIn().DecryptString(row.name),
            row.type,    row.value.empty() ? "" : op.For(row.isEncrypted).DecryptString(row.value),
            row.custom,  row.web};
        values[row.objectId].push_back(std::move(v));
    });
    std::map<int, std::vector<int64_t>> files;
    VisitAttachedFiles(db, [&](const StoredFileRow& row) {
        if (recordFolder.count(row.objectId)) files[row.objectId].push_back(row.fileId);
    });

    std::vector<TransferEntry> entries;
    for (const auto& [id, folder] : recordFolder) {
        TransferEntry entry;
        entry.folder = pathOf(folder);
        entry.origin = "record " + std::to_string(id);
        int templateId = 0;
        std::vector<WebFormField> web;
        for (const Value& v : values[id]) {
            if (v.web) {
                // Held back until the loop is done, because the template id may come after the
                // inputs.
                web.push_back({v.name, v.value, v.type});
                continue;
            }
            switch (v.fieldId) {
                case 1:
                    entry.title = v.value;
                    break;
                case 2:
                    templateId = std::atoi(v.value.c_str());
                    break;
                // Dropped on purpose of the switch: without these cases the default would turn
                // their values into custom fields.
                case 3:
                case 4:
                case 5:
                case 6:
                case 98:
                case 99:
                case 101:
                    break;
                case 7:
                    entry.notes = v.value;
                    break;
                case 8:
                    entry.expires = v.value;
                    break;
                case 9:
                    entry.user = v.value;
                    break;
                case 10:
                    entry.password = v.value;
                    break;
                case 11:
                case 100:
                    // Goes in front, so the address met last becomes the first one, which is the
                    // one a browser CSV keeps.
                    if (!v.value.empty()) entry.urls.insert(entry.urls.begin(), v.value);
                    break;
                default:
                    if (!v.value.empty())
                        entry.fields.push_back(
                            {v.name, v.value, schema::IsSecretField(v.fieldId, v.type)});
            }
        }
        if (templateId == 7) {
            // The user name and password inputs; the form's other filled inputs go along by
            // their names.
            entry.user = WebFormUserName(web);
            // An empty user name counts as taken, so no input is held back for it. Inputs ann
            // (text), x and y (both password) give the user ann, the password x and a secret
            // custom field with y.
            bool userTaken = entry.user.empty(), passwordTaken = false;
            for (const WebFormField& field : web) {
                if (!passwordTaken && field.type == "password") {
                    entry.password = field.value;
                    passwordTaken = true;
                } else if (!userTaken && field.value == entry.user &&
                           (field.type == "text" || field.type == "email")) {
                    userTaken = true;
                } else if (!field.value.empty()) {
                    entry.fields.push_back({field.name, field.value, field.type == "password"});
                }
            }
        }
        // Must follow the web-form step, which can still fill in the user name and password that
        // tell a login from a note.
        entry.kind = templateId == 3   ? EntryKind::Card
                     : templateId == 5 ? EntryKind::Identity
                     : entry.urls.empty() && entry.user.empty() && entry.password.empty()
                         ? EntryKind::Note
                         : EntryKind::Login;
        if (!files[id].empty()) {
            PrivateTempFolder temp;
            for (int64_t fileId : files[id]) {
                // The file passes through a temporary folder on its way into memory, and its name
                // there becomes the attachment's name.
                const std::string path = GetAttachment(
                    fileId, temp.Path(), [](const std::string&) { return true; }, nullptr);
                if (path.empty()) continue;
                std::ifstream in(path, std::ios::binary);
                std::ostringstream data;
                data << in.rdbuf();
                entry.attachments.push_back(
                    {std::filesystem::path(path).filename().string(), data.str()});
                // Removed at once rather than with the folder, so the record's files do not pile
                // up on disk while the rest are read.
                std::filesystem::remove(path);
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

int WriteExportFile(const std::string& path, ExportFormat format,
                    const std::vector<TransferEntry>& entries) {
    int leftOut = 0;
    // Built before the file is opened: if this throws, a file already at path still has its old
    // content. leftOut stays 0 for the XML.
    const std::string text = format == ExportFormat::KeePassXml
                                 ? WriteKeePassXml(entries)
                                 : WriteBrowserCsv(entries, &leftOut);
    // The mode given here counts only for a file that is created now. O_NOFOLLOW refuses a path
    // that is itself a symbolic link, so the export is not written through it.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::runtime_error("Cannot write \"" + path + "\": " + std::strerror(errno));
    // A file that was there keeps its inode: it is made the owner's alone before it gets the text.
    bool ok = ::fchmod(fd, 0600) == 0;
    // write may take only part of the text, so the loop goes on from done. An interrupted call is
    // repeated; a result of 0 counts as failure, which keeps the loop from spinning.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // Taken before close, which can set errno itself, so a failed fchmod or write keeps its own
    // reason.
    const int error = errno;
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) throw std::runtime_error("Cannot write \"" + path + "\": " + std::strerror(error));
    return leftOut;
}

}  // namespace vc::transfer
