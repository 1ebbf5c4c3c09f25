#include "page_browser/html_document.h"

#include "page_browser/url.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace platform::html {
namespace {

// Parse errors are of no use to a browser; recording a few keeps invalid pages cheap.
constexpr int kMaxRecordedErrors = 16;
// Deeper nesting than this is flattened before parsing (see LimitNesting).
constexpr size_t kMaxNesting = 1024;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsHtmlElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool Is(const GumboNode* node, GumboTag tag) {
    return node && IsHtmlElement(node) && node->v.element.tag == tag;
}

bool HasAttr(const GumboNode* node, const char* name) {
    return gumbo_get_attribute(&node->v.element.attributes, name) != nullptr;
}

// The text of every text node under `root`, in page order, walked without recursion.
std::string TextContent(const GumboNode* root) {
    std::string text;
    std::vector<const GumboNode*> stack{root};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            text += node->v.text.text;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = children.length; i-- > 0;)
                stack.push_back(static_cast<const GumboNode*>(children.data[i]));
        }
    }
    return text;
}

// Strips leading and trailing ASCII white space and collapses inner runs to one blank.
std::string CollapseWhitespace(std::string_view text) {
    std::string out;
    bool pendingBlank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            pendingBlank = !out.empty();
        } else {
            if (pendingBlank) out += ' ';
            pendingBlank = false;
            out += c;
        }
    }
    return out;
}

const char* const kInputTypes[] = {
    "hidden", "text",  "search",         "tel",    "url",   "email", "password", "date",  "month",
    "week",   "time",  "datetime-local", "number", "range", "color", "checkbox", "radio", "file",
    "submit", "image", "reset",          "button"};

bool IsTextLike(const std::string& type) {
    return type == "text" || type == "search" || type == "tel" || type == "url" ||
           type == "email" || type == "password";
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

// The HTML parser's work grows with the square of the nesting depth, so a page nesting tens of
// thousands of elements would take minutes. Like browsers, which cap the depth of the tree
// they build, this drops the start tags (and their end tags) of elements that would open deeper
// than kMaxNesting, except forms and controls; what they contain stays. It tracks nesting with a
// simple stack of open elements: void elements, elements whose end tag may be left out and raw-text
// contents do not count, so no page of ordinary depth is changed.
std::string LimitNesting(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    std::vector<std::string> open;
    std::unordered_map<std::string, int> openCount;
    std::unordered_map<std::string, int> dropped;
    size_t copied = 0;
    size_t i = 0;
    auto drop = [&](size_t from, size_t to) {
        out.append(markup.substr(copied, from - copied));
        copied = to;
    };
    while ((i = markup.find('<', i)) != std::string_view::npos) {
        if (markup.substr(i, 4) == "<!--") {
            const size_t end = markup.find("-->", i + 4);
            i = end == std::string_view::npos ? markup.size() : end + 3;
            continue;
        }
        const bool endTag = i + 1 < markup.size() && markup[i + 1] == '/';
        size_t nameStart = i + (endTag ? 2 : 1);
        size_t nameEnd = nameStart;
        while (nameEnd < markup.size() && IsNameChar(markup[nameEnd])) ++nameEnd;
        if (nameEnd == nameStart) {
            ++i;
            continue;
        }
        // The end of the tag, skipping quoted attribute values.
        size_t tagEnd = nameEnd;
        char quote = 0;
        for (; tagEnd < markup.size(); ++tagEnd) {
            const char c = markup[tagEnd];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (tagEnd >= markup.size()) break;
        const std::string name = Lower(std::string(markup.substr(nameStart, nameEnd - nameStart)));
        const size_t next = tagEnd + 1;

        if (endTag) {
            if (dropped[name] > 0) {
                --dropped[name];
                drop(i, next);
            } else if (openCount[name] > 0) {
                while (!open.empty()) {
                    const std::string top = std::move(open.back());
                    open.pop_back();
                    --openCount[top];
                    if (top == name) break;
                }
            }
            i = next;
            continue;
        }
        const bool selfClosing = markup[tagEnd - 1] == '/';
        if (OneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed",
                         "noframes", "noscript", "plaintext"})) {
            const size_t close = markup.find("</" + name, next);
            i = close == std::string_view::npos ? markup.size() : close;
            continue;
        }
        const bool uncounted =
            selfClosing ||
            OneOf(name,
                  {"area",  "base",  "br",     "col",      "embed",    "hr",    "img",    "input",
                   "link",  "meta",  "source", "track",    "wbr",      "param", "keygen", "p",
                   "li",    "dt",    "dd",     "option",   "optgroup", "tr",    "td",     "th",
                   "tbody", "thead", "tfoot",  "colgroup", "caption",  "rb",    "rt",     "rtc",
                   "rp",    "html",  "head",   "body"});
        if (!uncounted) {
            // Forms and the controls that cannot nest in themselves are always kept.
            const bool kept = OneOf(name, {"form", "select", "datalist", "button"});
            if (open.size() >= kMaxNesting && !kept) {
                ++dropped[name];
                drop(i, next);
            } else {
                open.push_back(name);
                ++openCount[name];
            }
        }
        i = next;
    }
    if (copied == 0) return std::string(markup);
    out.append(markup.substr(copied));
    return out;
}

