#include "page_browser/webkit/webkit_dom.h"

#include "page_browser/page_objects.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::webkit {
namespace {

using nlohmann::json;

// An element of the page: the page's token, its handle there, and its tag (which never
// changes).
struct ElementRef {
    std::string token;
    int32_t handle = -1;
    std::string tag;
};

std::optional<ElementRef> RefFrom(const json& value, const std::string& token) {
    if (!value.is_object() || !value.contains("h") || !value["h"].is_number_integer())
        return std::nullopt;
    return ElementRef{token, value["h"].get<int32_t>(), value.value("tag", std::string())};
}

// What every script about one element starts with: the element, or the answer that it is gone.
constexpr std::string_view kFindElement =
    "const el = vc.el(t, h);\nif (!el) return { stale: true };\n";

// Sends what a user's typing or clicking sends after a change of value.
constexpr std::string_view kChanged =
    "el.dispatchEvent(new Event('input', { bubbles: true }));\n"
    "el.dispatchEvent(new Event('change', { bubbles: true }));\n";

ComPtr<IHTMLElement> MakeElement(ScriptChannel scripts, ElementRef ref);

// Asks the page about element `ref`: runs `op` (which sees the element as `el` and answers
// `{ v: ... }`) with `extra` arguments. The answer's v, or nothing when the element is gone or
// the page did not answer.
std::optional<json> Ask(const ScriptChannel& scripts, const ElementRef& ref, std::string_view op,
                        json extra = json::object()) {
    extra["t"] = ref.token;
    extra["h"] = ref.handle;
    std::string body(kFindElement);
    body += op;
    std::optional<json> answer = scripts->Call(body, extra);
    if (!answer || !answer->is_object() || answer->contains("stale") || !answer->contains("v"))
        return std::nullopt;
    return (*answer)["v"];
}

HRESULT AskText(const ScriptChannel& scripts, const ElementRef& ref, std::string_view op,
                std::string* out) {
    if (!out) return E_POINTER;
    out->clear();
    std::optional<json> v = Ask(scripts, ref, op);
    if (!v) return E_FAIL;
    if (v->is_string()) *out = v->get<std::string>();
    return S_OK;
}

HRESULT AskBool(const ScriptChannel& scripts, const ElementRef& ref, std::string_view op,
                bool* out) {
    if (!out) return E_POINTER;
    *out = false;
    std::optional<json> v = Ask(scripts, ref, op);
    if (!v) return E_FAIL;
    *out = v->is_boolean() && v->get<bool>();
    return S_OK;
}

HRESULT AskInt(const ScriptChannel& scripts, const ElementRef& ref, std::string_view op,
               int32_t* out) {
    if (!out) return E_POINTER;
    *out = 0;
    std::optional<json> v = Ask(scripts, ref, op);
    if (!v) return E_FAIL;
    if (v->is_number_integer()) *out = v->get<int32_t>();
    return S_OK;
}

HRESULT Do(const ScriptChannel& scripts, const ElementRef& ref, std::string_view op,
           json extra = json::object()) {
    return Ask(scripts, ref, op, std::move(extra)) ? S_OK : E_FAIL;
}

// An element the page answers with ({ h, tag } or null) as an object of ours.
HRESULT ElementAnswer(const ScriptChannel& scripts, const std::optional<json>& v,
                      const std::string& token, IUnknown** out) {
    if (!v) return E_FAIL;
    std::optional<ElementRef> ref = RefFrom(*v, token);
    if (!ref) return S_FALSE;
    *out = MakeElement(scripts, std::move(*ref)).Detach();
    return S_OK;
}

// An item of a list of elements by integer position, or by a text that equals an element's
// name or id.
HRESULT FindItem(const ScriptChannel& scripts, const std::vector<ElementRef>& members,
                 const Variant& name, const Variant& index, IUnknown** out) {
    return FindMember(
        members, name, index, out,
        [&](const ElementRef& member) { return MakeElement(scripts, member); },
        [&](const std::string& text, IUnknown** found) {
            if (members.empty()) return S_FALSE;
            json handles = json::array();
            for (const ElementRef& member : members) handles.push_back(member.handle);
            std::optional<json> answer = scripts->Call(
                "for (const h of JSON.parse(hs)) {\n"
                "  const el = vc.el(t, h);\n"
                "  if (el && (el.getAttribute('name') === n || el.id === n)) return { h };\n"
                "}\n"
                "return null;\n",
                {{"t", members.front().token}, {"hs", handles}, {"n", text}});
            if (!answer) return E_FAIL;
            if (!answer->is_object()) return S_FALSE;
            const int32_t handle = (*answer)["h"].get<int32_t>();
            for (const ElementRef& member : members)
                if (member.handle == handle) {
                    *found = MakeElement(scripts, member).Detach();
                    return S_OK;
                }
            return S_FALSE;
        });
}

class DocumentObject final : public PageObject<IHTMLDocument2> {
public:
    explicit DocumentObject(ScriptChannel scripts) : scripts_(std::move(scripts)) {}

