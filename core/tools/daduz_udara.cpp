/*
 * Splits a keystroke template into text, key, field and delay tokens, joins such tokens into text
 * again, and reads or sets the typing speed at the front. The parser asks helpers for the length
 * of a token at the current position, where 0 means no match, and otherwise takes the character as
 * text, so malformed input is kept and not rejected. The functions for the typing speed use the
 * parser's own delay test, so they agree with it on what counts as a delay.
 */
#include "core/tools/daduz_udara.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace vc {
namespace {

constexpr char kDelayOpen[] = "{DELAY=";
constexpr size_t kDelayOpenLength = sizeof(kDelayOpen) - 1;

// The length of a leading "{DELAY=digits}" token, 0 when the text does not start with one.
size_t DelayTokenLength(const std::string& text) {
    if (text.compare(0, kDelayOpenLength, kDelayOpen) != 0) return 0;
    size_t i = kDelayOpenLength;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // "{DELAY=25}x" gives 10: seven characters of opening, two digits and the brace. "{DELAY=}"
    // and "{DELAY=5" give 0 and end up as literal text.
    if (i == kDelayOpenLength || i >= text.size() || text[i] != '}') return 0;
    return i + 1;
}

// The length of the special key at `pos` ("{ENTER}"), 0 when there is none.
size_t KeyLength(const std::string& text, size_t pos) {
    for (const char* key : DaduzUdaraKeys()) {
        const std::string_view name(key);
        // The names include the closing brace, so "{F1}" cannot match the start of "{F10}" and the
        // order of the list does not matter.
        if (text.compare(pos, name.size(), name) == 0) return name.size();
    }
    return 0;
}

// The length of the placeholder at `pos` ("<name>"), 0 when there is none: a name of at least
// one character without brackets or line breaks.
size_t FieldLength(const std::string& text, size_t pos) {
    if (text[pos] != '<') return 0;
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '>') return i > pos + 1 ? i - pos + 1 : 0;
        // A second "<" ends the attempt: in "<a<b>" the first bracket and the "a" become text and
        // "<b>" is the field.
        if (c == '<' || c == '\n' || c == '\r') return 0;
    }
    return 0;
}

}  // namespace

const std::array<const char*, 31>& DaduzUdaraKeys() {
    static const std::array<const char*, 31> keys = {
        "{ENTER}",  "{TAB}",    "{BACKSPACE}", "{ESC}",  "{CAPSLOCK}", "{NUMLOCK}", "{INS}",
        "{DELETE}", "{HOME}",   "{END}",       "{PGUP}", "{PGDN}",     "{UP}",      "{DOWN}",
        "{RIGHT}",  "{LEFT}",   "{F1}",        "{F2}",   "{F3}",       "{F4}",      "{F5}",
        "{F6}",     "{F7}",     "{F8}",        "{F9}",   "{F10}",      "{F11}",     "{F12}",
        "{PRTSC}",  "{SCROLL}", "{BREAK}"};
    return keys;
}

std::vector<DaduzUdaraToken> ParseDaduzUdara(const std::string& text) {
    using Kind = DaduzUdaraToken::Kind;
    std::vector<DaduzUdaraToken> tokens;
    // Extends the last token when it is text, so a run of literal characters yields one token.
    const auto literal = [&tokens](char c) {
        if (tokens.empty() || tokens.back().kind != Kind::Text) tokens.push_back({Kind::Text, ""});
        tokens.back().text += c;
    };
    size_t pos = DelayTokenLength(text);
    if (pos > 0)
        tokens.push_back({Kind::Delay, text.substr(kDelayOpenLength, pos - 1 - kDelayOpenLength)});
    while (pos < text.size()) {
        if (text[pos] == '{') {
            if (const size_t n = KeyLength(text, pos)) {
                // n counts both braces: "{TAB}" has length 5, and the 3 characters after the first
                // brace are kept.
                tokens.push_back({Kind::Key, text.substr(pos + 1, n - 2)});
                pos += n;
                continue;
            }
        } else if (const size_t n = FieldLength(text, pos)) {
            tokens.push_back({Kind::Field, text.substr(pos + 1, n - 2)});
            pos += n;
            continue;
        }
        // A brace that opens no known key lands here, and so does a "{DELAY=5}" further into the
        // text.
        literal(text[pos++]);
    }
    return tokens;
}

std::string WriteDaduzUdara(const std::vector<DaduzUdaraToken>& tokens) {
    using Kind = DaduzUdaraToken::Kind;
    std::string out;
    for (const DaduzUdaraToken& token : tokens) {
        switch (token.kind) {
            case Kind::Text:
                out += token.text;
                break;
            case Kind::Key:
                out += "{" + token.text + "}";
                break;
            case Kind::Field:
                out += DaduzUdaraField(token.text);
                break;
            case Kind::Delay:
                // The token holds the digits as typed, so "{DELAY=007}" keeps its zeros.
                out += kDelayOpen + token.text + "}";
                break;
        }
    }
    return out;
}

std::string DaduzUdaraField(const std::string& fieldName) {
    return "<" + fieldName + ">";
}

int DaduzUdaraDelay(const std::string& text) {
    if (DelayTokenLength(text) == 0) return 0;
    // strtol stops at the closing brace, which the test above has made certain, and a number too
    // large for long comes back as LONG_MAX, which the next line caps.
    const long delay = std::strtol(text.c_str() + kDelayOpenLength, nullptr, 10);
    return delay > INT_MAX ? INT_MAX : static_cast<int>(delay);
}

std::string WithDaduzUdaraDelay(const std::string& text, int delay) {
    return kDelayOpen + std::to_string(delay) + "}" + text.substr(DelayTokenLength(text));
}

}  // namespace vc
