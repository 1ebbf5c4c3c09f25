#pragma once
// The mutable document of the page browser: what a page's markup says about its forms and their
// controls, parsed once with gumbo, plus the state a user or a filler changes (values, checked
// boxes, selected options). Forms, their listed controls and options are kept as elements; the
// rest of the markup gives the title, the base address and the page's readable text.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::html {

// Limits that keep one page's memory under 256 MB: gumbo's tree and this document take up to
// about 110 times the markup, and a long attribute value is copied several times over.
constexpr size_t kMaxMarkupBytes = 2u << 20;      // 2 MB of markup
constexpr size_t kMaxAttributeBytes = 64u << 10;  // 64 KB for one attribute value
// Empty when `markup` is within the limits, else the message saying why the page is not shown.
// An attribute value is any quoted or unquoted value after "=" inside a tag (a long quoted text
// in a script that looks like one counts as well).
std::string CheckMarkupSize(std::string_view markup);

enum class Kind { Form, Input, Select, Option, TextArea, Button, Fieldset, Object, Output };

struct Element {
    Kind kind = Kind::Input;
    std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case
    int form = -1;                    // the form owner (an element index), -1 for none
    int select = -1;                  // an option's list box, -1 for none
    bool disabledByAncestor = false;  // in a disabled field set, or a disabled option group
    bool inDatalist = false;
    std::string text;  // an option's text, a text area's default value
    std::string type;  // the reported type (see Document::Type)

    // What changes while the page is shown.
    std::string value;
    bool dirtyValue = false;
    bool checked = false;
    bool selected = false;

    std::vector<int> members;  // a form's listed elements, a list box's options, in page order
};

// One block of a page's readable content, as a browser lays it out: a heading, a list item, or
// a paragraph (which stands for every other block: a division, a table row, a form...).
struct TextBlock {
    enum class Role { Paragraph, Heading, ListItem };
    Role role = Role::Paragraph;
    int level = 0;     // a heading's level, 1 to 6
    std::string text;  // white space collapsed as a browser shows it; "\n" where a line breaks
};

// A form submission the document asks its browser to carry out.
struct Submission {
    std::string method;  // "GET" or "POST"
    std::string url;
    std::string body;
    std::string contentType;
};

class Document {
public:
    // Parses `markup` (UTF-8) shown at `url`. Never fails: invalid markup is repaired as a
    // browser would, and nesting depth or size does not exhaust the stack.
    static std::shared_ptr<Document> Parse(std::string_view markup, std::string url);

    const std::string& Url() const { return url_; }
    const std::string& Title() const { return title_; }
    // The address relative references are resolved against (the first <base href>, else Url).
    const std::string& BaseUrl() const { return baseUrl_; }

    // What the page says, in page order: the text of its headings, paragraphs, list items,
    // links and other blocks. Never what scripts, style sheets, templates, hidden elements or
    // form controls hold.
    const std::vector<TextBlock>& Content() const { return content_; }
    // The content as plain text, one block a line.
    std::string ReadableText() const;

    const std::vector<int>& Forms() const { return forms_; }
    int ElementCount() const { return static_cast<int>(elements_.size()); }
    const Element& At(int index) const { return elements_[index]; }

    // The attribute's value, or nullptr when the element lacks it.
    const std::string* Attribute(int index, std::string_view name) const;
    std::string AttributeOr(int index, std::string_view name, std::string fallback = "") const;
    std::string TagName(int index) const;  // upper case, as a browser reports it

    // The type a browser reports: an input's type in lower case, "text" when missing or
    // unknown; "select-one" or "select-multiple"; "textarea"; a button's type.
    const std::string& Type(int index) const { return elements_[index].type; }
    std::string Name(int index) const { return AttributeOr(index, "name"); }
    bool Disabled(int index) const;

    std::string Value(int index) const;
    // Sets the value; a list box selects its first option of that value (none when no option
    // has it).
    void SetValue(int index, std::string value);
    bool Checked(int index) const { return elements_[index].checked; }
    // Checking a radio button unchecks the others of its group.
    void SetChecked(int index, bool checked);
    int SelectedIndex(int index) const;  // -1 when no option is selected
    void SetSelectedIndex(int index, int option);

    // Builds the request that submits `form` (HTML's successful controls, encoded by the
    // form's enctype), with `submitter` (a button, or -1) as the button pressed. Empty when the
    // form's action cannot be resolved.
    std::optional<Submission> BuildSubmission(int form, int submitter) const;

    // Where submit() and clicks on submit buttons go; the browser showing the document sets
    // it and clears it when the document is replaced. Without one, submitting fails.
    using SubmitHandler = std::function<bool(const Submission&)>;
    void SetSubmitHandler(SubmitHandler handler) { submitHandler_ = std::move(handler); }
    // Submits `form` as if `submitter` (or -1) had been pressed. False when nothing was sent.
    bool Submit(int form, int submitter);

private:
    void Finish();
    std::string ComputeType(int index) const;
    bool IsRadioGroupMate(int a, int b) const;

    std::string url_;
    std::string baseUrl_;
    std::string title_;
    std::vector<TextBlock> content_;
    std::vector<Element> elements_;
    std::vector<int> forms_;
    SubmitHandler submitHandler_;

    friend class Builder;
};

}  // namespace platform::html
