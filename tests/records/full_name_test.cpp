// A contact's full name split into first, middle and last name, and joined back.
#include "core/records/full_name.h"

#include <gtest/gtest.h>

namespace {

using vc::NameParts;

TEST(FullName, SplitsAtRunsOfBlanksAndJoinsTheNonEmptyParts) {
    struct Case {
        const char* text;
        NameParts parts;
        const char* joined;
    };
    const Case cases[] = {
        {"", {"", "", ""}, ""},
        {"   ", {"", "", ""}, ""},
        {"Ann", {"Ann", "", ""}, "Ann"},
        {"Ann Smith", {"Ann", "", "Smith"}, "Ann Smith"},
        {"Ann Marie Smith", {"Ann", "Marie", "Smith"}, "Ann Marie Smith"},
        {"  Ann   Marie    Smith  ", {"Ann", "Marie", "Smith"}, "Ann Marie Smith"},
        {" Ann\tSmith ", {"Ann", "", "Smith"}, "Ann Smith"},
        // Four words and more: nothing is lost, the words between go to the middle name.
        {"Jan  van der Berg", {"Jan", "van der", "Berg"}, "Jan van der Berg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const NameParts parts = vc::SplitFullName(c.text);
        EXPECT_EQ(parts.first, c.parts.first);
        EXPECT_EQ(parts.middle, c.parts.middle);
        EXPECT_EQ(parts.last, c.parts.last);
        EXPECT_EQ(vc::JoinFullName(parts), c.joined);
        EXPECT_EQ(vc::SplitFullName(vc::JoinFullName(parts)), parts);
    }
}

TEST(FullName, JoinSkipsEmptyPartsWithoutStrayBlanks) {
    EXPECT_EQ(vc::JoinFullName({"", "Marie", "Smith"}), "Marie Smith");
    EXPECT_EQ(vc::JoinFullName({"Ann", "", ""}), "Ann");
    EXPECT_EQ(vc::JoinFullName({"", "", "Smith"}), "Smith");
}

}  // namespace
