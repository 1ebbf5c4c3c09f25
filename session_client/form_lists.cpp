#include "session_client/form_lists.h"

#include "exports/vault_core.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <locale>

namespace formband {
namespace {

// Where a saved login may go; "%s" is an address. The stored origin comes first, followed by
// one of the next three.
constexpr char kSavedFor[] = "This login was saved for %s.";
constexpr char kFillInto[] = " Fill it into %s?";  // the page's origin
constexpr char kSendsTo[] =
    " This page sends it to %s. Fill it in and send it?";  // where it is sent
constexpr char kNotFilled[] =                              // the page's address
    " It is not filled into %s: a saved login goes only into a web page (http or https) of the "
    "site it was saved for.";

std::string Format(const char* text, const std::string& arg) {
    std::string formatted = text;
    for (size_t at = formatted.find("%s"); at != std::string::npos;
         at = formatted.find("%s", at + arg.size()))
        formatted.replace(at, 2, arg);
    return formatted;
}

std::vector<std::string> Tokens(const std::string& text, const char* separators) {
    std::vector<std::string> tokens;
    size_t pos = text.find_first_not_of(separators);
    while (pos != std::string::npos) {
        const size_t end = text.find_first_of(separators, pos);
        tokens.push_back(text.substr(pos, end == std::string::npos ? end : end - pos));
        pos = end == std::string::npos ? end : text.find_first_not_of(separators, end);
    }
    return tokens;
}

// The next code point of UTF-8 `text` at `pos`; a byte that starts no valid sequence stands
// for itself.
char32_t NextCodePoint(const std::string& text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length <= 1 || pos + length > text.size()) {
        ++pos;
        return lead;
    }
    char32_t cp = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return lead;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return cp;
}

const std::ctype<wchar_t>& Case() {
    static const std::locale locale = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

}  // namespace

std::vector<FormEntry> ParseFormList(const std::string& names, const std::string& ids) {
    const std::vector<std::string> nameTokens = Tokens(names, "\t\n\r");
    const std::vector<std::string> idTokens = Tokens(ids, ",");
    std::vector<FormEntry> entries;
    for (size_t i = 0; i < nameTokens.size() && i < idTokens.size(); ++i) {
        FormEntry entry;
        if (nameTokens[i].empty() || !vc::exports::ParseId(idTokens[i], &entry.id)) continue;
        entry.name = nameTokens[i];
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool FormNameLess(const std::string& a, const std::string& b) {
    const std::ctype<wchar_t>& ct = Case();
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const wchar_t ca = ct.tolower(static_cast<wchar_t>(NextCodePoint(a, i)));
        const wchar_t cb = ct.tolower(static_cast<wchar_t>(NextCodePoint(b, j)));
        if (ca != cb) return ca < cb;
    }
    return i == a.size() && j < b.size();
}

void SortFormList(std::vector<FormEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const FormEntry& a, const FormEntry& b) {
        return FormNameLess(a.name, b.name);
    });
}

std::string OriginText(const std::string& url, bool stored) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return stored ? OriginText("http://" + url, false) : url;
    const size_t start = scheme + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    if (authority.empty()) return url;
    return url.substr(0, start) + authority;
}

std::string FillQuestionText(const std::string& stored, const std::string& page) {
    return Format(kSavedFor, OriginText(stored, true)) + Format(kFillInto, OriginText(page, false));
}

std::string SendQuestionText(const std::string& stored, const std::string& page,
                             const std::string& action) {
    // An action without a scheme that leaves the page's origin names another host ("//x/").
    std::string target = action;
    if (action.starts_with("//")) target = page.substr(0, page.find(':') + 1) + action;
    return Format(kSavedFor, OriginText(stored, true)) +
           Format(kSendsTo, OriginText(target, false));
}

std::string NotFilledText(const std::string& stored, const std::string& page) {
    return Format(kSavedFor, OriginText(stored, true)) +
           Format(kNotFilled, page.empty() ? std::string("this page") : page);
}

}  // namespace formband