    HRESULT get_forms(IHTMLElementCollection** forms) override {
        if (!forms) return E_POINTER;
        *forms = nullptr;
        std::optional<json> answer = scripts_->Call(
            "const items = [];\n"
            "for (const d of vc.documents()) for (const f of d.forms) items.push(vc.ref(f));\n"
            "return { t: vc.token, items };\n");
        if (!answer || !answer->is_object()) return E_FAIL;
        const std::string token = answer->value("t", std::string());
        std::vector<ElementRef> members;
        for (const json& item : (*answer)["items"])
            if (std::optional<ElementRef> ref = RefFrom(item, token)) members.push_back(*ref);
        *forms = new ElementCollectionObject<ElementRef>(
            std::move(members),
            [scripts = scripts_](const std::vector<ElementRef>& items, const Variant& name,
                                 const Variant& index, IUnknown** element) {
                return FindItem(scripts, items, name, index, element);
            });
        (*forms)->AddRef();
        return S_OK;
    }
    HRESULT get_title(std::string* title) override { return Text("return document.title;", title); }
    HRESULT get_URL(std::string* url) override { return Text("return location.href;", url); }

private:
    HRESULT Text(std::string_view body, std::string* out) {
        if (!out) return E_POINTER;
        out->clear();
        std::optional<json> answer = scripts_->Call(body);
        if (!answer) return E_FAIL;
        if (answer->is_string()) *out = answer->get<std::string>();
        return S_OK;
    }
    ScriptChannel scripts_;
};

// One element, offering the interfaces of its kind, as the headless engine's objects do.
class ElementObject final
    : public PageObject<IHTMLElement, IHTMLFormElement, IHTMLInputElement, IHTMLSelectElement> {
public:
    ElementObject(ScriptChannel scripts, ElementRef ref)
        : scripts_(std::move(scripts)), ref_(std::move(ref)) {}

    // IHTMLElement
    HRESULT get_tagName(std::string* tag) override { return CopyText(ref_.tag, tag); }
    HRESULT getAttribute(std::string name, std::string* value) override {
        if (!value) return E_POINTER;
        value->clear();
        std::optional<json> v =
            Ask(scripts_, ref_, "return { v: el.getAttribute(n) };", {{"n", std::move(name)}});
        if (!v) return E_FAIL;
        if (!v->is_string()) return S_FALSE;
        *value = v->get<std::string>();
        return S_OK;
    }
    HRESULT click() override { return Do(scripts_, ref_, "el.click();\nreturn { v: true };"); }

    // Shared by the form, input and list-box interfaces.
    HRESULT get_name(std::string* name) override {
        return AskText(scripts_, ref_, "return { v: el.getAttribute('name') || '' };", name);
    }
    HRESULT get_type(std::string* type) override {
        return AskText(scripts_, ref_, "return { v: String(el.type || '').toLowerCase() };", type);
    }
    HRESULT get_value(std::string* value) override {
        return AskText(scripts_, ref_, "return { v: String(el.value ?? '') };", value);
    }
    HRESULT put_value(std::string value) override {
        std::string op = ref_.tag == "SELECT"
                             ? "const i = Array.from(el.options).findIndex(o => o.value === v);\n"
                               "if (i >= 0 && el.selectedIndex !== i) {\n  el.selectedIndex = i;\n"
                             : "if (el.value !== v) {\n  el.value = v;\n";
        op += kChanged;
        op += "}\nreturn { v: true };";
        return Do(scripts_, ref_, op, {{"v", std::move(value)}});
    }
    HRESULT get_length(int32_t* length) override {
        return AskInt(scripts_, ref_, "return { v: (el.elements || el.options || []).length };",
                      length);
    }
    HRESULT get_disabled(bool* disabled) override {
        return AskBool(scripts_, ref_, "return { v: !!el.disabled };", disabled);
    }
    HRESULT get_form(IHTMLFormElement** form) override {
        if (!form) return E_POINTER;
        *form = nullptr;
        ComPtr<IUnknown> owner;
        const HRESULT hr =
            ElementAnswer(scripts_, Ask(scripts_, ref_, "return { v: vc.ref(el.form) };"),
                          ref_.token, owner.ReleaseAndGetAddressOf());
        if (hr != S_OK) return hr;
        return owner->QueryInterface(IID_IHTMLFormElement, reinterpret_cast<void**>(form));
    }

    // IHTMLFormElement
    HRESULT item(Variant name, Variant index, IUnknown** element) override {
        if (!element) return E_POINTER;
        *element = nullptr;
        const ItemQuery query = ReadItemQuery(name, index);
        switch (query.by) {
            case ItemQuery::By::Position:
                return ElementAnswer(
                    scripts_,
                    Ask(scripts_, ref_, "return { v: vc.ref(el.elements[i] || null) };",
                        {{"i", query.position}}),
                    ref_.token, element);
            case ItemQuery::By::Name:
                return ElementAnswer(
                    scripts_,
                    Ask(scripts_, ref_,
                        "const x = el.elements.namedItem(n);\n"
                        "return { v: vc.ref(x instanceof RadioNodeList ? x[0] : x) };",
                        {{"n", query.name}}),
                    ref_.token, element);
            case ItemQuery::By::Nothing:
                break;
        }
        return E_INVALIDARG;
    }
    HRESULT get_action(std::string* action) override {
        return AskText(scripts_, ref_, "return { v: el.getAttribute('action') || '' };", action);
    }
    HRESULT get_method(std::string* method) override {
        return AskText(scripts_, ref_, "return { v: el.method === 'post' ? 'post' : 'get' };",
                       method);
    }
    // Goes through the form's first submit button, as a user's click would, or asks the form to
    // submit itself; either way the page's own handlers run first.
    HRESULT submit() override {
        return Do(scripts_, ref_,
                  "const button = Array.from(el.elements).find(\n"
                  "  b => (b.type === 'submit' || b.type === 'image') && !b.disabled);\n"
                  "if (button) button.click();\n"
                  "else if (el.requestSubmit) el.requestSubmit();\n"
                  "else el.submit();\n"
                  "return { v: true };");
    }

    // IHTMLInputElement
    HRESULT get_checked(bool* checked) override {
        return AskBool(scripts_, ref_, "return { v: !!el.checked };", checked);
    }
    HRESULT put_checked(bool checked) override {
        std::string op = "if (el.checked !== c) {\n  el.checked = c;\n";
        op += kChanged;
        op += "}\nreturn { v: true };";
        return Do(scripts_, ref_, op, {{"c", checked}});
    }

    // IHTMLSelectElement
    HRESULT get_selectedIndex(int32_t* index) override {
        return AskInt(scripts_, ref_, "return { v: el.selectedIndex };", index);
    }
    HRESULT put_selectedIndex(int32_t index) override {
        std::string op = "if (el.selectedIndex !== i) {\n  el.selectedIndex = i;\n";
        op += kChanged;
        op += "}\nreturn { v: true };";
        return Do(scripts_, ref_, op, {{"i", index}});
    }

private:
    bool Offers(REFIID riid) const override {
        if (riid == IID_IHTMLFormElement) return ref_.tag == "FORM";
        if (riid == IID_IHTMLInputElement) return ref_.tag == "INPUT";
        if (riid == IID_IHTMLSelectElement) return ref_.tag == "SELECT";
        return true;
    }

    ScriptChannel scripts_;
    ElementRef ref_;
};

ComPtr<IHTMLElement> MakeElement(ScriptChannel scripts, ElementRef ref) {
    return ComPtr<IHTMLElement>(
        static_cast<IHTMLElement*>(new ElementObject(std::move(scripts), std::move(ref))));
}

}  // namespace

ComPtr<IHTMLDocument2> MakeDocumentObject(ScriptChannel scripts) {
    return ComPtr<IHTMLDocument2>(new DocumentObject(std::move(scripts)));
}

}  // namespace platform::webkit
