#pragma once
// The CSV files the password managers and browsers write, read by their header row:
// KeePassXC's ("Group","Title","Username","Password","URL","Notes",...), Chromium's
// (name,url,username,password[,note]) and Firefox's (url,username,password,httpRealm,...);
// and any CSV through a column mapping. Columns a format has no place for become custom
// fields named by their header; rows with fewer or more fields than the header are refused.
#include "core/transfer/transfer_entry.h"

#include <map>
#include <string>
#include <string_view>

namespace vc::transfer {

enum class CsvKind { KeePassXc, Chromium, Firefox };

// The kind the header row names; throws TransferError for a header none of them has.
CsvKind DetectCsvKind(std::string_view text);

ParsedFile ParseKnownCsv(std::string_view text, CsvKind kind);

// A column mapping: role (title, user, password, url, notes, folder, expires) -> 1-based
// column. The first row is the header, which names the unmapped columns' custom fields.
using CsvMapping = std::map<std::string, int>;
// Reads "title=1,user=2,..."; throws TransferError for an unknown role, a column that is not a
// number from 1, or a column given twice.
CsvMapping ParseCsvMapping(const std::string& text);
ParsedFile ParseMappedCsv(std::string_view text, const CsvMapping& mapping);

// The browsers' password CSV (Chromium's columns, which Firefox reads too): name, url,
// username, password, note; entries without an address are left out (a browser has no use
// for them) and counted in `leftOut`.
std::string WriteBrowserCsv(const std::vector<TransferEntry>& entries, int* leftOut);

}  // namespace vc::transfer
