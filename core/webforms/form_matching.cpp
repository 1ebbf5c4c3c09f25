#include "core/webforms/form_matching.h"

#include "page_browser/url.h"

#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace vc {
namespace {

// The public suffix list: the newest of the system's list file and libpsl's built-in copy.
const psl_ctx_t* SuffixList() {
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

// Whether `domain` is a public suffix ("com", "co.uk", "github.io"). Without a list every
// domain counts as one, so no host is ever shortened.
bool IsPublicSuffix(std::string domain) {
    const psl_ctx_t* list = SuffixList();
    if (!list) return true;
    std::transform(domain.begin(), domain.end(), domain.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return psl_is_public_suffix(list, domain.c_str()) != 0;
}

// The origin of an address that can hold a login: http or https, with a host.
struct Origin {
    std::string scheme;
    std::string host;  // lower case
    int port = 0;
};

std::optional<Origin> WebOrigin(std::string_view url) {
    const std::optional<platform::UrlParts> parts = platform::SplitUrl(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https") || parts->host.empty())
        return std::nullopt;
    Origin origin{parts->scheme, parts->host, parts->port};
    std::transform(origin.host.begin(), origin.host.end(), origin.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin;
}

// Whether a login saved at `stored` may go to `target` without asking: the same origin, or
// the same host reached over https where the login was saved over http (on the same port, or
// from http's default port to https's).
bool SameOrUpgraded(const Origin& stored, const Origin& target) {
    if (stored.host != target.host) return false;
    if (stored.scheme == target.scheme) return stored.port == target.port;
    return stored.scheme == "http" && target.scheme == "https" &&
           (stored.port == target.port || (stored.port == 80 && target.port == 443));
}

}  // namespace

std::string PageSite(std::string_view pageUrl) {
    std::string host = platform::UrlHost(pageUrl);
    if (std::count(host.begin(), host.end(), '.') != 2) return host;
    std::string site = host.substr(host.find('.') + 1);
    return IsPublicSuffix(site) ? host : site;
}

std::string StoredAddressHost(std::string_view storedUrl) {
    if (storedUrl.find("://") != std::string_view::npos) return platform::UrlHost(storedUrl);
    return platform::UrlHost("http://" + std::string(storedUrl));
}

bool StoredAddressMatches(std::string_view storedUrl, std::string_view site) {
    if (site.empty()) return true;
    // A host that is the site or ends with it is written out in the address: most stored
    // addresses are ruled out here without being split.
    if (storedUrl.find(site) == std::string_view::npos) return false;
    const std::string host = StoredAddressHost(storedUrl);
    if (host == site) return true;
    return host.size() > site.size() && host.ends_with(site) &&
           host[host.size() - site.size() - 1] == '.';
}

FillOrigin FillOriginOf(std::string_view storedUrl, std::string_view pageUrl,
                        std::string_view actionUrl) {
    const std::optional<Origin> page = WebOrigin(pageUrl);
    const std::optional<Origin> stored = WebOrigin(storedUrl.find("://") != std::string_view::npos
                                                       ? std::string(storedUrl)
                                                       : "http://" + std::string(storedUrl));
    if (!page || !stored) return FillOrigin::None;
    const std::string site = PageSite(pageUrl);
    if (site.empty() || !StoredAddressMatches(storedUrl, site)) return FillOrigin::None;
    if (!SameOrUpgraded(*stored, *page)) return FillOrigin::Asks;
    if (actionUrl.empty()) return FillOrigin::Fills;
    // An action that is no web address (javascript:) or goes elsewhere sends the values
    // somewhere the login was not saved for.
    const std::optional<Origin> action = WebOrigin(platform::ResolveUrl(pageUrl, actionUrl));
    return action && SameOrUpgraded(*stored, *action) ? FillOrigin::Fills : FillOrigin::Asks;
}

}  // namespace vc