bool IsBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Collects a page's readable content as a browser lays out its text: block elements start and
// end blocks, headings and list items give their blocks a role, white space collapses, <br>
// breaks a line and preformatted text keeps its line breaks. Walks without recursion.
class ContentBuilder {
public:
    std::vector<TextBlock> Build(const GumboNode* root) {
        struct Step {
            const GumboNode* node;
            bool leaving;
        };
        std::vector<Step> stack{{root, false}};
        while (!stack.empty()) {
            const Step step = stack.back();
            stack.pop_back();
            const GumboNode* node = step.node;
            if (step.leaving) {
                Leave(node->v.element.tag);
                continue;
            }
            const GumboVector* children = nullptr;
            if (node->type == GUMBO_NODE_DOCUMENT) {
                children = &node->v.document.children;
            } else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
                Append(node->v.text.text);
            } else if (node->type == GUMBO_NODE_ELEMENT && Enter(node)) {
                stack.push_back({node, true});
                children = &node->v.element.children;
            }
            // Comments, template contents and foreign (SVG, MathML) content show no text here.
            if (!children) continue;
            for (unsigned i = children->length; i-- > 0;)
                stack.push_back({static_cast<const GumboNode*>(children->data[i]), false});
        }
        EndBlock();
        return std::move(blocks_);
    }

