#pragma once
// The DaduzUdara notation: a keystroke template that the host program types into another
// window. A template is literal text mixed with
//   special keys        "{ENTER}", "{TAB}", ... (the 31 names of DaduzUdaraKeys()),
//   field placeholders  "<" + a field's name + ">",
//   the typing speed    "{DELAY=" + decimal number + "}", only at the very beginning.
// Anything else, braces and angle brackets included, is literal text. Parsing is lossless:
// WriteDaduzUdara(ParseDaduzUdara(t)) == t for every text t.
#include <array>
#include <string>
#include <vector>

namespace vc {

struct DaduzUdaraToken {
    enum class Kind { Text, Key, Field, Delay };
    Kind kind;
    // Text: the literal characters; Key: the key's name without braces ("ENTER"); Field: the
    // field's name without brackets; Delay: the digits of the number.
    std::string text;
    bool operator==(const DaduzUdaraToken&) const = default;
};

// The special keys in the order the editor's key menu offers them, with their braces.
const std::array<const char*, 31>& DaduzUdaraKeys();

std::vector<DaduzUdaraToken> ParseDaduzUdara(const std::string& text);
std::string WriteDaduzUdara(const std::vector<DaduzUdaraToken>& tokens);

// The placeholder of a field: "<name>".
std::string DaduzUdaraField(const std::string& fieldName);

// The typing speed of the leading "{DELAY=n}" token; 0 without one.
int DaduzUdaraDelay(const std::string& text);
// The template with its typing speed set to `delay`: the leading delay token replaced, or one
// put in front when there is none. The rest of the text is never touched.
std::string WithDaduzUdaraDelay(const std::string& text, int delay);

}  // namespace vc
