#pragma once
// Text between our UTF-8 std::string and the window toolkit's wxString, for code on wx: the
// dialogs, pages and windows. Domain code keeps its text in std::string and never includes
// this header (it includes wx).
#include <wx/string.h>

#include <string>
#include <string_view>

namespace platform {

// UTF-8 text as a wxString (empty when `text` is not valid UTF-8, as wxString::FromUTF8 gives).
inline wxString Wx(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}

// A wxString as UTF-8 text.
inline std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// UTF-8 text in lower case, as wxString::Lower makes it.
inline std::string LowerUtf8(std::string_view text) {
    return Wx(text).Lower().utf8_string();
}

}  // namespace platform
