#pragma once
// Which stored web forms belong to the page shown. The page's host is shortened to its site (a
// host of three labels keeps its last two, "www.bank.com" -> "bank.com"), but never to a public
// suffix ("bank.co.uk" stays whole rather than becoming "co.uk"). A stored address belongs to
// that site when its own host is the site or a sub-domain of it; letter case counts.
#include <string>
#include <string_view>

namespace vc {

// The site of a page address: its host after the shortening rule. "" when the address cannot be
// split; an empty site matches every stored address.
std::string PageSite(std::string_view pageUrl);

// The host of a stored web-form address. An address typed without a scheme ("bank.com/login")
// is read as if it began with "http://". "" when it cannot be split.
std::string StoredAddressHost(std::string_view storedUrl);

// True when the stored address belongs to `site` (see PageSite).
bool StoredAddressMatches(std::string_view storedUrl, std::string_view site);

// Listing follows the site; putting a stored login into a page follows its origin (scheme, host
// and port, the scheme's default port when none is written). What a page may receive:
enum class FillOrigin {
    None,   // nothing: another site, or a page that is no http(s) page (file:, data:, about:)
            // or whose address cannot be split
    Asks,   // the same site but another origin: only after the user agreed
    Fills,  // the stored origin, or the same host and port moved from http to https
};

// What the page (or frame) at `pageUrl` may receive from the form stored for `storedUrl`. With
// `actionUrl` (resolved against `pageUrl`), the page's form is about to be sent there: an
// action to another origin than the stored one turns Fills into Asks.
FillOrigin FillOriginOf(std::string_view storedUrl, std::string_view pageUrl,
                        std::string_view actionUrl = {});

}  // namespace vc
