#pragma once
// Reading the session's database (outside the Trash) as entries to export, and writing an
// export file. An export is not enciphered: the file is made readable by its owner only.
#include "core/storage/session.h"
#include "core/transfer/transfer_entry.h"

#include <string>
#include <vector>

namespace vc::transfer {

// Every record of the database of `session` as an entry: its folder path below the top folder,
// name, user name, password, address, comments, expiry, its other filled fields and custom fields
// by name, attachments. Database errors reach the caller as CppSQLite3Exception, file errors as
// std::runtime_error.
std::vector<TransferEntry> ReadDatabaseEntries(const SessionValues& session);

enum class ExportFormat { KeePassXml, BrowserCsv };

// Writes the entries at `path` (mode 0600, replacing a file there). Returns how many entries
// the format had no place for (the browsers' CSV keeps logins with an address only). Throws
// std::runtime_error when the file cannot be written.
int WriteExportFile(const std::string& path, ExportFormat format,
                    const std::vector<TransferEntry>& entries);

}  // namespace vc::transfer
