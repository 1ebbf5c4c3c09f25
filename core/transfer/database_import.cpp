/*
 * Brings parsed entries into the session's database as records. LayoutOf decides the template and
 * where each value goes, EntryKey makes a match key from that, and Walk looks the key up among the
 * records ReadStored found, to skip, update or create. PlanImport and ImportEntries share Walk and
 * differ in the callback they give it: one only notes the new keys, the other writes through
 * Writer. New keys join the map as the walk goes on, so a later entry can match an earlier one of
 * the same file. The writing runs in one transaction.
 */
#include "core/transfer/database_import.h"

#include "core/records/attachment_store.h"
#include "core/storage/db_operation.h"
#include "core/storage/event_log.h"
#include "core/storage/field_ids.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/storage/transfer_rows.h"
#include "core/webforms/role_fields.h"
#include "core/webforms/web_form_capture.h"
#include "page_browser/url.h"

#include <map>
#include <set>
#include <unordered_map>

namespace vc::transfer {
namespace {

constexpr int kTopFolder = 1;
constexpr int kGeneralTemplate = 1, kLoginTemplate = 2, kCardTemplate = 3, kContactTemplate = 5,
              kWebFormTemplate = 7;
// The inputs a web-form record made from an imported login has: the commonest names of a
// page's user-name and password inputs.
constexpr const char* kUserInput = kRoleUserName;
constexpr const char* kPasswordInput = kRolePasswordName;

// The template fields of card and identity details.
const std::map<std::string, int>& DetailFields() {
    // LayoutOf uses this only when the role suits the record's template; otherwise the value
    // becomes a custom field named by FieldLabel.
    static const std::map<std::string, int> kFields = {
        {role::kCardBrand, kFieldCardType},
        {role::kCardNumber, kFieldCardNumber},
        {role::kCardHolder, kFieldCardHolder},
        {role::kCardExpiry, kFieldCardValidThru},
        {role::kCardCode, kFieldCardCode},
        {role::kTitle, kFieldTitle},
        {role::kLastName, kFieldLastName},
        {role::kFirstName, kFieldFirstName},
        {role::kMiddleName, kFieldMiddleName},
        {role::kCompany, kFieldCompany},
        {role::kEmail, kFieldEmail},
        {role::kPhone, kFieldPhone},
        {role::kAddress, kFieldHomeAddress},
        {role::kCountry, kFieldCountry},
        {role::kState, kFieldState},
        {role::kPostalCode, kFieldZipCode},
        {role::kCity, kFieldCity},
    };
    return kFields;
}

// Readable names for details that end up as custom fields (a card's role on a note, say).
std::string FieldLabel(const std::string& name) {
    static const std::map<std::string, std::string> kLabels = {
        {role::kCardBrand, "Card Type"},
        {role::kCardNumber, "Card Number"},
        {role::kCardHolder, "Card Holder"},
        {role::kCardExpiry, "Valid Thru"},
        {role::kCardCode, "Security Code"},
        {role::kTitle, "Title"},
        {role::kLastName, "Last Name"},
        {role::kFirstName, "First Name"},
        {role::kMiddleName, "Middle Name"},
        {role::kCompany, "Company"},
        {role::kEmail, "E-mail"},
        {role::kPhone, "Phone"},
        {role::kAddress, "Address"},
        {role::kCountry, "Country/Region"},
        {role::kState, "State"},
        {role::kPostalCode, "ZIP/Postal Code"},
        {role::kCity, "City"},
    };
    auto it = kLabels.find(name);
    // A name that is no role is kept as it is, and an empty one becomes Field.
    return it != kLabels.end() ? it->second : name.empty() ? "Field" : name;
}

// Where an entry's values go in its record.
struct Layout {
    int templateId = kGeneralTemplate;
    std::string name;
    // Filled for web forms only; when it is empty, MatchKey goes by the name instead.
    std::string address;
    std::vector<std::pair<int, std::string>> fixed;  // template fields
    std::vector<EntryField> custom;                  // custom fields, names unique
};

std::string HostOf(const std::string& url) {
    const std::string host = platform::UrlHost(url);
    // An address without a host that can be told stands for itself, so the name made from it is
    // not empty.
    return host.empty() ? url : host;
}

// Gives each value of the entry a place: a template field, a custom field or the address.
// Attachments, and the user name and password of a web form, are not laid out here; Writer takes
// them from the entry itself.
Layout LayoutOf(const TransferEntry& entry) {
    Layout layout;
    layout.templateId = TemplateFor(entry);
    std::vector<EntryField> custom;
    auto addCustom = [&](const std::string& name, const std::string& value, bool secret) {
        if (!value.empty()) custom.push_back({name, value, secret});
    };
    if (!entry.notes.empty()) layout.fixed.emplace_back(kFieldComments, entry.notes);
    if (!entry.expires.empty()) layout.fixed.emplace_back(kFieldExpires, entry.expires);
    switch (layout.templateId) {
        case kWebFormTemplate:
            // TemplateFor chooses the web form only for a login with at least one address, so
            // front() has something to return.
            layout.address = entry.urls.front();
            break;
        case kLoginTemplate:
            layout.fixed.emplace_back(kFieldLogin, entry.user);
            layout.fixed.emplace_back(kFieldPassword, entry.password);
            break;
        case kContactTemplate:
            layout.fixed.emplace_back(89, entry.user);
            layout.fixed.emplace_back(90, entry.password);
            break;
        default:
            // Cards and general records get the user name and password as custom fields, the
            // password marked secret; addCustom leaves out empty ones.
            addCustom("User name", entry.user, false);
            addCustom("Password", entry.password, true);
    }
    // A web form already holds the first address, so its custom fields start at "URL 2"; other
    // templates start at "URL".
    for (size_t i = layout.templateId == kWebFormTemplate ? 1 : 0; i < entry.urls.size(); ++i)
        addCustom(i == 0 ? "URL" : "URL " + std::to_string(i + 1), entry.urls[i], false);
    // 1 for a card, 2 for a contact, 0 for the rest, where no role has a template field.
    const int cardOrContact = layout.templateId == kCardTemplate      ? 1
                              : layout.templateId == kContactTemplate ? 2
                                                                      : 0;
    for (const EntryField& field : entry.fields) {
        auto detail = DetailFields().find(field.name);
        const bool cardRole = field.name.rfind("card.", 0) == 0;
        const bool identityRole = field.name.rfind("identity.", 0) == 0;
        // The role's group must suit the template. A card number on a card goes to its template
        // field; on a contact or a general record it becomes the custom field "Card Number".
        if (detail != DetailFields().end() &&
            ((cardRole && cardOrContact == 1) || (identityRole && cardOrContact == 2)))
            layout.fixed.emplace_back(detail->second, field.value);
        else
            custom.push_back({FieldLabel(field.name), field.value, field.secret});
    }
    // Two values of one name would share one custom field: the later ones are numbered.
    std::set<std::string> names;
    for (EntryField& field : custom) {
        std::string name = field.name;
        // Tries numbers until the name is new: PIN, PIN becomes PIN, PIN (2). A field that is
        // really called PIN (2) and comes after them becomes PIN (2) (2).
        for (int n = 2; !names.insert(name).second; ++n)
            name = field.name + " (" + std::to_string(n) + ")";
        field.name = name;
        layout.custom.push_back(std::move(field));
    }
    // The first that is there: title, host of the address, user name, fixed text. Untitled notes
    // therefore share one name, and with it one match key.
    layout.name = !entry.title.empty()      ? entry.title
                  : !layout.address.empty() ? HostOf(layout.address)
                  : !entry.user.empty()     ? entry.user
                                            : "Imported entry";
    return layout;
}

// Two records count as the same when template, address and user name agree; without an address the
// name takes its place. The password is not part of the key, so an entry with a changed password
// still finds its record.
std::string MatchKey(int templateId, const std::string& address, const std::string& name,
                     const std::string& user) {
    // The control characters keep the parts apart. The extra mark before a name keeps it from
    // being equal to an address of the same text.
    return std::to_string(templateId) + '\x1f' + (address.empty() ? "\x1e" + name : address) +
           '\x1f' + user;
}

// A stored record that an entry may match.
struct Stored {
    int id = 0;
    // The defaults are the inputs of a record the import makes itself. ReadStored replaces them
    // with the names found in a stored web form, so that an update fills that form's own inputs.
    std::string userInput = kUserInput;  // the web form's user-name and password inputs
    std::string userType = "text";
    std::string passwordInput = kPasswordInput;
    bool roles = true;            // its inputs are roles, not captured (role_fields.h)
    std::set<std::string> files;  // names of its attachments
};

// The records outside the Trash, by match key.
std::unordered_map<std::string, Stored> ReadStored(CppSQLite3DB& db, RowCiphers& ciphers) {
    // What is gathered of one record over several passes, before its key can be made.
    struct Record {
        int templateId = 0;
        std::string name, login, url, address;
        std::vector<WebFormField> web;
        bool roles = false;
    };
    std::map<int, Record> records;
    // This pass decides which records exist for the import. The two passes after it only add to
    // records found here and ignore rows of others.
    VisitRecordValuesOutside(
        db, {kFieldName, kFieldTemplateId, kFieldLogin, kFieldUrl, kFieldWebFormAddress},
        schema::kTrashFolder, [&](const StoredRecordValue& row) {
            const std::string& stored = row.value;
            const std::string value =
                stored.empty() ? "" : ciphers.For(row.isEncrypted).DecryptString(stored);
            Record& record = records[row.objectId];
            switch (row.fieldId) {
                case kFieldName:
                    record.name = value;
                    break;
                case kFieldTemplateId:
                    record.templateId = std::atoi(value.c_str());
                    break;
                case kFieldLogin:
                    record.login = value;
                    break;
                case kFieldUrl:
                    record.url = value;
                    break;
                case kFieldWebFormAddress:
                    record.address = value;
                    break;
            }
        });
    // A web form's user name is its first text input before the password (see
    // WebFormUserName); passwords are not deciphered.
    VisitWebFieldValues(db, [&](const StoredRecordValue& row) {
        auto it = records.find(row.objectId);
        if (it == records.end()) return;
        WebFormField field;
        field.name = ciphers.BuiltIn().DecryptString(row.name);
        field.type = row.type;
        if (field.type != "password" && !row.value.empty())
            field.value = ciphers.For(row.isEncrypted).DecryptString(row.value);
        it->second.web.push_back(std::move(field));
        // One marked input is enough for the whole record to count as made of roles.
        if (row.mark == kRoleMark) it->second.roles = true;
    });
    std::map<int, std::set<std::string>> files;
    VisitAttachedFiles(db, [&](const StoredFileRow& row) {
        if (records.count(row.objectId))
            files[row.objectId].insert(ciphers.Master().DecryptString(row.name));
    });

    std::unordered_map<std::string, Stored> stored;
    for (auto& [id, record] : records) {
        Stored s;
        s.id = id;
        s.files = files[id];
        std::string user = record.login;
        std::string address = record.url;
        s.roles = record.roles;
        if (record.templateId == kWebFormTemplate) {
            address = record.address;
            user = WebFormUserName(record.web);
            bool beforePassword = true;
            // Finds the names of the inputs that an update will write to. Only the first password
            // input counts, and a user-name input only if it comes before that one.
            for (const WebFormField& field : record.web) {
                if (field.type == "password") {
                    if (beforePassword) s.passwordInput = field.name;
                    // Without the test for an empty user name, a blank text input would compare
                    // equal to it; the default input name stays instead.
                    beforePassword = false;
                } else if (beforePassword && field.value == user && !user.empty() &&
                           (field.type == "text" || field.type == "email")) {
                    s.userInput = field.name;
                    s.userType = field.type;
                }
            }
        } else if (record.templateId != kLoginTemplate) {
            // Other templates are matched by name alone. EntryKey leaves the user name out for the
            // same ones, and the two must change together or stored records will no longer be
            // found.
            address.clear();
            user.clear();
        }
        // emplace keeps the first of equal keys, and records is ordered by id, so of several alike
        // records the one with the lowest id is matched.
        stored.emplace(MatchKey(record.templateId, address, record.name, user), std::move(s));
    }
    return stored;
}

std::string EntryKey(const TransferEntry& entry, const Layout& layout) {
    const bool hasUser =
        layout.templateId == kWebFormTemplate || layout.templateId == kLoginTemplate;
    // For cards, contacts and general records the user name must stay out, as ReadStored clears it
    // for them.
    return MatchKey(layout.templateId, layout.address, layout.name, hasUser ? entry.user : "");
}

// The import's writes on one connection.
class Writer {
public:
    Writer(DbOperation& op, const ImportOptions& options, const FolderFinder& folders)
        : op_(op), folders_(folders) {
        // Set in the body and not in the initializer list: Folder uses folderIds_, which is
        // declared after top_ and would not be built yet.
        top_ = options.folder.empty() ? kTopFolder : Folder(kTopFolder, options.folder);
    }

