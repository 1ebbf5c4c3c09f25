// The main window's File > Import... and File > Export...: entries in from another password
// manager or a browser (CImportDlg), and every record out to a file another one reads.
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "core/transfer/database_export.h"
#include "core/records/folder_store.h"
#include "host/main_window/folder_tree.h"
#include "host/main_window/import_dlg.h"
#include "host/main_window/main_wnd.h"
#include "platform/win/message_box.h"
#include "platform/os/shell_folders.h"

#include <wx/filedlg.h>
#include <wx/menu.h>

namespace host {

void CMainWnd::AddTransferCommands(wxMenu* file) {
    // After New Database, Open Database and Database Properties.
    const size_t at = std::min<size_t>(3, file->GetMenuItemCount());
    // With five items in the menu the position is 3; with only two it is 2, so Insert never gets a
    // position past the end. Export then goes right below Import.
    file->Insert(at, ID_IMPORT, "&Import...");
    file->Insert(at + 1, ID_EXPORT, "&Export...");
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Import(); }, ID_IMPORT);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The warning comes before the file dialog, and anything but Yes ends the command
            // before a path is chosen or a record is read.
            if (platform::ShowMessageBox(
                    "The exported file is not enciphered: whoever can read it reads every "
                    "password in it. It is made readable by you alone; delete it when you are "
                    "done with it.\n\nExport every record?",
                    "Export", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
                return;
            // The documents folder, as the other file dialogs start from.
            wxFileDialog pick(
                this, "Export",
                wxString::FromUTF8(platform::GetSpecialFolderPath(platform::CSIDL_PERSONAL)),
                "export.xml", "KeePass 2 XML (*.xml)|*.xml|Browser passwords CSV (*.csv)|*.csv",
                wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            if (pick.ShowModal() != wxID_OK) return;
            const std::string path = pick.GetPath().utf8_string();
            try {
                // All entries are read before the file is written, so a database that cannot be
                // read leaves an existing file at the path as it was.
                const auto entries = vc::transfer::ReadDatabaseEntries(session_);
                // The filter chosen in the dialog decides the format, not the extension typed:
                // index 0 is the XML and 1 the CSV, in the order of the wildcard text above.
                // Changing that order means changing this test.
                const int leftOut = vc::transfer::WriteExportFile(
                    path,
                    pick.GetFilterIndex() == 1 ? vc::transfer::ExportFormat::BrowserCsv
                                               : vc::transfer::ExportFormat::KeePassXml,
                    entries);
                // The result is the number of entries the format had no place for, so 40 entries
                // with 3 left out are reported as 37 exported. The size is cast to keep the
                // subtraction signed.
                std::string text = "Exported " +
                                   std::to_string(static_cast<int>(entries.size()) - leftOut) +
                                   " entries to " + path + ".";
                if (leftOut > 0)
                    text += "\n" + std::to_string(leftOut) +
                            " records without a web address have no place in the browsers' "
                            "CSV and were left out.";
                platform::ShowMessageBox(text, "Export",
                                         platform::MB_OK | platform::MB_ICONINFORMATION);
            } catch (const vc::CppSQLite3Exception& e) {
                // The database's exception has a handler of its own because its text comes from
                // Message(); the handler after it uses what().
                platform::ShowMessageBox("Nothing was exported: " + e.Message(), "Export",
                                         platform::MB_OK | platform::MB_ICONERROR);
            } catch (const std::exception& e) {
                platform::ShowMessageBox(std::string("Nothing was exported: ") + e.what(), "Export",
                                         platform::MB_OK | platform::MB_ICONERROR);
            }
        },
        ID_EXPORT);
    // Both commands work with the session's key and user, so they are greyed while the window is
    // locked.
    for (int id : {ID_IMPORT, ID_EXPORT})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!locked_); }, id);
}

// Brings the window forward first, so that the import dialog opens over a visible parent.
void CMainWnd::ShowImporting() {
    Show();
    Raise();
    Import();
}

// Runs the import dialog and reports its summary. A cancelled dialog returns early, with neither a
// report nor a reload.
void CMainWnd::Import() {
    std::vector<std::string> names;
    // Offers only folders directly below the top folder, whose id is 1, and skips those marked as
    // not movable. Deeper folders are not in the list.
    for (const FolderRow& row : ReadFolders(path_, session_.userId))
        if (row.parent == 1 && !row.noMove) names.push_back(row.name);
    CImportDlg import(this, session_, names);
    if (import.ShowModal() != wxID_OK) return;
    // A reference into the dialog object, which stays valid after ShowModal because the dialog
    // lives on the stack until this function ends.
    const vc::transfer::ImportSummary& s = import.Summary();
    // The four counts are read by position: logins, cards, identities, notes. With created holding
    // 5, 1, 0 and 2, the text lists 5 logins, 1 cards, 0 identities and 2 notes.
    std::string text = "Imported " + std::to_string(s.Created()) +
                       " entries: " + std::to_string(s.created[0]) + " logins, " +
                       std::to_string(s.created[1]) + " cards, " + std::to_string(s.created[2]) +
                       " identities, " + std::to_string(s.created[3]) + " notes.\n" +
                       std::to_string(s.updated) + " already stored were updated, " +
                       std::to_string(s.skipped) + " skipped.\n" + std::to_string(s.customFields) +
                       " values without a field of their own are kept in custom "
                       "fields; " +
                       std::to_string(s.attachments) + " attachments.";
    for (const std::string& line : s.leftOut) text += "\nLeft out: " + line + ".";
    platform::ShowMessageBox(text, "Import", platform::MB_OK | platform::MB_ICONINFORMATION);
    // Shows the imported records in the list if they belong to the folder selected now.
    Reload(folders_->SelectedFolder());
}

}  // namespace host
