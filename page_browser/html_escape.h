#pragma once
// Text put into markup of ours (a page's text, an attribute value in double or single quotes)
// so that it stays text.
#include <string>
#include <string_view>

namespace platform::html {

// `text` with & < > " ' written as character references and NUL as U+FFFD.
std::string EscapeText(std::string_view text);

}  // namespace platform::html
