/*
 * Packs each record's looks and texts into one run of bytes and reads them back on demand. Add
 * writes at the end of the shared buffer and notes the offset; readers start there and walk the
 * same fields in the same order, with the flags byte telling which optional ones are present. A
 * change to what Add writes therefore has to be matched in LooksOf and Text, and in FolderId and
 * Modified when it touches the front.
 */
#include "host/main_window/record_list_rows.h"

#include "core/storage/records.h"
#include "platform/ui/wx_text.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace host {
namespace {

// A row in the buffer: a byte of flags, the modified time (4 bytes), the folder and template
// ids, then the icon and colours each flag names, then the texts, each after its length (numbers
// seven bits a byte; an address only searched only when there is one).
constexpr char kHasLowerCopies = 1;
constexpr char kHasIcon = 2;
constexpr char kHasColor = 4;
constexpr char kHasFontColor = 8;
constexpr char kHasOtherAddress = 16;
constexpr size_t kFixedHead = 5;

// Reads what AppendNumber wrote, low seven bits first, and leaves `at` just past it; a clear top
// bit marks the last byte. The bytes AC 02 give 44 + (2 << 7) = 300. No end is checked, so `at`
// must stand at the start of a number.
uint64_t ReadNumber(const char*& at) {
    uint64_t number = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = static_cast<unsigned char>(*at++);
        number |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return number;
    }
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// Changes ASCII letters only. The bytes of longer UTF-8 characters pass through as they are, which
// is why rows with such characters carry copies made by LowerUtf8.
char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

using platform::LowerUtf8;

// Whether `text` holds `lower` when its ASCII letters are taken in lower case.
bool HoldsFolded(std::string_view text, std::string_view lower) {
    if (lower.empty()) return true;
    if (lower.size() > text.size()) return false;
    // Both cases of the first character are worked out once, so a position that cannot match is
    // passed over without folding. For "GitHub" and "hub", `last` is 3 and the H at 3 starts the
    // match.
    const char first = lower.front();
    const char upper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
    const size_t last = text.size() - lower.size();
    for (size_t i = 0; i <= last; ++i) {
        if (text[i] != first && text[i] != upper) continue;
        size_t j = 1;
        while (j < lower.size() && Fold(text[i + j]) == lower[j]) ++j;
        if (j == lower.size()) return true;
    }
    return false;
}

int CompareFolded(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(Fold(a[i]));
        const unsigned char y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

RecordRows::~RecordRows() {
    Clear();
}

void RecordRows::ReserveTexts(size_t more) {
    if (texts_.size() + more <= texts_.capacity()) return;
    // Grown by hand, so that the old buffer is overwritten before it goes.
    std::vector<char> grown;
    grown.reserve(std::max(texts_.capacity() * 2, texts_.size() + more));
    grown.assign(texts_.begin(), texts_.end());
    // Must come before the swap: after it `texts_` is the new buffer, and the old one is freed
    // with `grown` on return.
    std::fill(texts_.begin(), texts_.end(), '\0');
    texts_.swap(grown);
}

void RecordRows::AppendNumber(uint64_t number) {
    do {
        texts_.push_back(static_cast<char>((number & 0x7F) | (number > 0x7F ? 0x80 : 0)));
        number >>= 7;
    } while (number > 0);
}

void RecordRows::Append(std::string_view text) {
    AppendNumber(text.size());
    texts_.insert(texts_.end(), text.begin(), text.end());
}

void RecordRows::Add(RecordRow row, const Texts& texts, const Looks& looks) {
    const bool ascii = IsAscii(texts.name) && IsAscii(texts.userName) && IsAscii(texts.address) &&
                       IsAscii(texts.otherAddress);
    std::string lowerName, lowerSearched;
    if (!ascii) {
        lowerName = LowerUtf8(texts.name);
        // The line breaks keep a search from matching across two texts: user name "ab" and address
        // "cd" are not found by "bc".
        lowerSearched =
            LowerUtf8(texts.userName + "\n" + texts.address + "\n" + texts.otherAddress);
    }
    // An upper bound: the five 32-bit numbers take at most 5 bytes each, within the 40 allowed,
    // and the six lengths at most 10 each. Were it too small, a push_back could move the buffer
    // and release the old one without overwriting it.
    const size_t need = kFixedHead + 4 * 10 + 6 * 10 + texts.name.size() + texts.userName.size() +
                        texts.address.size() + texts.otherAddress.size() + lowerName.size() +
                        lowerSearched.size();
    ReserveTexts(need);
    // Offsets are kept in 32 bits. The throw comes before anything is written, so the rows already
    // added stay as they are.
    if (texts_.size() + need > UINT32_MAX) throw std::length_error("too many record texts");
    row.texts = static_cast<uint32_t>(texts_.size());
    char flags = ascii ? 0 : kHasLowerCopies;
    if (looks.icon != -1) flags |= kHasIcon;
    if (looks.color != 16777215) flags |= kHasColor;
    if (looks.fontColor != 0) flags |= kHasFontColor;
    if (!texts.otherAddress.empty()) flags |= kHasOtherAddress;
    texts_.push_back(flags);
    for (int i = 0; i < 4; ++i) texts_.push_back(static_cast<char>(looks.modified >> (8 * i)));
    // Through uint32_t, so that a negative id takes five bytes, not the ten of a sign-extended
    // 64-bit number; the readers cast back, and -1 returns as -1.
    AppendNumber(static_cast<uint32_t>(looks.folderId));
    AppendNumber(static_cast<uint32_t>(looks.templateId));
    if (flags & kHasIcon) AppendNumber(static_cast<uint32_t>(looks.icon));
    if (flags & kHasColor) AppendNumber(looks.color);
    if (flags & kHasFontColor) AppendNumber(looks.fontColor);
    Append(texts.name);
    Append(texts.userName);
    Append(texts.address);
    if (flags & kHasOtherAddress) Append(texts.otherAddress);
    if (!ascii) {
        Append(lowerName);
        Append(lowerSearched);
        std::fill(lowerName.begin(), lowerName.end(), '\0');
        std::fill(lowerSearched.begin(), lowerSearched.end(), '\0');
    }
    rows_.push_back(row);
}

// A value whose flag is clear is not in the buffer and keeps its default from Looks, so those
// defaults must agree with what Add tests for: -1, 16777215 and 0.
RecordRows::Looks RecordRows::LooksOf(const RecordRow& row) const {
    Looks looks;
    const char* at = texts_.data() + row.texts;
    const char flags = *at;
    looks.modified = Modified(row);
    at += kFixedHead;
    looks.folderId = static_cast<int>(static_cast<uint32_t>(ReadNumber(at)));
    looks.templateId = static_cast<int>(static_cast<uint32_t>(ReadNumber(at)));
    if (flags & kHasIcon) looks.icon = static_cast<int>(static_cast<uint32_t>(ReadNumber(at)));
    if (flags & kHasColor) looks.color = static_cast<uint32_t>(ReadNumber(at));
    if (flags & kHasFontColor) looks.fontColor = static_cast<uint32_t>(ReadNumber(at));
    return looks;
}

int RecordRows::FolderId(const RecordRow& row) const {
    const char* at = texts_.data() + row.texts + kFixedHead;
    return static_cast<int>(static_cast<uint32_t>(ReadNumber(at)));
}

uint32_t RecordRows::Modified(const RecordRow& row) const {
    const unsigned char* at = reinterpret_cast<const unsigned char*>(texts_.data()) + row.texts + 1;
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Rows stay valid, as they hold offsets and not pointers. The texts are copied to a new buffer
// because shrinking in place could free the old bytes without overwriting them.
void RecordRows::Trim() {
    rows_.shrink_to_fit();
    if (texts_.capacity() == texts_.size()) return;
    std::vector<char> exact(texts_.begin(), texts_.end());
    std::fill(texts_.begin(), texts_.end(), '\0');
    texts_.swap(exact);
}

void RecordRows::Clear() {
    std::fill(texts_.begin(), texts_.end(), '\0');
    texts_.clear();
    texts_.shrink_to_fit();
    rows_.clear();
    rows_.shrink_to_fit();
    templateNames_.clear();
}

// Walks past the numbers and the earlier texts to the one asked for. The view points into `texts_`
// and is good only until the next Add, Trim or Clear.
std::string_view RecordRows::Text(const RecordRow& row, Part part) const {
    const char* at = texts_.data() + row.texts;
    const char flags = *at;
    if (part >= kLowerName && (flags & kHasLowerCopies) == 0) return {};
    at += kFixedHead;
    ReadNumber(at);  // the folder
    ReadNumber(at);  // the template
    if (flags & kHasIcon) ReadNumber(at);
    if (flags & kHasColor) ReadNumber(at);
    if (flags & kHasFontColor) ReadNumber(at);
    for (int i = 0;; ++i) {
        // A missing other address has no length in the buffer either; reading one here would take
        // the lower-case name's length for it.
        if (i == kOtherAddress && (flags & kHasOtherAddress) == 0) {
            if (part == kOtherAddress) return {};
            continue;
        }
        const size_t length = static_cast<size_t>(ReadNumber(at));
        if (i == part) return {at, length};
        at += length;
    }
}

const std::string& RecordRows::TemplateName(const RecordRow& row) const {
    static const std::string none;
    const auto found = templateNames_.find(TemplateId(row));
    return found == templateNames_.end() ? none : found->second;
}

std::string RecordRows::ModifiedText(const RecordRow& row) const {
    const time_t when = Modified(row);
    if (when == 0) return "";
    std::tm utc{};
    if (!gmtime_r(&when, &utc)) return "";
    char stored[32] = {};
    std::strftime(stored, sizeof stored, "%m/%d/%Y %H:%M:%S", &utc);
    return vc::FormatStoredTime(stored, true);
}

// `typed` has to be in lower case already, as only the row's side is folded. An empty `typed`
// matches every row.
bool RecordRows::Matches(const RecordRow& row, std::string_view typed) const {
    if ((texts_[row.texts] & kHasLowerCopies))
        return Text(row, kLowerName).find(typed) != std::string_view::npos ||
               Text(row, kLowerSearched).find(typed) != std::string_view::npos;
    return HoldsFolded(Text(row, kName), typed) || HoldsFolded(Text(row, kUserName), typed) ||
           HoldsFolded(Text(row, kAddress), typed) || HoldsFolded(Text(row, kOtherAddress), typed);
}

int RecordRows::CompareNames(const RecordRow& a, const RecordRow& b) const {
    // A lower-case copy folds to itself, so both sides compare folded.
    const auto sortName = [this](const RecordRow& row) {
        return (texts_[row.texts] & kHasLowerCopies) ? Text(row, kLowerName) : Name(row);
    };
    return CompareFolded(sortName(a), sortName(b));
}

uint32_t StoredTimeSeconds(const std::string& stored) {
    std::tm utc{};
    if (std::sscanf(stored.c_str(), "%d/%d/%d %d:%d:%d", &utc.tm_mon, &utc.tm_mday, &utc.tm_year,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec) != 6)
        return 0;
    // tm counts months from 0 and years from 1900: "03/15/2024 10:30:00" becomes month 2 and year
    // 124, and timegm, which reads it as UTC, gives 1710498600.
    utc.tm_mon -= 1;
    utc.tm_year -= 1900;
    const time_t seconds = timegm(&utc);
    return seconds > 0 && seconds <= static_cast<time_t>(UINT32_MAX)
               ? static_cast<uint32_t>(seconds)
               : 0;
}

}  // namespace host
