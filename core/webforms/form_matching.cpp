#include "core/webforms/form_matching.h"

#include "platform/browser/url.h"

#include <libpsl.h>

#include <algorithm>
#include <cctype>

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

}  // namespace vc
