#pragma once
// Comma-separated values as RFC 4180 has them and the browsers and password managers write
// them: fields in double quotes may hold commas, line breaks and doubled quotes; lines end in
// LF or CRLF; a byte order mark at the start is skipped.
#include <string>
#include <string_view>
#include <vector>

namespace vc::transfer {

struct CsvRow {
    int line = 0;  // the line the row starts on, from 1
    std::vector<std::string> fields;
};

// Every row of `text`; blank lines are skipped. Throws TransferError naming the line of a
// quote left open or of text after a closing quote.
std::vector<CsvRow> ParseCsv(std::string_view text);

// One row, each field in quotes (inner quotes doubled), ending in a line feed.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace vc::transfer
