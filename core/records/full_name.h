#pragma once
// A contact's full name as one text and as its parts (fields 15 first, 16 middle, 14 last).
#include <string>

namespace vc {

struct NameParts {
    std::string first;
    std::string middle;
    std::string last;
    bool operator==(const NameParts&) const = default;
};

// Splits at blanks (runs of blanks count as one; leading and trailing blanks are ignored):
// one word is the first name, two are first and last, three first, middle and last. Four or
// more: the first word, the last word, and everything between as the middle name (single
// blanks), so no word is lost.
NameParts SplitFullName(const std::string& fullName);

// The parts that are not empty, joined by single blanks.
std::string JoinFullName(const NameParts& parts);

}  // namespace vc
