/*
 * Makes transfer entries from CSV rows, by a known header or by the caller's column mapping, and
 * writes entries out as a browser CSV. Both readers take the same path: ParseCsv gives the rows,
 * the column numbers are worked out once, and ForEachRow hands over the data rows, which are
 * filled in through Cell, Leftovers and Finish. A column that is absent has the number -1
 * throughout: Cell reads it as empty, and Leftovers finds no column equal to it.
 */
#include "core/transfer/csv_formats.h"

#include "core/transfer/csv.h"
#include "core/transfer/stored_time.h"

#include <algorithm>
#include <cctype>

namespace vc::transfer {
namespace {

std::string Lower(std::string text) {
    // tolower is undefined for a negative char, which a byte of UTF-8 text can be, hence the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The lower-cased names serve to find columns only; custom fields are named from rows[0], which
// keeps the file's spelling.
std::vector<std::string> Header(const std::vector<CsvRow>& rows) {
    // ParseCsv skips blank lines, so a file of nothing else ends here too. The readers use rows[0]
    // only after this check.
    if (rows.empty()) throw TransferError("line 1: the file is empty (no header row)");
    std::vector<std::string> header;
    for (const std::string& name : rows[0].fields) header.push_back(Lower(name));
    return header;
}

int Column(const std::vector<std::string>& header, const char* name) {
    auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : static_cast<int>(it - header.begin());
}

std::vector<std::string> SplitGroup(const std::string& group) {
    std::vector<std::string> path;
    std::string part;
    // The added slash closes the last part. Empty parts are dropped: Root/Mail//Work gives Root,
    // Mail, Work, and an empty group gives an empty path.
    for (char c : group + "/") {
        if (c == '/') {
            if (!part.empty()) path.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return path;
}

// Walks the data rows: every row must have the header's number of fields.
template <class Each>
void ForEachRow(const std::vector<CsvRow>& rows, Each&& each) {
    // The equal width is also what lets Leftovers index the header with a data row's column
    // number.
    const size_t width = rows[0].fields.size();
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].fields.size() != width)
            throw TransferError("line " + std::to_string(rows[i].line) + ": " +
                                std::to_string(rows[i].fields.size()) +
                                " fields where the header has " + std::to_string(width));
        each(rows[i]);
    }
}

// Fields of columns not in `used`, as custom fields named by the original header.
void Leftovers(TransferEntry& entry, const CsvRow& header, const CsvRow& row,
               const std::vector<int>& used) {
    for (size_t c = 0; c < row.fields.size(); ++c) {
        if (std::find(used.begin(), used.end(), static_cast<int>(c)) != used.end()) continue;
        if (row.fields[c].empty()) continue;
        // A one-time password's seed is as secret as the password.
        entry.fields.push_back(
            {header.fields[c], row.fields[c], Lower(header.fields[c]) == "totp"});
    }
}

std::string Cell(const CsvRow& row, int column) {
    return column >= 0 && column < static_cast<int>(row.fields.size()) ? row.fields[column] : "";
}

// An entry with nothing to log in with becomes a note, such as a row with only a title and notes.
// It must run after the other fields are filled, as it judges by them.
void Finish(TransferEntry& entry) {
    if (entry.kind == EntryKind::Login && entry.user.empty() && entry.password.empty() &&
        entry.urls.empty())
        entry.kind = EntryKind::Note;
}

}  // namespace

CsvKind DetectCsvKind(std::string_view text) {
    // Only the first line is parsed, so a bad row further down raises nothing here. If there is no
    // line feed, find gives npos and substr takes the whole text.
    const std::vector<CsvRow> rows = ParseCsv(text.substr(0, text.find('\n')));
    const std::vector<std::string> header = Header(rows);
    auto has = [&](const char* name) { return Column(header, name) >= 0; };
    // The first match wins, so a header that also has httpRealm still counts as KeePassXC's when
    // these four are there.
    if (has("group") && has("title") && has("username") && has("password"))
        return CsvKind::KeePassXc;
    if (has("httprealm") && has("url") && has("username") && has("password"))
        return CsvKind::Firefox;
    if (has("name") && has("url") && has("username") && has("password")) return CsvKind::Chromium;
    throw TransferError(
        "line 1: the header names no known CSV format (KeePassXC, Chromium or Firefox); give a "
        "column mapping for it");
}

ParsedFile ParseKnownCsv(std::string_view text, CsvKind kind) {
    const std::vector<CsvRow> rows = ParseCsv(text);
    const std::vector<std::string> header = Header(rows);
    ParsedFile file;
    const int url = Column(header, "url"), user = Column(header, "username"),
              password = Column(header, "password");
    // A column the format lacks stays -1: Firefox sets none of the three, so its entries have an
    // empty title.
    int title = -1, notes = -1, group = -1;
    std::vector<int> used = {url, user, password};
    switch (kind) {
        case CsvKind::KeePassXc:
            title = Column(header, "title");
            notes = Column(header, "notes");
            group = Column(header, "group");
            // The icon number and the times are KeePassXC's own bookkeeping.
            for (const char* own : {"icon", "last modified", "created"})
                used.push_back(Column(header, own));
            break;
        case CsvKind::Chromium:
            title = Column(header, "name");
            notes = Column(header, "note");
            break;
        case CsvKind::Firefox:
            // The browser's record identity and usage times.
            for (const char* own : {"guid", "timecreated", "timelastused", "timepasswordchanged"})
                used.push_back(Column(header, own));
            break;
    }
    // Added only now because the switch sets them. A column missing from used at this point
    // becomes a custom field wherever it is filled, as Firefox's httpRealm does.
    used.insert(used.end(), {title, notes, group});
    ForEachRow(rows, [&](const CsvRow& row) {
        TransferEntry entry;
        entry.origin = "line " + std::to_string(row.line);
        entry.title = Cell(row, title);
        entry.user = Cell(row, user);
        entry.password = Cell(row, password);
        if (!Cell(row, url).empty()) entry.urls.push_back(Cell(row, url));
        entry.notes = Cell(row, notes);
        if (group >= 0) {
            // Root/Mail/Work ends up as Mail, Work; Root alone leaves the path empty, which is the
            // top folder.
            entry.folder = SplitGroup(Cell(row, group));
            // KeePassXC names the top group, which stands for the database itself.
            if (!entry.folder.empty()) entry.folder.erase(entry.folder.begin());
        }
        Leftovers(entry, rows[0], row, used);
        Finish(entry);
        file.entries.push_back(std::move(entry));
    });
    return file;
}

CsvMapping ParseCsvMapping(const std::string& text) {
    static const char* const kRoles[] = {"title", "user",   "password", "url",
                                         "notes", "folder", "expires"};
    CsvMapping mapping;
    size_t start = 0;
    // With <= an empty last pair is still looked at: "title=1," has a second, empty pair, whose
    // empty role is refused, and so is an empty mapping. After the last pair start is size + 1,
    // which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t eq = pair.find('=');
        const std::string role = eq == std::string::npos ? pair : pair.substr(0, eq);
        if (std::find(std::begin(kRoles), std::end(kRoles), role) == std::end(kRoles))
            throw TransferError("the mapping names \"" + role +
                                "\", which is none of title, user, password, url, notes, folder, "
                                "expires");
        const std::string number = eq == std::string::npos ? "" : pair.substr(eq + 1);
        // The order matters: at most four characters and digits only, so that stoi can neither
        // overflow nor meet a letter. A role without "=" has an empty number and is refused here.
        if (number.empty() || number.size() > 4 ||
            !std::all_of(number.begin(), number.end(), ::isdigit) || std::stoi(number) < 1)
            throw TransferError("the mapping gives \"" + role + "\" the column \"" + number +
                                "\"; columns are numbered from 1");
        // Only a repeated role is refused; title=1,user=1 fills both from the same column.
        if (mapping.count(role)) throw TransferError("the mapping gives \"" + role + "\" twice");
        mapping[role] = std::stoi(number);
        start = end + 1;
    }
    return mapping;
}

