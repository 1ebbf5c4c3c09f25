#pragma once
// Names (settings sections and keys, registry keys and values, script words, member names) are
// compared the way the Windows platform compares them: letters without regard to case, every
// other byte exactly.
#include <string_view>

namespace platform {

bool SameName(std::string_view a, std::string_view b);

}  // namespace platform
