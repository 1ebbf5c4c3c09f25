// The form lists the toolbar and the native host show, as the core library's texts give them.
#include "session_client/form_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace formband {
namespace {

using ::testing::ElementsAre;

// --- Reading the core library's lists ----------------------------------------------------------

TEST(FormLists, NamesAndIdsArePairedInOrder) {
    using Entries = std::vector<std::pair<int, std::string>>;
    const struct {
        const char* names;
        const char* ids;
        Entries expected;
    } kCases[] = {
        {"\t\n\rA\t\n\rB", ",12,7", {{12, "A"}, {7, "B"}}},
        // An id list shorter than the names drops the names without ids.
        {"\t\n\rA\t\n\rB\t\n\rC", ",12", {{12, "A"}}},
        // Runs of separators, also at the start, yield no tokens; blanks stay in a name.
        {"\r\r\tMy bank\n\n\t\rMail", ",,3,,,4,", {{3, "My bank"}, {4, "Mail"}}},
        {"", ",1", {}},
        {"\t\n\rA", "", {}},
        // An id that is no number gives no entry (and no form 0).
        {"\t\n\rA\t\n\rB", ",x,5", {{5, "B"}}},
    };
    for (const auto& c : kCases) {
        Entries got;
        for (const FormEntry& e : ParseFormList(c.names, c.ids)) got.emplace_back(e.id, e.name);
        EXPECT_EQ(got, c.expected) << "names \"" << c.names << "\" ids \"" << c.ids << "\"";
    }
    // An id is plain decimal digits within int32_t, as the core library writes it; anything else
    // leaves its name out and never shifts the names after it.
    for (const char* bad : {" 5", "+5", "-1", "5 ", "0x9", "9a", "2147483648",
                            "99999999999999999999", "\xef\xbc\x95"}) {
        Entries got;
        for (const FormEntry& e : ParseFormList("\tA\tB", std::string(",") + bad + ",2147483647"))
            got.emplace_back(e.id, e.name);
        EXPECT_EQ(got, (Entries{{2147483647, "B"}})) << "id \"" << bad << "\"";
    }
}

TEST(FormLists, SortedByNameWithoutRegardToCase) {
    std::vector<FormEntry> forms{{1, "mail"},  {2, "Bank"},   {3, "apple"}, {4, "Zoo"},
                                 {5, "Émile"}, {6, "éclair"}, {7, "B"}};
    SortFormList(forms);
    std::vector<std::string> names;
    for (const auto& f : forms) names.push_back(f.name);
    EXPECT_THAT(names, ElementsAre("apple", "B", "Bank", "mail", "Zoo", "éclair", "Émile"));
    EXPECT_FALSE(FormNameLess("ABC", "abc"));
    EXPECT_FALSE(FormNameLess("abc", "ABC"));
}

}  // namespace
}  // namespace formband