private:
    static bool IsBlock(GumboTag tag) {
        switch (tag) {
            case GUMBO_TAG_ADDRESS:
            case GUMBO_TAG_ARTICLE:
            case GUMBO_TAG_ASIDE:
            case GUMBO_TAG_BLOCKQUOTE:
            case GUMBO_TAG_CAPTION:
            case GUMBO_TAG_CENTER:
            case GUMBO_TAG_DD:
            case GUMBO_TAG_DETAILS:
            case GUMBO_TAG_DIR:
            case GUMBO_TAG_DIV:
            case GUMBO_TAG_DL:
            case GUMBO_TAG_DT:
            case GUMBO_TAG_FIELDSET:
            case GUMBO_TAG_FIGCAPTION:
            case GUMBO_TAG_FIGURE:
            case GUMBO_TAG_FOOTER:
            case GUMBO_TAG_FORM:
            case GUMBO_TAG_H1:
            case GUMBO_TAG_H2:
            case GUMBO_TAG_H3:
            case GUMBO_TAG_H4:
            case GUMBO_TAG_H5:
            case GUMBO_TAG_H6:
            case GUMBO_TAG_HEADER:
            case GUMBO_TAG_HGROUP:
            case GUMBO_TAG_HR:
            case GUMBO_TAG_LEGEND:
            case GUMBO_TAG_LI:
            case GUMBO_TAG_MAIN:
            case GUMBO_TAG_MENU:
            case GUMBO_TAG_NAV:
            case GUMBO_TAG_OL:
            case GUMBO_TAG_P:
            case GUMBO_TAG_PRE:
            case GUMBO_TAG_SECTION:
            case GUMBO_TAG_SUMMARY:
            case GUMBO_TAG_TABLE:
            case GUMBO_TAG_TR:
            case GUMBO_TAG_UL:
                return true;
            default:
                return false;
        }
    }

    // Elements whose contents a reader never sees as text: metadata, scripts, style sheets,
    // raw text the page did not mean to show, and form controls (which have views of their
    // own).
    static bool IsUnread(GumboTag tag) {
        switch (tag) {
            case GUMBO_TAG_HEAD:
            case GUMBO_TAG_TITLE:
            case GUMBO_TAG_SCRIPT:
            case GUMBO_TAG_STYLE:
            case GUMBO_TAG_TEMPLATE:
            case GUMBO_TAG_NOSCRIPT:
            case GUMBO_TAG_NOEMBED:
            case GUMBO_TAG_NOFRAMES:
            case GUMBO_TAG_IFRAME:
            case GUMBO_TAG_TEXTAREA:
            case GUMBO_TAG_SELECT:
            case GUMBO_TAG_DATALIST:
            case GUMBO_TAG_BUTTON:
                return true;
            default:
                return false;
        }
    }

    static int HeadingLevel(GumboTag tag) {
        switch (tag) {
            case GUMBO_TAG_H1:
                return 1;
            case GUMBO_TAG_H2:
                return 2;
            case GUMBO_TAG_H3:
                return 3;
            case GUMBO_TAG_H4:
                return 4;
            case GUMBO_TAG_H5:
                return 5;
            case GUMBO_TAG_H6:
                return 6;
            default:
                return 0;
        }
    }

    // Returns whether the element's contents are to be read.
    bool Enter(const GumboNode* node) {
        if (!IsHtmlElement(node)) return false;
        const GumboTag tag = node->v.element.tag;
        if (IsUnread(tag) || HasAttr(node, "hidden")) {
            // A control stands between the words around it.
            Separate();
            return false;
        }
        if (tag == GUMBO_TAG_BR) LineBreak();
        if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH || tag == GUMBO_TAG_INPUT ||
            tag == GUMBO_TAG_IMG)
            Separate();
        if (IsBlock(tag)) EndBlock();
        if (tag == GUMBO_TAG_PRE) ++preformatted_;
        if (const int level = HeadingLevel(tag))
            roles_.push_back({TextBlock::Role::Heading, level});
        else if (tag == GUMBO_TAG_LI)
            roles_.push_back({TextBlock::Role::ListItem, 0});
        return true;
    }

    void Leave(GumboTag tag) {
        if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) Separate();
        if (IsBlock(tag)) EndBlock();
        if (tag == GUMBO_TAG_PRE) --preformatted_;
        if (HeadingLevel(tag) || tag == GUMBO_TAG_LI) roles_.pop_back();
    }

    void Append(const char* text) {
        for (const char* c = text; *c; ++c) {
            if (preformatted_ > 0) {
                if (*c == '\n')
                    LineBreak();
                else if (*c != '\r')
                    Put(*c);
            } else if (IsBlankChar(*c)) {
                Separate();
            } else {
                if (blank_) Put(' ');
                Put(*c);
            }
        }
    }

    // Collapsible white space between two words: one blank, unless a line starts there.
    void Separate() { blank_ = !current_.text.empty() && current_.text.back() != '\n'; }

    void LineBreak() {
        Put('\n');
        blank_ = false;
    }

    void Put(char c) {
        if (current_.text.empty()) {
            const auto [role, level] =
                roles_.empty() ? std::pair{TextBlock::Role::Paragraph, 0} : roles_.back();
            current_.role = role;
            current_.level = level;
        }
        current_.text += c;
        blank_ = false;
    }

    // Ends the block being read; line breaks at its start or end show nothing.
    void EndBlock() {
        std::string& text = current_.text;
        const size_t first = text.find_first_not_of('\n');
        const size_t last = text.find_last_not_of('\n');
        if (first != std::string::npos) {
            text = text.substr(first, last - first + 1);
            blocks_.push_back(std::move(current_));
        }
        current_ = TextBlock{};
        blank_ = false;
    }

    std::vector<TextBlock> blocks_;
    TextBlock current_;
    bool blank_ = false;
    int preformatted_ = 0;
    std::vector<std::pair<TextBlock::Role, int>> roles_;  // open headings and list items
};

}  // namespace

