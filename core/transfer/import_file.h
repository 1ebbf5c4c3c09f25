#pragma once
// core/transfer/ is domain code: other programs' formats, in and out. It uses core/records and
// core/webforms.
//
// Reading a file to import: its format, given by name or found from its contents, and its
// entries.
#include "core/transfer/transfer_entry.h"

#include <string>

namespace vc::transfer {

enum class ImportFormat {
    Detect,
    KeePassXml,
    KeePassXcCsv,
    Bitwarden,
    ChromiumCsv,
    FirefoxCsv,
    MappedCsv
};

// The format a --format name stands for: keepass-xml (or xml), keepassxc-csv, bitwarden,
// chromium, firefox, csv (a CSV with a column mapping). Throws TransferError for others.
ImportFormat ImportFormatNamed(const std::string& name);

// The format of `text`: KeePass XML for "<", Bitwarden for "{", else the CSV its header names.
ImportFormat DetectImportFormat(const std::string& text);

// The entries of the file at `path` (`mapping` for MappedCsv; a mapping makes Detect read a
// mapped CSV). Throws TransferError: a file that cannot be read, or the line or element at
// fault.
ParsedFile ReadImportFile(const std::string& path, ImportFormat format,
                          const std::string& mapping = "");

}  // namespace vc::transfer
