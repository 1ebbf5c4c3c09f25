// A radio group is filled from the stored 1-based position of its checked button. The position
// comes from the database file: one outside the group checks nothing and leaves the page's own
// choice, whatever the text says.
#include "tests/webforms/web_form_fixture.h"

#include <gtest/gtest.h>

namespace {

using webformtest::WebFormTest;

constexpr char kRadioPage[] = R"(<!DOCTYPE html><title>Radio</title>
<form action="/a">
  <input type="radio" name="r" value="a"><input type="radio" name="r" value="b" checked>
  <input type="radio" name="r" value="c">
</form>)";

using RadioPositionTest = WebFormTest;

TEST_F(RadioPositionTest, OnlyAPositionInsideTheGroupChecksAButton) {
    struct Case {
        const char* stored;
        int checked;  // the button checked after the fill
    };
    const Case cases[] = {
        {"3", 2},  {"1", 0}, {"-1", 1}, {"0", 1},          {"4", 1},
        {"-2", 1}, {"x", 1}, {"", 1},   {"2147483648", 1}, {"99999999999", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        ASSERT_TRUE(ShowMarkup(kRadioPage));
        Fill(AddWebForm("Radio", "http://example.org/", {{"r", c.stored, "radio"}}));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(CheckedOf("r", i), i == c.checked) << i;
    }
}

}  // namespace