    int Folder(int parent, const std::string& name) {
        // Each pair of parent and name is looked up once per import; later entries in the same
        // folder take the remembered id.
        auto key = std::make_pair(parent, name);
        auto it = folderIds_.find(key);
        if (it != folderIds_.end()) return it->second;
        const int id = folders_(op_.db, parent, name);
        // Nothing in the Trash is offered or filled: an import there would be lost from sight.
        if (id == schema::kTrashFolder)
            throw TransferError("the Trash is no folder to import into; choose another");
        return folderIds_[key] = id;
    }

    int FolderOf(const TransferEntry& entry) {
        // Goes down from the import's folder one name at a time: for Mail, Work the id found for
        // Mail is the parent in which Work is looked up. An empty path stays in top_.
        int folder = top_;
        for (const std::string& name : entry.folder) folder = Folder(folder, name);
        return folder;
    }

    // Makes the record and returns what a later entry with the same key needs to update it: the
    // id, the input names and the attachment names.
    Stored Create(const TransferEntry& entry, const Layout& layout) {
        Stored made;
        // Found before the record is made, so a refused folder stops the import before this record
        // is begun.
        const int folder = FolderOf(entry);
        if (layout.templateId == kWebFormTemplate) {
            // made still has its default input names here, so the new form gets the commonest
            // ones.
            made.id = BuildWebFormRecord(op_, layout.name, layout.address, folder,
                                         WebFields(entry, made));
            MarkRoleFields(op_.db, made.id);
        } else {
            made.id = BuildNewObject(op_.db, layout.templateId, folder);
            // BuildNewObject gets no name, so name, time and user are set one by one; the web
            // form's builder is given the name directly.
            SetObjectFieldValue(op_.db, op_, layout.name, made.id, kFieldName);
            SetObjectFieldValue(op_.db, op_, CurrentStoredTime(), made.id, kFieldModified);
            SetObjectFieldValue(op_.db, op_, std::to_string(Session().userId), made.id,
                                kFieldModifier);
        }
        Fill(entry, layout, made);
        return made;
    }

