#pragma once
// Page addresses: splitting an address into its parts, resolving a reference against a base
// address, and the percent encodings of addresses and form data.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The parts of an address, as written (nothing is decoded). `extra` is the query and the
// fragment together ("?a=1#top"); `path` is what lies between the authority and `extra`.
struct UrlParts {
    std::string scheme;  // lower case
    std::string user;
    std::string password;
    std::string host;  // an IPv6 host without its brackets
    int port = 0;      // the explicit port, else the scheme's default (0 when it has none)
    std::string path;
    std::string extra;
};

// Splits `url`. An address without a scheme, with a malformed authority or a port that is not a
// number from 0 to 65535 cannot be split.
std::optional<UrlParts> SplitUrl(std::string_view url);

// The host of `url`, or an empty text when it cannot be split.
std::string UrlHost(std::string_view url);

// Resolves `reference` against the absolute address `base` (RFC 3986, section 5.2, with dot
// segments removed). A reference with a scheme of its own is taken as it is, its dot segments
// removed. An empty result means `base` is not absolute and `reference` has no scheme.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// `url` without its fragment.
std::string StripFragment(std::string_view url);

// Percent-decodes `text`; with `plusIsSpace` a "+" becomes a blank (form data). A malformed
// escape is kept as it stands.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// Encodes one name or value of application/x-www-form-urlencoded data: letters, digits and
// "*-._" stay, a blank becomes "+", every other byte becomes %XX.
std::string FormUrlEncode(std::string_view text);

}  // namespace platform
