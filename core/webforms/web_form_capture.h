#pragma once
// The database side of saving a page as a web form: the user's folders to save into, the forms
// already stored for the page's host, a new web-form record, restamping an overwritten one,
// capturing the page's inputs into a record, and deleting a stored form.
//
// Operations work on the session's database path, master key and user id (set by the dialog
// that calls them), open their own connection, and catch their own database errors.
#include "core/webforms/web_form_store.h"
#include "page_browser/browser_interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

// A folder the user sees, in the order of the folder tree (each folder followed by its
// children), with its depth: 1 for a folder without a parent.
struct FolderEntry {
    int folderId = 0;
    std::string name;
    int iconOpen = 0;
    int iconClose = 0;
    int level = 1;
};
// The session user's visible folders; empty after a database error (shown in the error box).
std::vector<FolderEntry> LoadUserFolders();

// A stored web form as the list of existing forms shows it.
struct StoredWebForm {
    int formId = 0;
    std::string name;
    std::string modified;  // field 5 as stored (UTC, "%m/%d/%Y %H:%M:%S")
};
// The web forms whose stored address belongs to the whole host of `pageUrl` (no shortening: a
// page on www.bank.com does not list forms stored for bank.com alone). Empty for an empty
// address; after a database error, the forms read so far.
std::vector<StoredWebForm> ListHostWebForms(const std::string& pageUrl);

// The stored form that already holds this page's login: one of ListHostWebForms(pageUrl) whose
// address is the page's (fragments aside) and whose user name (WebFormUserName of its stored
// fields) is the one `fields` log in with. -1 when there is none.
int FindStoredLogin(const std::string& pageUrl, const std::vector<WebFormField>& fields);

// Saves the page as a new web-form record (template 7) named `name` for `pageUrl` in
// `folderId`: the object row, one row per template field, the creation and change stamps of the
// session user, one web-form settings row (default action) for every user of the database, and
// `fields` (the page's inputs, in order) as its web fields. All of it is written on one
// connection in one transaction: the record appears whole or not at all. Returns the new id;
// -1 after a database error, which is shown once in a box holding the error's message alone.
int CreateWebFormRecord(const std::string& name, const std::string& pageUrl, int folderId,
                        const std::vector<WebFormField>& fields);

// CreateWebFormRecord inside the caller's transaction on `op`'s connection. Throws
// CppSQLite3Exception.
int BuildWebFormRecord(DbOperation& op, const std::string& name, const std::string& pageUrl,
                       int folderId, const std::vector<WebFormField>& fields);

// Saves the page again into the stored record `formId`: marks it as saved now by the session
// user for `pageUrl` (fields 100, 5, 6) and stores `fields` as its web fields (stored ones are
// updated, missing ones added, none removed); its name and folder stay. All of it in one
// transaction; false after a database error (shown once in the error box), and then the record
// is as it was.
bool OverwriteWebFormRecord(int formId, const std::string& pageUrl,
                            const std::vector<WebFormField>& fields);

// OverwriteWebFormRecord inside the caller's transaction on `op`'s connection. Throws
// CppSQLite3Exception.
void RestampWebFormRecord(DbOperation& op, int formId, const std::string& pageUrl,
                          const std::vector<WebFormField>& fields);

// The inputs of the page `browser` shows, as they would be stored (see ReadPageFields); empty
// when the page has none or cannot be read.
std::vector<WebFormField> ReadBrowserFields(platform::IWebBrowser2& browser);

// The user name a web form made of `fields` logs in with: the first non-empty text or e-mail
// input before the first password input (or anywhere, when there is no password input). ""
// when there is none.
std::string WebFormUserName(const std::vector<WebFormField>& fields);

// Deletes the record (the database's triggers remove its data, settings and files). False after
// a database error (shown in the error box).
bool DeleteWebFormRecord(int formId);

}  // namespace vc