    // Writes the entry's values into a record already there. Neither the name nor the folder of
    // the entry is used, so a web form matched by address keeps the name and place it has.
    void Update(const TransferEntry& entry, const Layout& layout, Stored& stored) {
        if (layout.templateId == kWebFormTemplate) {
            // The values go under the input names of the stored form, which for a captured page
            // may differ from the defaults.
            RestampWebFormRecord(op_, stored.id, layout.address, WebFields(entry, stored));
            // Marked again only if it was marked before; a form captured from a page must not turn
            // into one made of roles.
            if (stored.roles) MarkRoleFields(op_.db, stored.id);
        } else {
            SetObjectFieldValue(op_.db, op_, CurrentStoredTime(), stored.id, kFieldModified);
            SetObjectFieldValue(op_.db, op_, std::to_string(Session().userId), stored.id,
                                kFieldModifier);
        }
        Fill(entry, layout, stored);
    }

private:
    std::vector<WebFormField> WebFields(const TransferEntry& entry, const Stored& inputs) {
        std::vector<WebFormField> fields;
        // An empty user name or password gives no input at all, so no blank value is handed on for
        // it.
        if (!entry.user.empty()) fields.push_back({inputs.userInput, entry.user, inputs.userType});
        if (!entry.password.empty())
            fields.push_back({inputs.passwordInput, entry.password, "password"});
        return fields;
    }