// Turns gumbo's tree into a Document in one pass over the tree, then resolves form owners.
class Builder {
public:
    explicit Builder(Document& doc) : doc_(doc) {}

    void Walk(const GumboNode* root) {
        struct Frame {
            const GumboNode* node;
            int form;
            bool disabled;
            bool inDatalist;
        };
        std::vector<Frame> stack{{root, -1, false, false}};
        while (!stack.empty()) {
            const Frame frame = stack.back();
            stack.pop_back();
            const GumboNode* node = frame.node;
            if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
                node->type != GUMBO_NODE_TEMPLATE)
                continue;

            int childForm = frame.form;
            bool childDatalist = frame.inDatalist;
            if (IsHtmlElement(node)) {
                const int index = Visit(node, frame.form, frame.disabled, frame.inDatalist);
                if (index >= 0 && doc_.elements_[index].kind == Kind::Form) childForm = index;
                if (node->v.element.tag == GUMBO_TAG_DATALIST) childDatalist = true;
            }
            const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT
                                              ? node->v.document.children
                                              : node->v.element.children;
            const GumboNode* firstLegend = nullptr;
            const bool disabledFieldset = Is(node, GUMBO_TAG_FIELDSET) && HasAttr(node, "disabled");
            if (disabledFieldset) {
                for (unsigned i = 0; i < children.length && !firstLegend; ++i) {
                    const auto* child = static_cast<const GumboNode*>(children.data[i]);
                    if (Is(child, GUMBO_TAG_LEGEND)) firstLegend = child;
                }
            }
            for (unsigned i = children.length; i-- > 0;) {
                const auto* child = static_cast<const GumboNode*>(children.data[i]);
                const bool disabled = frame.disabled || (disabledFieldset && child != firstLegend);
                stack.push_back({child, childForm, disabled, childDatalist});
            }
        }
    }

    void ResolveFormAttributes() {
        for (auto& [index, id] : formAttributes_) {
            auto found = ids_.find(id);
            doc_.elements_[index].form = found == ids_.end() ? -1 : found->second;
        }
    }

