#pragma once
// Writes read entries into the session's database (path, master key, user) as records, all in
// one transaction: after any error nothing of the import is left.
//
// Each entry lands in the template that fits: a login with an address a web-form record (the
// address, and its user name and password as the text and password inputs "username" and
// "password", marked as roles (role_fields.h) so that the toolbar and the extension offer it on
// that site and fill whatever the page's user-name and password inputs are); a login without an
// address a login record; a card a credit-card record; an identity a contact; a note a general
// record. Values without a field of their own become custom fields (counted in the summary).
// An entry matches a stored record when both are of the same template and have the same
// address (the same name, without one) and user name; a match is updated or skipped.
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "core/transfer/transfer_entry.h"

#include <array>
#include <functional>
#include <string>

namespace vc::transfer {

// The folder named `name` below `parent`, made when there is none; on the caller's connection
// and within its transaction. (The folder tree belongs to the program that shows it.)
using FolderFinder = std::function<int(CppSQLite3DB& db, int parent, const std::string& name)>;

enum class OnMatch { Update, Skip };

struct ImportOptions {
    std::string folder;  // a folder below the top one to import into; empty: the top one
    OnMatch onMatch = OnMatch::Update;
};

// The template an entry becomes.
int TemplateFor(const TransferEntry& entry);

// What an import makes, or has made.
struct ImportSummary {
    std::array<int, 4> created{};  // by EntryKind
    int updated = 0;
    int skipped = 0;       // matched, and left as stored
    int customFields = 0;  // values that had no field of their own
    int attachments = 0;
    std::vector<std::string> leftOut;  // what the file held that is not imported (ParsedFile)
    // What happens to each entry of the file, in its order.
    enum class Action { Create, Update, Skip };
    std::vector<Action> actions;
    int Created() const { return created[0] + created[1] + created[2] + created[3]; }
};

// What ImportEntries would do now to the database of `session`, without writing anything.
// Database errors reach the caller as CppSQLite3Exception.
ImportSummary PlanImport(const SessionValues& session, const ParsedFile& file,
                         const ImportOptions& options);

// Writes the entries into the database of `session` as its user, then one Data-changed event
// with the counts (as the session's switches say). Database and attachment errors reach the
// caller as CppSQLite3Exception or std::runtime_error, with the database unchanged.
ImportSummary ImportEntries(const SessionValues& session, const ParsedFile& file,
                            const ImportOptions& options, const FolderFinder& folders);

}  // namespace vc::transfer
