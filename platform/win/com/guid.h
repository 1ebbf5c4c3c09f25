#pragma once
// GUIDs in their registry text form "{77C4F138-832D-424e-B411-B74E1698C97A}". A GUID parsed
// from text remembers the case of each hex letter, so formatting it gives back the same text;
// a GUID built from numbers formats in upper case. Equality ignores that case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    // Bit i set: hex digit i (0-31, in text order) is written in upper case.
    uint32_t upperCase = 0xFFFFFFFFu;

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL{};

namespace guid_detail {
constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace guid_detail

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces required, hex digits of either case).
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    uint8_t bytes[16] = {};
    GUID guid;
    guid.upperCase = 0;
    int digit = 0;
    for (size_t i = 1; i < 37; ++i) {
        const char c = text[i];
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (c != '-') return std::nullopt;
            continue;
        }
        const int value = guid_detail::HexValue(c);
        if (value < 0) return std::nullopt;
        if (c >= 'A' && c <= 'F') guid.upperCase |= 1u << digit;
        bytes[digit / 2] = static_cast<uint8_t>(bytes[digit / 2] << 4 | value);
        ++digit;
    }
    guid.Data1 =
        uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
    guid.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
    return guid;
}

// A GUID written in the source; a malformed text does not compile.
consteval GUID GuidLiteral(std::string_view text) {
    const std::optional<GUID> guid = ParseGuid(text);
    if (!guid) throw "malformed GUID text";
    return *guid;
}

// The registry text form, braces included, each letter in the case the GUID remembers.
std::string FormatGuid(const GUID& guid);

}  // namespace platform
