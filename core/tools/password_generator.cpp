/*
 * Builds a character pool, rates a password drawn from it and draws one; the functions share no
 * state, so a caller passes the same pool to the rating and the drawing.
 */
#include "core/tools/password_generator.h"

#include <cryptopp/osrng.h>

#include <climits>
#include <cmath>

namespace vc {

std::string PasswordPool(const PasswordClasses& classes) {
    std::string pool;
    if (classes.lowerCase) pool += "abcdefghijklmnopqrstuvwxyz";
    if (classes.upperCase) pool += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (classes.numbers) pool += "0123456789";
    if (classes.special) pool += "!#$%&()+=?@";
    return pool;
}

int PasswordStrengthBits(int length, std::size_t poolSize) {
    if (length < 1 || poolSize == 0) return 0;
    // A length of 12 over 36 characters gives 12 x 5.17 = 62.04, so 62 bits.
    const long double bits = static_cast<long double>(length) * std::log2l(poolSize);
    return bits >= INT_MAX ? INT_MAX : static_cast<int>(std::floor(bits));
}

std::string GeneratePassword(const std::string& pool, int length) {
    if (pool.empty() || length < 1) return "";
    // /dev/urandom; GenerateWord32(min, max) rejects out-of-range draws instead of reducing
    // them modulo the pool size, so no character is more likely than another.
    CryptoPP::NonblockingRng rng;
    // The upper bound is inclusive, hence size minus one; the check for an empty pool above keeps
    // this from wrapping around.
    const auto last = static_cast<CryptoPP::word32>(pool.size() - 1);
    std::string password(static_cast<std::size_t>(length), '\0');
    for (char& c : password) c = pool[rng.GenerateWord32(0, last)];
    return password;
}

int LeadingNumber(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the next multiplication by ten can't overflow the long
        // long.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace vc