private:
    // Records one element; returns its index in the document, or -1 when it is not kept.
    int Visit(const GumboNode* node, int form, bool disabled, bool inDatalist) {
        const GumboTag tag = node->v.element.tag;
        const int index = static_cast<int>(doc_.elements_.size());
        const bool isForm = tag == GUMBO_TAG_FORM;
        if (const GumboAttribute* id = gumbo_get_attribute(&node->v.element.attributes, "id"))
            ids_.try_emplace(id->value, isForm ? index : -1);

        if (tag == GUMBO_TAG_TITLE && !titleSeen_) {
            titleSeen_ = true;
            doc_.title_ = CollapseWhitespace(TextContent(node));
            return -1;
        }
        if (tag == GUMBO_TAG_BASE && !baseSeen_) {
            if (const GumboAttribute* href =
                    gumbo_get_attribute(&node->v.element.attributes, "href")) {
                baseSeen_ = true;
                const std::string resolved = ResolveUrl(doc_.url_, href->value);
                if (!resolved.empty()) doc_.baseUrl_ = resolved;
            }
            return -1;
        }

        Element element;
        switch (tag) {
            case GUMBO_TAG_FORM:
                element.kind = Kind::Form;
                break;
            case GUMBO_TAG_INPUT:
                element.kind = Kind::Input;
                break;
            case GUMBO_TAG_SELECT:
                element.kind = Kind::Select;
                break;
            case GUMBO_TAG_OPTION:
                element.kind = Kind::Option;
                break;
            case GUMBO_TAG_TEXTAREA:
                element.kind = Kind::TextArea;
                break;
            case GUMBO_TAG_BUTTON:
                element.kind = Kind::Button;
                break;
            case GUMBO_TAG_FIELDSET:
                element.kind = Kind::Fieldset;
                break;
            case GUMBO_TAG_OBJECT:
                element.kind = Kind::Object;
                break;
            case GUMBO_TAG_OUTPUT:
                element.kind = Kind::Output;
                break;
            default:
                return -1;
        }
        const GumboVector& attrs = node->v.element.attributes;
        for (unsigned i = 0; i < attrs.length; ++i) {
            const auto* attr = static_cast<const GumboAttribute*>(attrs.data[i]);
            element.attributes.emplace_back(Lower(attr->name), attr->value);
        }
        element.disabledByAncestor = disabled;
        element.inDatalist = inDatalist;

        if (element.kind == Kind::Option) {
            const GumboNode* parent = node->parent;
            if (Is(parent, GUMBO_TAG_OPTGROUP)) {
                element.disabledByAncestor = HasAttr(parent, "disabled");
                parent = parent->parent;
            } else {
                element.disabledByAncestor = false;
            }
            if (Is(parent, GUMBO_TAG_SELECT)) {
                auto select = selects_.find(parent);
                if (select != selects_.end()) element.select = select->second;
            }
            element.text = CollapseWhitespace(TextContent(node));
            element.selected = HasAttr(node, "selected");
            if (element.select >= 0) doc_.elements_[element.select].members.push_back(index);
        } else if (element.kind == Kind::TextArea) {
            element.text = TextContent(node);
        } else if (element.kind == Kind::Input) {
            element.checked = HasAttr(node, "checked");
        }

        if (element.kind != Kind::Form && element.kind != Kind::Option) {
            if (const GumboAttribute* owner = gumbo_get_attribute(&attrs, "form"))
                formAttributes_.emplace_back(index, owner->value);
            else
                element.form = form;
        }
        if (element.kind == Kind::Form) {
            element.form = -1;
            doc_.forms_.push_back(index);
        }
        if (element.kind == Kind::Select) selects_.emplace(node, index);
        doc_.elements_.push_back(std::move(element));
        return index;
    }

    Document& doc_;
    bool titleSeen_ = false;
    bool baseSeen_ = false;
    std::unordered_map<std::string, int> ids_;  // the first element of each id: form index or -1
    std::unordered_map<const GumboNode*, int> selects_;
    std::vector<std::pair<int, std::string>> formAttributes_;
};

std::shared_ptr<Document> Document::Parse(std::string_view markup, std::string url) {
    auto doc = std::make_shared<Document>();
    doc->url_ = std::move(url);
    doc->baseUrl_ = doc->url_;

    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = kMaxRecordedErrors;
    const std::string limited = LimitNesting(markup);
    GumboOutput* output = gumbo_parse_with_options(&options, limited.data(), limited.size());
    Builder builder(*doc);
    builder.Walk(output->document);
    builder.ResolveFormAttributes();
    doc->content_ = ContentBuilder().Build(output->document);
    gumbo_destroy_output(&options, output);
    doc->Finish();
    return doc;
}

