#include "platform/win/com/guid.h"

namespace platform {

std::string FormatGuid(const GUID& guid) {
    uint8_t bytes[16] = {
        static_cast<uint8_t>(guid.Data1 >> 24), static_cast<uint8_t>(guid.Data1 >> 16),
        static_cast<uint8_t>(guid.Data1 >> 8),  static_cast<uint8_t>(guid.Data1),
        static_cast<uint8_t>(guid.Data2 >> 8),  static_cast<uint8_t>(guid.Data2),
        static_cast<uint8_t>(guid.Data3 >> 8),  static_cast<uint8_t>(guid.Data3)};
    for (int i = 0; i < 8; ++i) bytes[8 + i] = guid.Data4[i];

    std::string text = "{";
    for (int digit = 0; digit < 32; ++digit) {
        if (digit == 8 || digit == 12 || digit == 16 || digit == 20) text += '-';
        const int value = digit % 2 == 0 ? bytes[digit / 2] >> 4 : bytes[digit / 2] & 0xF;
        const bool upper = (guid.upperCase >> digit) & 1u;
        text += static_cast<char>(value < 10 ? '0' + value : (upper ? 'A' : 'a') + value - 10);
    }
    text += '}';
    return text;
}

}  // namespace platform
