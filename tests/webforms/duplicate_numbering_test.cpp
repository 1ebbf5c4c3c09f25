// How the elements of a page are told apart when they share a name: numbered per name and type
// across the whole page, so a captured page fills back element for element and a value never
// lands in an element of another type.
#include "tests/webforms/web_form_fixture.h"

#include <gmock/gmock.h>

#include <tuple>

namespace {

using platform::IHTMLInputElement;
using platform::IHTMLSelectElement;
using ::testing::UnorderedElementsAreArray;
using webformtest::WebFormTest;

// Five elements named "login" of four types in one form, two more in a second form.
constexpr char kSharedNamesPage[] = R"(<!DOCTYPE html><title>Shared names</title>
<form action="/first">
  <input name="login"><input type="password" name="login"><input type="email" name="login">
  <input name="login">
  <select name="login"><option value="x">x</option><option value="y">y</option></select>
</form>
<form action="/second">
  <input name="login"><input type="password" name="login">
</form>)";

using DuplicateNumberingTest = WebFormTest;

TEST_F(DuplicateNumberingTest, NamesAreNumberedPerNameAndTypeAcrossThePage) {
    struct Input {
        int nth;  // among the page's input elements named "login"
        const char* value;
        const char* storedName;
        const char* type;
    };
    const Input inputs[] = {
        {0, "text 0", "login", "text"},    {1, "password 0", "login", "password"},
        {2, "mail 0", "login", "email"},   {3, "text 1", "login[1]", "text"},
        {4, "text 2", "login[2]", "text"}, {5, "password 1", "login[1]", "password"},
    };
    ASSERT_TRUE(ShowMarkup(kSharedNamesPage));
    for (const Input& e : inputs) Element<IHTMLInputElement>("login", e.nth)->put_value(e.value);
    Element<IHTMLSelectElement>("login")->put_value("y");
    const int id = AddWebForm("Shared", "http://example.org/");
    Capture(id);

    using Stored = std::tuple<std::string, std::string, std::string>;  // name, type, value
    std::vector<Stored> expected{{"login", "select-one", "y"}};
    for (const Input& e : inputs) expected.emplace_back(e.storedName, e.type, e.value);
    std::vector<Stored> stored;
    for (const vc::WebFormField& f : Fields(id)) stored.emplace_back(f.name, f.type, f.value);
    EXPECT_THAT(stored, UnorderedElementsAreArray(expected));

    // A fresh copy of the page gets every value back into the element it came from.
    ASSERT_TRUE(ShowMarkup(kSharedNamesPage));
    Fill(id);
    for (const Input& e : inputs) EXPECT_EQ(ValueOf("login", e.nth), e.value) << e.nth;
    std::string selected;
    Element<IHTMLSelectElement>("login")->get_value(&selected);
    EXPECT_EQ(selected, "y");
}

}  // namespace
