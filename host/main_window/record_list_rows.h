#pragma once
// RecordRows: the records the main window lists and searches, held compactly. Each row's
// numbers sit in a small RecordRow; its texts (name, user name, the address shown, another
// address only searched) sit one after another in a buffer shared by every row, found by the
// row's offset. A row whose texts are plain ASCII is searched and sorted without a lower-case
// copy; a row with other characters keeps one beside its texts. A row's looks (template, icon,
// colours, time) sit in the buffer too, before its texts, colours only where they differ. The
// buffer is overwritten before it is released (Clear, a buffer outgrown, the object going). Never a
// password.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The numbers every keystroke looks at; the rest of a row is read through its RecordRows.
struct RecordRow {
    int objectId = 0;
    uint32_t texts = 0;  // where the row's texts start in its RecordRows
};

class RecordRows {
public:
    RecordRows() = default;
    ~RecordRows();
    RecordRows(const RecordRows&) = delete;
    RecordRows& operator=(const RecordRows&) = delete;

    // The texts of one row as they are read; Add copies them into the shared buffer.
    struct Texts {
        std::string name, userName, address, otherAddress;
    };
    // What else a row shows.
    struct Looks {
        int folderId = 0;
        int templateId = 0;
        int icon = -1;              // index into the tree icons; -1: none
        uint32_t color = 16777215;  // row colour, 0x00BBGGRR; white is the list's own
        uint32_t fontColor = 0;     // 0x00BBGGRR; black is the list's own
        uint32_t modified = 0;      // UTC seconds since 1970; 0: not known
    };
    void Reserve(size_t rows) { rows_.reserve(rows); }
    // Adds `row` with `texts` and `looks` (its `texts` offset is set here). Rows are added in
    // the order of their names in lower case (equal ones by id): the list relies on it.
    void Add(RecordRow row, const Texts& texts, const Looks& looks);
    // Frees the room reserved for further rows once all are added.
    void Trim();
    void SetTemplateNames(std::map<int, std::string> names) { templateNames_ = std::move(names); }
    void Clear();

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const RecordRow& operator[](size_t i) const { return rows_[i]; }
    std::vector<RecordRow>::const_iterator begin() const { return rows_.begin(); }
    std::vector<RecordRow>::const_iterator end() const { return rows_.end(); }

    std::string_view Name(const RecordRow& row) const { return Text(row, kName); }
    std::string_view UserName(const RecordRow& row) const { return Text(row, kUserName); }
    std::string_view Address(const RecordRow& row) const { return Text(row, kAddress); }
    Looks LooksOf(const RecordRow& row) const;
    int TemplateId(const RecordRow& row) const { return LooksOf(row).templateId; }
    int FolderId(const RecordRow& row) const;
    uint32_t Modified(const RecordRow& row) const;
    const std::string& TemplateName(const RecordRow& row) const;
    // The modified time in local time as the user's locale writes it; "" when not known.
    std::string ModifiedText(const RecordRow& row) const;

    // Whether the name, user name or an address holds `typed` (in lower case) in any case.
    bool Matches(const RecordRow& row, std::string_view typed) const;
    // The names compared in lower case (<0, 0, >0).
    int CompareNames(const RecordRow& a, const RecordRow& b) const;

private:
    // The texts in the order kept; the lower-case ones only for rows not in ASCII.
    enum Part { kName, kUserName, kAddress, kOtherAddress, kLowerName, kLowerSearched };
    std::string_view Text(const RecordRow& row, Part part) const;
    void AppendNumber(uint64_t number);
    void Append(std::string_view text);
    void ReserveTexts(size_t more);

    std::vector<RecordRow> rows_;
    std::vector<char> texts_;
    std::map<int, std::string> templateNames_;
};

// A stored time ("%m/%d/%Y %H:%M:%S", UTC) as seconds since 1970; 0 for a text of another form.
uint32_t StoredTimeSeconds(const std::string& stored);

}  // namespace host
