/*
 * Takes addresses apart and joins them again as plain text, with no state kept between calls.
 * SplitUrl goes down to user, host and port and can refuse an address, while ParseReference finds
 * only the larger components and accepts any text. ResolveUrl parses the reference, and the base
 * only if the reference has no scheme, fills a target from both and lets Compose write it out.
 * Both parsers rely on SchemeLength to tell a scheme from a path.
 */
#include "page_browser/url.h"

#include <cctype>
#include <vector>

namespace platform {
namespace {

// The casts are needed because the character functions of <cctype> are undefined for negative
// values, which a plain char can hold for non-ASCII bytes.
bool IsSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return !first &&
           (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The length of the scheme at the start of `url` (without the ":"), or 0 when there is none.
size_t SchemeLength(std::string_view url) {
    size_t i = 0;
    while (i < url.size() && IsSchemeChar(url[i], i == 0)) ++i;
    // A run of scheme characters counts only when a ":" ends it: "localhost" gives 0, but
    // "localhost:80" gives 9, its host being read as a scheme.
    return i > 0 && i < url.size() && url[i] == ':' ? i : 0;
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return 0;
}

// The five components of a reference in RFC 3986 terms; absent ones are empty optionals.
struct Reference {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    // Absent and empty differ: the reference "?" has an empty query, which replaces the base's in
    // ResolveUrl, while "" has none and inherits it.
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

Reference ParseReference(std::string_view text) {
    Reference ref;
    if (size_t n = SchemeLength(text)) {
        ref.scheme = Lower(text.substr(0, n));
        text.remove_prefix(n + 1);
    }
    // The fragment must be cut before the query, since a "?" behind the "#" belongs to the
    // fragment: "a#b?c" has the fragment "b?c" and no query.
    if (size_t hash = text.find('#'); hash != std::string_view::npos) {
        ref.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (size_t question = text.find('?'); question != std::string_view::npos) {
        ref.query = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const size_t slash = text.find('/');
        ref.authority = std::string(text.substr(0, slash));
        text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash);
    }
    ref.path = std::string(text);
    return ref;
}

// Works as a stack of segments: "/a/b/../c/." pushes a and b, drops b, pushes c, and the final "."
// leaves a trailing slash, giving "/a/c/".
std::string RemoveDotSegments(std::string_view input) {
    std::vector<std::string_view> segments;
    const bool absolute = input.starts_with('/');
    if (absolute) input.remove_prefix(1);
    bool trailingSlash = false;
    while (true) {
        const size_t slash = input.find('/');
        const std::string_view segment = input.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        if (segment == ".") {
            trailingSlash = last;
        } else if (segment == "..") {
            // A ".." with nothing left to drop is ignored, so "/../a" becomes "/a".
            if (!segments.empty()) segments.pop_back();
            trailingSlash = last;
        } else {
            // Empty segments are kept, so "/a//b" keeps its double slash and "a/" its final one.
            segments.push_back(segment);
            trailingSlash = false;
        }
        if (last) break;
        input.remove_prefix(slash + 1);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) out += '/';
        out += segments[i];
    }
    // The check for an empty result keeps a relative ".." from turning into the absolute path "/".
    if (trailingSlash && !out.empty() && out.back() != '/') out += '/';
    return out;
}

// The base's last segment gives way to the new path: "/a/b" with "c" gives "/a/c". After an
// authority without a path a "/" is put in, or the host and the path would run together.
std::string MergePaths(const Reference& base, const std::string& path) {
    if (base.authority && base.path.empty()) return "/" + path;
    const size_t slash = base.path.rfind('/');
    if (slash == std::string::npos) return path;
    return base.path.substr(0, slash + 1) + path;
}

std::string Compose(const Reference& ref) {
    std::string out;
    if (ref.scheme) out += *ref.scheme + ":";
    if (ref.authority) out += "//" + *ref.authority;
    out += ref.path;
    if (ref.query) out += "?" + *ref.query;
    if (ref.fragment) out += "#" + *ref.fragment;
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<UrlParts> SplitUrl(std::string_view url) {
    const size_t schemeLength = SchemeLength(url);
    if (schemeLength == 0) return std::nullopt;
    UrlParts parts;
    parts.scheme = Lower(url.substr(0, schemeLength));
    std::string_view rest = url.substr(schemeLength + 1);

    // Cut before the authority is read, so that an "@", ":" or "/" in the query is not taken for a
    // part of it.
    const size_t extraAt = rest.find_first_of("?#");
    if (extraAt != std::string_view::npos) {
        parts.extra = std::string(rest.substr(extraAt));
        rest = rest.substr(0, extraAt);
    }
    std::optional<std::string_view> explicitPort;
    // Without "//" the host stays empty and the rest is all path: "about:blank" has the path
    // "blank".
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);

        // The last "@" ends the user part, but the first ":" in it starts the password, which may
        // therefore contain both characters.
        if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userInfo = authority.substr(0, at);
            const size_t colon = userInfo.find(':');
            parts.user = std::string(userInfo.substr(0, colon));
            if (colon != std::string_view::npos)
                parts.password = std::string(userInfo.substr(colon + 1));
            authority.remove_prefix(at + 1);
        }
        // Brackets come first because the colons of an IPv6 host would read as the start of a
        // port: "[::1]:8080" gives "::1" and 8080.
        if (authority.starts_with('[')) {
            const size_t close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            parts.host = std::string(authority.substr(1, close - 1));
            authority.remove_prefix(close + 1);
            if (!authority.empty() && authority.front() != ':') return std::nullopt;
            if (!authority.empty()) explicitPort = authority.substr(1);
        } else {
            const size_t colon = authority.find(':');
            parts.host = std::string(authority.substr(0, colon));
            if (colon != std::string_view::npos) explicitPort = authority.substr(colon + 1);
        }
    }
    parts.path = std::string(rest);
    parts.port = DefaultPort(parts.scheme);
    if (explicitPort && !explicitPort->empty()) {
        // The limit of five digits keeps the sum below within an int, and also refuses longer
        // ports with leading zeros.
        if (explicitPort->size() > 5) return std::nullopt;
        int port = 0;
        for (char c : *explicitPort) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port > 65535) return std::nullopt;
        parts.port = port;
    }
    return parts;
}

