#pragma once
// The lists of stored web forms the toolbar and the native host show (the forms of the page
// shown, every form of the database): reading them from the texts the core library gives,
// their order by name without regard to case, and what the user is told about the origins a
// saved login may go to.
#include <cstdint>
#include <string>
#include <vector>

namespace formband {

// One stored web form: its record id and name.
struct FormEntry {
    int32_t id = -1;
    std::string name;
    bool asks = false;  // filling it into the page shown needs the user's yes first
};

// Pairs the n-th name with the n-th id. `names` holds the names separated by tabs, line feeds
// and carriage returns, `ids` the decimal ids separated by ","; runs of separators (also at the
// start) yield no token. A pair with an empty name, or an id that is not plain decimal digits
// within int32_t (no sign, no blanks), is left out; names without an id are dropped.
std::vector<FormEntry> ParseFormList(const std::string& names, const std::string& ids);

// Orders the entries by name, without regard to case (letters beyond ASCII included).
void SortFormList(std::vector<FormEntry>& entries);

// True when `a` comes before `b` by name without regard to case.
bool FormNameLess(const std::string& a, const std::string& b);

// An address as the user knows its origin: scheme, host and port as written, without a user
// name, path or query ("https://bank.example", "http://bank.example:8080"). A stored address
// typed without a scheme is an http one; an address without a host is shown whole.
std::string OriginText(const std::string& url, bool stored);

// What the user is told before a login saved at `stored` goes into `page`, another origin of
// its site: "This login was saved for https://bank.example. Fill it into
// http://bank.example:8080?"
std::string FillQuestionText(const std::string& stored, const std::string& page);
// Before a login saved at `stored` is sent from `page` to `action` (resolved against `page`),
// another origin.
std::string SendQuestionText(const std::string& stored, const std::string& page,
                             const std::string& action);
// Why a login saved at `stored` is not filled into `page` (a file, another site).
std::string NotFilledText(const std::string& stored, const std::string& page);

}  // namespace formband
