/*
 * Turns CSV text into rows, and a row back into text. One pass over the characters drives a small
 * state machine: a field grows in field, endField moves it into row, and endRow moves that into
 * the result. Lines are counted on the way, so that errors and the readers of the rows can point
 * into the file. A row of at least one field that CsvLine writes comes back from ParseCsv
 * unchanged.
 */
#include "core/transfer/csv.h"

#include "core/transfer/transfer_entry.h"

namespace vc::transfer {

std::vector<CsvRow> ParseCsv(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    int line = 1;
    row.line = 1;
    bool quoted = false;      // inside a quoted field
    bool afterQuote = false;  // a quoted field has ended; only a separator may follow
    bool rowStarted = false;
    auto endField = [&] {
        row.fields.push_back(std::move(field));
        field.clear();
        afterQuote = false;
    };
    auto endRow = [&] {
        endField();
        // A line holding only "" is kept as a row of one empty field, since its quote set
        // rowStarted.
        const bool blank = row.fields.size() == 1 && row.fields[0].empty() && !rowStarted;
        if (!blank) rows.push_back(std::move(row));
        row = CsvRow{};
        rowStarted = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == ',') {
            endField();
            rowStarted = true;
        } else if (c == '\n' || c == '\r') {
            // CRLF is one break; counted as two it would put the later line numbers off.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRow();
            ++line;
            row.line = line;
        } else if (afterQuote) {
            throw TransferError("line " + std::to_string(line) +
                                ": text after a closing quote (a quote inside a field must be "
                                "doubled)");
        } else if (c == '"' && field.empty()) {
            // A quote opens a field only at its start; in ab"c it is an ordinary character.
            quoted = true;
            rowStarted = true;
        } else {
            field += c;
            rowStarted = true;
        }
    }
    // Names the line the row started on, because line has by now run on to the end of the text.
    if (quoted)
        throw TransferError("line " + std::to_string(row.line) +
                            ": a quoted field is not closed before the end of the file");
    // A last row without a line break still counts; after a final break nothing is pending.
    if (rowStarted || !field.empty()) endRow();
    return rows;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : fields[i]) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += '\n';
    return out;
}

}  // namespace vc::transfer