// Lists each form's controls and settles the initial checked and selected states as a browser
// does: the last checked radio button of a group wins; a single-choice list box without a
// selected option selects its first enabled one, and with several keeps the last.
void Document::Finish() {
    for (int i = 0; i < ElementCount(); ++i) elements_[i].type = ComputeType(i);
    for (int i = 0; i < ElementCount(); ++i) {
        Element& element = elements_[i];
        const bool listed = element.kind != Kind::Form && element.kind != Kind::Option &&
                            !(element.kind == Kind::Input && Type(i) == "image");
        if (listed && element.form >= 0) elements_[element.form].members.push_back(i);
        // Checked in page order, so a later checked button of a group unchecks the earlier.
        if (element.kind == Kind::Input && Attribute(i, "checked") && Type(i) == "radio")
            SetChecked(i, true);
    }
    for (int i = 0; i < ElementCount(); ++i) {
        const Element& element = elements_[i];
        if (element.kind != Kind::Select || Attribute(i, "multiple")) continue;
        int last = -1;
        for (int option : element.members)
            if (elements_[option].selected) last = option;
        if (last < 0) {
            for (int option : element.members) {
                if (!Disabled(option)) {
                    last = option;
                    break;
                }
            }
        }
        for (int option : element.members) elements_[option].selected = option == last;
    }
}

std::string Document::ReadableText() const {
    std::string text;
    for (const TextBlock& block : content_) {
        if (!text.empty()) text += '\n';
        text += block.text;
    }
    return text;
}

const std::string* Document::Attribute(int index, std::string_view name) const {
    for (const auto& [key, value] : elements_[index].attributes)
        if (key == name) return &value;
    return nullptr;
}

std::string Document::AttributeOr(int index, std::string_view name, std::string fallback) const {
    const std::string* value = Attribute(index, name);
    return value ? *value : fallback;
}

std::string Document::TagName(int index) const {
    switch (elements_[index].kind) {
        case Kind::Form:
            return "FORM";
        case Kind::Input:
            return "INPUT";
        case Kind::Select:
            return "SELECT";
        case Kind::Option:
            return "OPTION";
        case Kind::TextArea:
            return "TEXTAREA";
        case Kind::Button:
            return "BUTTON";
        case Kind::Fieldset:
            return "FIELDSET";
        case Kind::Object:
            return "OBJECT";
        case Kind::Output:
            return "OUTPUT";
    }
    return {};
}

std::string Document::ComputeType(int index) const {
    switch (elements_[index].kind) {
        case Kind::Input: {
            const std::string type = Lower(AttributeOr(index, "type"));
            for (const char* known : kInputTypes)
                if (type == known) return type;
            return "text";
        }
        case Kind::Select:
            return Attribute(index, "multiple") ? "select-multiple" : "select-one";
        case Kind::TextArea:
            return "textarea";
        case Kind::Button: {
            const std::string type = Lower(AttributeOr(index, "type"));
            return type == "reset" || type == "button" ? type : "submit";
        }
        case Kind::Fieldset:
            return "fieldset";
        case Kind::Output:
            return "output";
        default:
            return {};
    }
}

bool Document::Disabled(int index) const {
    const Element& element = elements_[index];
    if (element.kind == Kind::Option && element.select >= 0 && Disabled(element.select))
        return true;
    return element.disabledByAncestor || Attribute(index, "disabled") != nullptr;
}

std::string Document::Value(int index) const {
    const Element& element = elements_[index];
    switch (element.kind) {
        case Kind::Input: {
            if (element.dirtyValue) return element.value;
            const std::string type = Type(index);
            if (type == "checkbox" || type == "radio") return AttributeOr(index, "value", "on");
            std::string value = AttributeOr(index, "value");
            if (IsTextLike(type))
                std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
            return value;
        }
        case Kind::TextArea:
            return element.dirtyValue ? element.value : element.text;
        case Kind::Option: {
            const std::string* value = Attribute(index, "value");
            return value ? *value : element.text;
        }
        case Kind::Select: {
            const int selected = SelectedIndex(index);
            return selected < 0 ? std::string() : Value(element.members[selected]);
        }
        case Kind::Button:
        case Kind::Output:
            return AttributeOr(index, "value");
        default:
            return {};
    }
}