    // The part that Create and Update share. The record needs its id by now, as each write below
    // refers to it.
    void Fill(const TransferEntry& entry, const Layout& layout, Stored& record) {
        for (const auto& [fieldId, value] : layout.fixed)
            SetObjectFieldValue(op_.db, op_, value, record.id, fieldId);
        for (const EntryField& field : layout.custom)
            InsertCustomField(op_.db, op_, record.id, field.value, field.name,
                              field.secret ? "password" : "string", 0, 1);
        // A name the record already has is passed over, so the attachment stored under it keeps
        // its content. Adding to the set also stops a second file of that name within the import.
        for (const EntryAttachment& file : entry.attachments)
            if (record.files.insert(file.name).second)
                PutAttachmentData(op_.db, op_.Master(), record.id, file.name, file.data);
    }

    DbOperation& op_;
    // A reference, so the finder has to outlive the writer.
    const FolderFinder& folders_;
    int top_ = kTopFolder;
    std::map<std::pair<int, std::string>, int> folderIds_;
};

// Decides on each entry and counts it, leaving the effect to onEntry, which gets the matched
// record or null. For null, onEntry has to add the key to stored, or a repeat further down the
// file would count as new.
template <class OnEntry>
ImportSummary Walk(const ParsedFile& file, const ImportOptions& options,
                   std::unordered_map<std::string, Stored>& stored, OnEntry&& onEntry) {
    ImportSummary summary;
    summary.leftOut = file.leftOut;
    for (const TransferEntry& entry : file.entries) {
        const Layout layout = LayoutOf(entry);
        const std::string key = EntryKey(entry, layout);
        auto match = stored.find(key);
        if (match != stored.end() && options.onMatch == OnMatch::Skip) {
            ++summary.skipped;
            // Exactly one action is added per entry, in the order of file.entries, so the two can
            // be read side by side.
            summary.actions.push_back(ImportSummary::Action::Skip);
            continue;
        }
        summary.actions.push_back(match != stored.end() ? ImportSummary::Action::Update
                                                        : ImportSummary::Action::Create);
        // Counted from the layout and the entry before onEntry runs, which keeps the figures of a
        // plan and an import alike. Skipped entries do not get here.
        summary.customFields += static_cast<int>(layout.custom.size());
        summary.attachments += static_cast<int>(entry.attachments.size());
        if (match != stored.end()) {
            ++summary.updated;
            onEntry(entry, layout, &match->second, key);
        } else {
            // The kind's number is the index, so created must have a place for every EntryKind.
            ++summary.created[static_cast<int>(entry.kind)];
            // match is not used after this call: the callback adds to the map, and a rehash would
            // make the iterator invalid.
            onEntry(entry, layout, nullptr, key);
        }
    }
    return summary;
}

}  // namespace

int TemplateFor(const TransferEntry& entry) {
    switch (entry.kind) {
        case EntryKind::Login:
            // An address makes a login a web form; without one it becomes a plain login record.
            return entry.urls.empty() ? kLoginTemplate : kWebFormTemplate;
        case EntryKind::Card:
            return kCardTemplate;
        case EntryKind::Identity:
            return kContactTemplate;
        case EntryKind::Note:
            break;
    }
    return kGeneralTemplate;
}

ImportSummary PlanImport(const ParsedFile& file, const ImportOptions& options) {
    const SessionValues& session = Session();
    DbOperation op(session.databasePath, session.masterKey);
    auto stored = ReadStored(op.db, op);
    return Walk(file, options, stored,
                [&](const TransferEntry&, const Layout&, Stored* match, const std::string& key) {
                    // Stands in for the record an import would create. With two alike entries that
                    // no record matches, the plan shows one new and one updated or skipped, as the
                    // import does.
                    if (!match) stored.emplace(key, Stored{});
                });
}

ImportSummary ImportEntries(const ParsedFile& file, const ImportOptions& options,
                            const FolderFinder& folders) {
    const SessionValues& session = Session();
    DbOperation op(session.databasePath, session.masterKey);
    const ImportSummary summary = InTransaction(op.db, [&] {
        // Read inside the transaction, so the matches belong to the same state that the writes
        // change.
        auto stored = ReadStored(op.db, op);
        // Made inside the transaction as well, because its constructor may already call the folder
        // finder on this connection.
        Writer writer(op, options, folders);
        return Walk(file, options, stored,
                    [&](const TransferEntry& entry, const Layout& layout, Stored* match,
                        const std::string& key) {
                        if (match)
                            writer.Update(entry, layout, *match);
                        else
                            stored.emplace(key, writer.Create(entry, layout));
                    });
    });
    // One event for the whole import in the event log (as its switches say).
    WriteLogFileEvent(session.databasePath, kEventDataChanged, session.userId,
                      "Import: " + std::to_string(summary.Created()) + " new, " +
                          std::to_string(summary.updated) + " updated, " +
                          std::to_string(summary.skipped) + " skipped",
                      0, "", "", 0);
    // Reached only when the transaction has gone through; an exception leaves earlier, and then no
    // event is logged either.
    return summary;
}

}  // namespace vc::transfer
