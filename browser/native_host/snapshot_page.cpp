/*
 * Rebuilds a page described in JSON as a small HTML document, lets code written for IWebBrowser2
 * work on it, and reports what that code changed. FromJson checks the snapshot, writes markup that
 * carries the position of each form and control, parses it and records the state of the elements.
 * Browser hands out an object over the same document, so edits made through it show up here.
 * Changes compares the document with the recorded state and answers in snapshot positions, while a
 * submit is caught by a handler that only notes the form.
 */
#include "browser/native_host/snapshot_page.h"

#include "page_browser/dom_objects.h"
#include "page_browser/html_escape.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <utility>

namespace nativehost {
namespace {

using nlohmann::json;
using platform::ComPtr;
using platform::HRESULT;

// The address forms submit to in the snapshot's markup: the form's position follows it.
constexpr char kFormAddress[] = "https://snapshot.invalid/form/";
// The attribute that carries a control's position in its form.
constexpr char kPositionAttribute[] = "data-vc-position";

// A missing field and one of another type both read as empty, so a snapshot may leave out text
// fields without being refused.
std::string Text(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts; the text "true" or the number 1 reads as false.
bool Flag(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Shows the parsed snapshot as a browser whose address and title come from the document. It shares
// ownership of the document, which therefore lives as long as the last such object.
class SnapshotBrowser final : public platform::RefCountedObject<platform::IWebBrowser2> {
public:
    explicit SnapshotBrowser(std::shared_ptr<platform::html::Document> document)
        : document_(std::move(document)) {}

    HRESULT QueryInterface(platform::REFIID riid, void** out) override {
        if (!out) return platform::E_POINTER;
        *out = nullptr;
        // Other interfaces are refused with `out` already null; a granted one carries a reference
        // the caller must release.
        if (riid != platform::IID_IUnknown && riid != platform::IID_IWebBrowser2)
            return platform::E_NOINTERFACE;
        AddRef();
        *out = static_cast<platform::IWebBrowser2*>(this);
        return platform::S_OK;
    }
    // Detach gives the reference to the caller, who must release it.
    HRESULT get_Document(platform::IUnknown** document) override {
        if (!document) return platform::E_POINTER;
        *document = platform::MakeDocumentObject(document_).Detach();
        return platform::S_OK;
    }
    HRESULT get_LocationURL(std::string* url) override {
        if (!url) return platform::E_POINTER;
        *url = document_->Url();
        return platform::S_OK;
    }
    // A page without a title is named by its address.
    HRESULT get_LocationName(std::string* name) override {
        if (!name) return platform::E_POINTER;
        *name = document_->Title().empty() ? document_->Url() : document_->Title();
        return platform::S_OK;
    }
    // The snapshot is no browser of its own: it neither loads nor shows anything.
    HRESULT Navigate(std::string, platform::Variant, platform::Variant, platform::Variant,
                     platform::Variant) override {
        return platform::E_NOTIMPL;
    }
    HRESULT Stop() override { return platform::S_OK; }
    HRESULT ShowBrowserBar(platform::Variant, platform::Variant, platform::Variant) override {
        return platform::E_NOTIMPL;
    }
    HRESULT Quit() override { return platform::S_OK; }

private:
    std::shared_ptr<platform::html::Document> document_;
};

}  // namespace

// On failure returns null with the reason in `error`, which must not be null; on success `error`
// is left untouched.
std::unique_ptr<SnapshotPage> SnapshotPage::FromJson(const json& snapshot, std::string* error) {
    auto fail = [&](const char* why) {
        *error = why;
        return nullptr;
    };
    if (!snapshot.is_object()) return fail("the page is not an object");
    const auto forms = snapshot.find("forms");
    if (forms == snapshot.end() || !forms->is_array()) return fail("the page has no forms list");
    if (forms->size() > kMaxForms) return fail("the page has too many forms");

    // Text from the snapshot enters the markup only through EscapeText: put in raw, a value could
    // close its attribute or add elements and upset the positions.
    std::string markup = "<!DOCTYPE html><html><head><title>" +
                         platform::html::EscapeText(Text(snapshot, "title")) +
                         "</title></head><body>";
    size_t controlCount = 0;
    for (size_t f = 0; f < forms->size(); ++f) {
        const json& form = (*forms)[f];
        if (!form.is_object()) return fail("a form is not an object");
        const auto controls = form.find("controls");
        if (controls == form.end() || !controls->is_array())
            return fail("a form has no controls list");
        // A running total over the forms, checked before this form's controls are written: the
        // limit is for the page, not for one form.
        controlCount += controls->size();
        if (controlCount > kMaxControls) return fail("the page has too many controls");
        // The form's index ends its action, so the third form submits to an address ending in 2,
        // which the submit handler below reads back.
        markup += "<form method=\"post\" action=\"" + std::string(kFormAddress) +
                  std::to_string(f) + "\">";
        for (size_t c = 0; c < controls->size(); ++c) {
            const json& control = (*controls)[c];
            if (!control.is_object()) return fail("a control is not an object");
            const std::string tag = Text(control, "tag");
            // The position counts the controls of this form from 0, whatever their tag, and starts
            // again in the next form.
            const std::string position = std::string(" ") + kPositionAttribute + "=\"" +
                                         std::to_string(c) + "\" name=\"" +
                                         platform::html::EscapeText(Text(control, "name")) + "\"";
            // The tag is compared exactly: "INPUT" in capitals would fall through to the last
            // branch and take no part.
            if (tag == "input") {
                markup += "<input" + position + " type=\"" +
                          platform::html::EscapeText(Text(control, "type")) + "\" value=\"" +
                          platform::html::EscapeText(Text(control, "value")) + "\" id=\"" +
                          platform::html::EscapeText(Text(control, "id")) + "\" autocomplete=\"" +
                          platform::html::EscapeText(Text(control, "autocomplete")) + "\"" +
                          (Flag(control, "checked") ? " checked" : "") +
                          (Flag(control, "disabled") ? " disabled" : "") + ">";
            } else if (tag == "select") {
                const auto options = control.find("options");
                // Unlike the control limit, this one holds for each list box separately.
                if (options == control.end() || !options->is_array() ||
                    options->size() > kMaxOptions)
                    return fail("a list box has no options list or too many options");
                markup +=
                    "<select" + position + (Flag(control, "multiple") ? " multiple" : "") + ">";
                for (const json& option : *options) {
                    if (!option.is_object()) return fail("an option is not an object");
                    // An option carries its value but no label, so options can be told apart by
                    // value only.
                    markup += "<option value=\"" +
                              platform::html::EscapeText(Text(option, "value")) + "\"" +
                              (Flag(option, "selected") ? " selected" : "") + "></option>";
                }
                markup += "</select>";
            } else {
                // Takes no part, but keeps the positions of the controls after it.
                markup += "<textarea" + position + "></textarea>";
            }
        }
        markup += "</form>";
    }
    markup += "</body></html>";
    if (const std::string tooBig = platform::html::CheckMarkupSize(markup); !tooBig.empty())
        return fail("the page is too large");

    std::unique_ptr<SnapshotPage> page(new SnapshotPage);
    page->document_ = platform::html::Document::Parse(markup, Text(snapshot, "url"));
    // Both lists are indexed by element, as the document is. Changes relies on this, so the
    // elements must keep their number and order after parsing.
    for (int i = 0; i < page->document_->ElementCount(); ++i) {
        page->original_.push_back(page->document_->At(i));
        page->valuesBefore_.push_back(page->document_->Value(i));
    }
    // The raw pointer survives moves of the unique_ptr, but the page must still exist whenever its
    // document is submitted, also through an object from Browser.
    SnapshotPage* self = page.get();
    page->document_->SetSubmitHandler([self](const platform::html::Submission& submission) {
        const std::string prefix = kFormAddress;
        // A submit to another address is not recorded, and false tells the document that it was
        // not handled here.
        if (submission.url.compare(0, prefix.size(), prefix) != 0) return false;
        // The text after the prefix is the form's index: "2" gives 2. A later submit overwrites an
        // earlier one.
        self->submitted_ = std::atoi(submission.url.c_str() + prefix.size());
        return true;
    });
    return page;
}

platform::ComPtr<platform::IWebBrowser2> SnapshotPage::Browser() const {
    return ComPtr<platform::IWebBrowser2>(new SnapshotBrowser(document_));
}

// Lists the controls that differ from the state at parsing, form by form. The recorded state is
// not updated, so a second call reports the same changes again.
std::vector<ControlChange> SnapshotPage::Changes() const {
    using platform::html::Kind;
    std::vector<ControlChange> changes;
    const auto& forms = document_->Forms();
    for (size_t f = 0; f < forms.size(); ++f) {
        for (int index : document_->At(forms[f]).members) {
            const std::string* position = document_->Attribute(index, kPositionAttribute);
            // An element without the attribute has no place in the snapshot and cannot be
            // reported.
            if (!position) continue;
            ControlChange change;
            change.form = static_cast<int>(f);
            change.control = std::atoi(position->c_str());
            const auto& now = document_->At(index);
            const auto& before = original_[index];
            // Options are compared one by one, because in a multiple list a second choice can come
            // or go while the selected index stays the same.
            if (now.kind == Kind::Select) {
                const int selected = document_->SelectedIndex(index);
                bool differs = false;
                for (int option : now.members)
                    differs |= document_->At(option).selected != original_[option].selected;
                if (!differs) continue;
                // A list left with nothing selected is reported with an empty value.
                change.value = selected < 0 ? std::string() : document_->Value(index);
            } else if (now.kind == Kind::Input) {
                const std::string& type = document_->Type(index);
                if (type == "checkbox" || type == "radio") {
                    // For these types the state is compared and not the value. When one radio
                    // button goes off and another on, both are reported, the first with false.
                    if (now.checked == before.checked) continue;
                    change.checked = now.checked;
                } else {
                    const std::string value = document_->Value(index);
                    // Compared with the value at parsing, so a field changed and then set back to
                    // its old text is not reported.
                    if (value == valuesBefore_[index]) continue;
                    change.value = value;
                }
            } else {
                // The textarea placeholders end here: they hold a position but are never reported.
                continue;
            }
            changes.push_back(std::move(change));
        }
    }
    return changes;
}

}  // namespace nativehost