void Document::SetValue(int index, std::string value) {
    Element& element = elements_[index];
    if (element.kind == Kind::Select) {
        bool found = false;
        for (int option : element.members) {
            const bool match = !found && Value(option) == value;
            elements_[option].selected = match;
            found = found || match;
        }
        return;
    }
    if (element.kind == Kind::Input && IsTextLike(Type(index)))
        std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    element.value = std::move(value);
    element.dirtyValue = true;
}

bool Document::IsRadioGroupMate(int a, int b) const {
    if (elements_[a].form != elements_[b].form || Type(b) != "radio") return false;
    const std::string* nameA = Attribute(a, "name");
    const std::string* nameB = Attribute(b, "name");
    return nameA && nameB && !nameA->empty() && *nameA == *nameB;
}

void Document::SetChecked(int index, bool checked) {
    elements_[index].checked = checked;
    if (!checked || Type(index) != "radio") return;
    for (int i = 0; i < ElementCount(); ++i)
        if (i != index && elements_[i].checked && IsRadioGroupMate(index, i))
            elements_[i].checked = false;
}

int Document::SelectedIndex(int index) const {
    const std::vector<int>& options = elements_[index].members;
    for (size_t i = 0; i < options.size(); ++i)
        if (elements_[options[i]].selected) return static_cast<int>(i);
    return -1;
}

void Document::SetSelectedIndex(int index, int option) {
    const std::vector<int>& options = elements_[index].members;
    for (size_t i = 0; i < options.size(); ++i)
        elements_[options[i]].selected = static_cast<int>(i) == option;
}

bool Document::Submit(int form, int submitter) {
    if (!submitHandler_) return false;
    const std::optional<Submission> submission = BuildSubmission(form, submitter);
    return submission && submitHandler_(*submission);
}

namespace {

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The length of the longest attribute value in `markup`, stopping early once one exceeds
// `limit`. Comments are skipped; everything between "<letter" and the ">" that ends it is a
// tag.
size_t LongestAttributeValue(std::string_view markup, size_t limit) {
    size_t longest = 0;
    size_t at = 0;
    while (longest <= limit && (at = markup.find('<', at)) != std::string_view::npos) {
        if (markup.substr(at, 4) == "<!--") {
            const size_t close = markup.find("-->", at + 4);
            if (close == std::string_view::npos) break;
            at = close + 3;
            continue;
        }
        ++at;
        if (at >= markup.size() || !IsAsciiAlpha(markup[at])) continue;
        while (at < markup.size() && markup[at] != '>' && longest <= limit) {
            if (markup[at] != '=') {
                ++at;
                continue;
            }
            ++at;
            while (at < markup.size() && IsHtmlSpace(markup[at])) ++at;
            size_t start = at, end;
            if (at < markup.size() && (markup[at] == '"' || markup[at] == '\'')) {
                start = at + 1;
                end = markup.find(markup[at], start);
                if (end == std::string_view::npos) end = markup.size();
                at = end + 1;
            } else {
                end = at;
                while (end < markup.size() && !IsHtmlSpace(markup[end]) && markup[end] != '>')
                    ++end;
                at = end;
            }
            longest = std::max(longest, end - start);
        }
    }
    return longest;
}

}  // namespace

std::string CheckMarkupSize(std::string_view markup) {
    if (markup.size() > kMaxMarkupBytes)
        return "The page is too large to show: it has " + std::to_string(markup.size()) +
               " bytes, and pages of up to " + std::to_string(kMaxMarkupBytes >> 20) +
               " MB are shown.";
    if (LongestAttributeValue(markup, kMaxAttributeBytes) > kMaxAttributeBytes)
        return "The page is not shown: one of its attribute values is longer than " +
               std::to_string(kMaxAttributeBytes >> 10) + " KB.";
    return {};
}

}  // namespace platform::html
