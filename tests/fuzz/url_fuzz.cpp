// The URL splitter and resolver: any bytes as an address, and as a reference against one.
#include "page_browser/url.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string_view base = input.substr(0, split);
    const std::string_view reference =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    platform::SplitUrl(input);
    platform::UrlHost(input);
    platform::StripFragment(input);
    platform::PercentDecode(input, true);
    platform::FormUrlEncode(input);
    const std::string resolved = platform::ResolveUrl(base, reference);
    platform::SplitUrl(resolved);
    return 0;
}
