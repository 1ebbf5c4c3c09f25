#pragma once
// Text from a database file on its way to a terminal. A name in a crafted or damaged file can
// hold control bytes (escape sequences that move the cursor, retitle the window, or hide what
// follows), so everything the host program prints from a file goes through ForTerminal.
#include <string>

namespace host {

// `text` with every control character escaped: C0 controls and DEL as "\xNN" ("\x1B"), C1
// controls (U+0080 - U+009F) as "\uNNNN", and bytes that are not valid UTF-8 as "\xNN". Every
// other character, including all of UTF-8 above U+009F, is kept as it is.
std::string ForTerminal(const std::string& text);

}  // namespace host
