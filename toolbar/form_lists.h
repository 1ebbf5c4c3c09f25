#pragma once
// The toolbar's lists of stored web forms (the forms of the page shown, every form of the
// database): reading them from the texts the core library gives, and their order by name
// without regard to case.
#include "toolbar/mf_toolbar.h"

#include <string>
#include <vector>

namespace formband {

// Pairs the n-th name with the n-th id. `names` holds the names separated by tabs, line feeds
// and carriage returns, `ids` the decimal ids separated by ","; runs of separators (also at the
// start) yield no token. A pair with an empty name, or an id that is not plain decimal digits
// within int32_t (no sign, no blanks), is left out; names without an id are dropped.
std::vector<FormEntry> ParseFormList(const std::string& names, const std::string& ids);

// Orders the entries by name, without regard to case (letters beyond ASCII included).
void SortFormList(std::vector<FormEntry>& entries);

// True when `a` comes before `b` by name without regard to case.
bool FormNameLess(const std::string& a, const std::string& b);

}  // namespace formband
