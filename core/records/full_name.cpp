/*
 * Splits a full name into parts at whitespace and joins parts back into one text.
 */
#include "core/records/full_name.h"

#include <sstream>
#include <vector>

namespace vc {

NameParts SplitFullName(const std::string& fullName) {
    std::vector<std::string> words;
    std::istringstream in(fullName);
    for (std::string word; in >> word;) words.push_back(word);
    NameParts parts;
    if (words.empty()) return parts;
    parts.first = words.front();
    if (words.size() == 1) return parts;
    parts.last = words.back();
    // Takes the words strictly between first and last: "Ann Mary Jo Lee" gives "Mary Jo", while
    // two words leave the middle name empty.
    for (size_t i = 1; i + 1 < words.size(); ++i)
        parts.middle += (parts.middle.empty() ? "" : " ") + words[i];
    return parts;
}

std::string JoinFullName(const NameParts& parts) {
    std::string joined;
    for (const std::string* part : {&parts.first, &parts.middle, &parts.last})
        if (!part->empty()) joined += (joined.empty() ? "" : " ") + *part;
    return joined;
}

}  // namespace vc
