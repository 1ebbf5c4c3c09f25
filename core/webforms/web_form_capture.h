#pragma once
// The database side of saving a page as a web form: the user's folders to save into, the forms
// already stored for the page's host, a new web-form record, restamping an overwritten one,
// capturing the page's inputs into a record, and deleting a stored form.
//
// Operations work on the session's database path, master key and user id (set by the dialog
// that calls them), open their own connection, and catch their own database errors.
#include "core/webforms/web_form_store.h"
#include "platform/browser/browser_interfaces.h"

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

// Creates a web-form record (template 7) named `name` for `pageUrl` in `folderId`: the object
// row, one row per template field, the creation and change stamps of the session user, and one
// web-form settings row (default action) for every user of the database. All of it is written
// in one transaction. Returns the new id; -1 after a database error, which is shown in a box
// holding the error's message alone, and leaves nothing behind.
int CreateWebFormRecord(const std::string& name, const std::string& pageUrl, int folderId);

// Marks the record as saved again now by the session user, for `pageUrl` (fields 100, 5, 6).
// Its name and folder stay.
void RestampWebFormRecord(int formId, const std::string& pageUrl);

// The inputs of the page `browser` shows, as they would be stored (see ReadPageFields); empty
// when the page has none or cannot be read.
std::vector<WebFormField> ReadBrowserFields(platform::IWebBrowser2& browser);

// Stores `fields` as web fields of the record, in order, stopping at the first field that
// fails (its box has been shown). Fields already stored are updated, missing ones added; none
// are removed.
void CaptureWebFormFields(int formId, const std::vector<WebFormField>& fields);

// The user name a web form made of `fields` logs in with: the first non-empty text or e-mail
// input before the first password input (or anywhere, when there is no password input). ""
// when there is none.
std::string WebFormUserName(const std::vector<WebFormField>& fields);

// Deletes the record (the database's triggers remove its data, settings and files) and writes a
// Delete-object event naming it. False after a database error (shown in the error box); then
// no event is written.
bool DeleteWebFormRecord(int formId, const std::string& name);

}  // namespace vc
