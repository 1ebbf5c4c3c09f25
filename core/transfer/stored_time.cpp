#include "core/transfer/stored_time.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace vc::transfer {
namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochFromYearOne = 62135596800;

std::string Format(const std::tm& tm) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

bool Valid(const std::tm& tm) {
    return tm.tm_mon >= 0 && tm.tm_mon < 12 && tm.tm_mday >= 1 && tm.tm_mday <= 31 &&
           tm.tm_hour >= 0 && tm.tm_hour < 24 && tm.tm_min >= 0 && tm.tm_min < 60 &&
           tm.tm_sec >= 0 && tm.tm_sec <= 60 && tm.tm_year >= 0 - 1900 && tm.tm_year < 10000 - 1900;
}

}  // namespace

std::string KeePassTimeToStored(const std::string& text) {
    std::tm tm{};
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &zone) >= 6) {
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        return Valid(tm) ? Format(tm) : "";
    }
    std::string bytes;
    try {
        CryptoPP::StringSource(text, true,
                               new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
    } catch (const CryptoPP::Exception&) {
        return "";
    }
    if (bytes.size() != 8) return "";
    int64_t seconds = 0;
    for (int i = 7; i >= 0; --i) seconds = (seconds << 8) | static_cast<unsigned char>(bytes[i]);
    const time_t unix = static_cast<time_t>(seconds - kUnixEpochFromYearOne);
    if (!gmtime_r(&unix, &tm) || !Valid(tm)) return "";
    return Format(tm);
}

std::string StoredTimeToKeePass(const std::string& stored) {
    int month, day, year, hour, minute, second;
    if (std::sscanf(stored.c_str(), "%2d/%2d/%4d %2d:%2d:%2d", &month, &day, &year, &hour, &minute,
                    &second) != 6)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour,
                  minute, second);
    return text;
}

}  // namespace vc::transfer
