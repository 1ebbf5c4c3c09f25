// What the host program prints from a database file: control characters never reach the
// terminal raw, everything else is kept.
#include "host/commands/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlCharactersAreEscapedAndTextIsKept) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"Alice", "Alice"},
        {"", ""},
        {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x94\x91", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x94\x91"},
        // A window title and screen clear, a bell, a tab and line breaks, DEL.
        {"x\x1B]0;owned\x07\x1B[2J", "x\\x1B]0;owned\\x07\\x1B[2J"},
        {"a\tb\r\nc\x7F", "a\\x09b\\x0D\\x0Ac\\x7F"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        // C1 controls in UTF-8 (CSI, NEL) and the first character after them.
        {"\xC2\x9B"
         "2J\xC2\x85\xC2\xA0",
         "\\u009B2J\\u0085\xC2\xA0"},
        // Bytes that are not UTF-8: a raw CSI, a lone lead byte, an overlong ESC, a surrogate.
        {"\x9B"
         "2J",
         "\\x9B2J"},
        {"end\xE2\x82", "end\\xE2\\x82"},
        {"\xC0\x9B", "\\xC0\\x9B"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::ForTerminal(c.in), c.out) << c.out;
}

}  // namespace
