// Matching a page to stored web forms: a page address and a stored address, one a line.
#include "core/webforms/form_matching.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string_view page = input.substr(0, split);
    const std::string_view stored =
        split == std::string_view::npos ? input : input.substr(split + 1);
    const std::string site = vc::PageSite(page);
    vc::StoredAddressHost(stored);
    vc::StoredAddressMatches(stored, site);
    return 0;
}