// Also empty for an address that splits but has no authority.
std::string UrlHost(std::string_view url) {
    const std::optional<UrlParts> parts = SplitUrl(url);
    return parts ? parts->host : std::string();
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
    const Reference ref = ParseReference(reference);
    Reference target;
    if (ref.scheme) {
        target = ref;
        target.path = RemoveDotSegments(ref.path);
        return Compose(target);
    }
    const Reference b = ParseReference(base);
    if (!b.scheme) return {};
    target.scheme = b.scheme;
    if (ref.authority) {
        target.authority = ref.authority;
        target.path = RemoveDotSegments(ref.path);
        target.query = ref.query;
    } else {
        target.authority = b.authority;
        // An empty path stays on the base's page: "#top" keeps the base's query, "?b=2" replaces
        // it.
        if (ref.path.empty()) {
            target.path = b.path;
            target.query = ref.query ? ref.query : b.query;
        } else {
            target.path =
                RemoveDotSegments(ref.path.starts_with('/') ? ref.path : MergePaths(b, ref.path));
            target.query = ref.query;
        }
    }
    // The base's fragment is never inherited, even by an empty reference.
    target.fragment = ref.fragment;
    return Compose(target);
}

std::string StripFragment(std::string_view url) {
    return std::string(url.substr(0, url.find('#')));
}

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits, so decoded text is not decoded again: "%2541" gives "%41".
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormUrlEncode(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that the shift below yields an index from 0 to 15: the byte 0xC3 becomes
        // "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

}  // namespace platform
