#pragma once
// core/tools/ is domain code: generator, wiping, mail, keyboard layouts. It uses platform/os.
//
// Random passwords: the character pool built from the classes a user ticks, the strength of a
// password drawn from it, and the drawing itself, from the operating system's cryptographic
// random source with every pool entry equally likely.
#include <cstddef>
#include <string>

namespace vc {

struct PasswordClasses {
    bool lowerCase = false;
    bool upperCase = false;
    bool numbers = false;
    bool special = false;
};

// The ticked classes in this order: "a"-"z", "A"-"Z", "0"-"9", then "!#$%&()+=?@".
std::string PasswordPool(const PasswordClasses& classes);

// floor(length x log2(poolSize)): the bits of a password of `length` characters drawn
// uniformly from a pool of `poolSize`. 0 for an empty pool or a length below 1.
int PasswordStrengthBits(int length, std::size_t poolSize);

// An estimate of the bits of a password someone typed or edited, for the strength meters: its
// characters times log2 of the classes it draws from (26 lower-case, 26 upper-case, 10 digits,
// 33 other ASCII signs, 100 for any other character), where a character that repeats the one
// before it or continues a run by one ("aaa", "abc", "321") counts for a quarter.
int EstimatedStrengthBits(const std::string& password);

// How the meters name a strength: "" for 0 bits, "Very weak" under 28, "Weak" under 40, "Fair"
// under 60, "Strong" under 80, else "Very strong".
const char* StrengthWord(int bits);

// `length` characters drawn independently and uniformly from `pool`; "" when the pool is
// empty or the length below 1.
std::string GeneratePassword(const std::string& pool, int length);

// The leading decimal digits of `text` as a number (0 when there are none); a number too large
// for an int gives the largest int.
int LeadingNumber(const std::string& text);

}  // namespace vc