ParsedFile ParseMappedCsv(std::string_view text, const CsvMapping& mapping) {
    const std::vector<CsvRow> rows = ParseCsv(text);
    // Called for its check alone: it throws when there is no header row, so rows[0] exists below.
    Header(rows);
    const int width = static_cast<int>(rows[0].fields.size());
    // Columns count from 1 in the mapping and from 0 in a row, so 3 becomes 2. A role the mapping
    // does not name gives -1. A column beyond the header is refused before a data row is read.
    auto column = [&](const char* role) {
        auto it = mapping.find(role);
        if (it == mapping.end()) return -1;
        if (it->second > width)
            throw TransferError("the mapping gives \"" + std::string(role) + "\" column " +
                                std::to_string(it->second) + ", but the header has " +
                                std::to_string(width));
        return it->second - 1;
    };
    const int title = column("title"), user = column("user"), password = column("password"),
              url = column("url"), notes = column("notes"), folder = column("folder"),
              expires = column("expires");
    const std::vector<int> used = {title, user, password, url, notes, folder, expires};
    ParsedFile file;
    ForEachRow(rows, [&](const CsvRow& row) {
        TransferEntry entry;
        entry.origin = "line " + std::to_string(row.line);
        entry.title = Cell(row, title);
        entry.user = Cell(row, user);
        entry.password = Cell(row, password);
        if (!Cell(row, url).empty()) entry.urls.push_back(Cell(row, url));
        entry.notes = Cell(row, notes);
        // The whole path is kept, while ParseKnownCsv drops the first part of a KeePassXC group.
        entry.folder = SplitGroup(Cell(row, folder));
        if (!Cell(row, expires).empty()) {
            // An empty result is taken as an unreadable time, and one such row refuses the whole
            // file.
            entry.expires = KeePassTimeToStored(Cell(row, expires));
            if (entry.expires.empty())
                throw TransferError(entry.origin + ": the expiry \"" + Cell(row, expires) +
                                    "\" is not a time like 2027-01-31T12:00:00Z");
        }
        Leftovers(entry, rows[0], row, used);
        Finish(entry);
        file.entries.push_back(std::move(entry));
    });
    return file;
}

std::string WriteBrowserCsv(const std::vector<TransferEntry>& entries, int* leftOut) {
    std::string out = "name,url,username,password,note\n";
    int skipped = 0;
    for (const TransferEntry& entry : entries) {
        if (entry.urls.empty()) {
            ++skipped;
            continue;
        }
        // The order must follow the header line above. Only the first address goes out; folder,
        // expiry, custom fields and attachments have no column here.
        out += CsvLine({entry.title, entry.urls.front(), entry.user, entry.password, entry.notes});
    }
    if (leftOut) *leftOut = skipped;
    return out;
}

}  // namespace vc::transfer
