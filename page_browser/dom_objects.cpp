#include "page_browser/dom_objects.h"

#include <utility>
#include <vector>

namespace platform {
namespace {

using html::Document;
using html::Kind;

// Looks up an item of `members` (element indexes) as collections do: by integer position, or
// by a text that equals an element's name or id.
HRESULT FindItem(const std::shared_ptr<Document>& doc, const std::vector<int>& members,
                 const Variant& name, const Variant& index, IUnknown** out) {
    return FindMember(
        members, name, index, out, [&](int member) { return MakeElementObject(doc, member); },
        [&](const std::string& text, IUnknown** found) {
            for (int member : members) {
                if (doc->AttributeOr(member, "name") == text ||
                    doc->AttributeOr(member, "id") == text) {
                    *found = MakeElementObject(doc, member).Detach();
                    return S_OK;
                }
            }
            return S_FALSE;
        });
}

class DocumentObject final : public PageObject<IHTMLDocument2> {
public:
    explicit DocumentObject(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}

    HRESULT get_forms(IHTMLElementCollection** forms) override {
        if (!forms) return E_POINTER;
        auto* collection = new ElementCollectionObject<int>(
            doc_->Forms(), [doc = doc_](const std::vector<int>& members, const Variant& name,
                                        const Variant& index, IUnknown** element) {
                return FindItem(doc, members, name, index, element);
            });
        collection->AddRef();
        *forms = collection;
        return S_OK;
    }
    HRESULT get_title(std::string* title) override { return CopyText(doc_->Title(), title); }
    HRESULT get_URL(std::string* url) override { return CopyText(doc_->Url(), url); }

private:
    std::shared_ptr<Document> doc_;
};

// One element, offering the interfaces of its kind. The form, input and list-box interfaces
// share their members' names, and mean the same by them.
class ElementObject final
    : public PageObject<IHTMLElement, IHTMLFormElement, IHTMLInputElement, IHTMLSelectElement> {
public:
    ElementObject(std::shared_ptr<Document> doc, int index) : doc_(std::move(doc)), index_(index) {}

    // IHTMLElement
    HRESULT get_tagName(std::string* tag) override { return CopyText(doc_->TagName(index_), tag); }
    HRESULT getAttribute(std::string name, std::string* value) override {
        if (!value) return E_POINTER;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string* found = doc_->Attribute(index_, name);
        *value = found ? *found : std::string();
        return found ? S_OK : S_FALSE;
    }
    HRESULT click() override {
        if (doc_->Disabled(index_)) return S_OK;
        const html::Element& element = doc_->At(index_);
        const std::string& type = doc_->Type(index_);
        if (type == "checkbox") {
            doc_->SetChecked(index_, !element.checked);
        } else if (type == "radio") {
            doc_->SetChecked(index_, true);
        } else if ((type == "submit" || type == "image") && element.form >= 0) {
            if (!doc_->Submit(element.form, index_)) return E_FAIL;
        }
        return S_OK;
    }

    // Shared by the form, input and list-box interfaces.
    HRESULT get_name(std::string* name) override { return CopyText(doc_->Name(index_), name); }
    HRESULT get_type(std::string* type) override { return CopyText(doc_->Type(index_), type); }
    HRESULT get_value(std::string* value) override { return CopyText(doc_->Value(index_), value); }
    HRESULT put_value(std::string value) override {
        doc_->SetValue(index_, std::move(value));
        return S_OK;
    }
    HRESULT get_length(int32_t* length) override {
        if (!length) return E_POINTER;
        *length = static_cast<int32_t>(doc_->At(index_).members.size());
        return S_OK;
    }
    HRESULT get_disabled(bool* disabled) override {
        if (!disabled) return E_POINTER;
        *disabled = doc_->Disabled(index_);
        return S_OK;
    }
    HRESULT get_form(IHTMLFormElement** form) override {
        if (!form) return E_POINTER;
        *form = nullptr;
        const int owner = doc_->At(index_).form;
        if (owner < 0) return S_FALSE;
        ComPtr<IHTMLElement> element = MakeElementObject(doc_, owner);
        return element->QueryInterface(IID_IHTMLFormElement, reinterpret_cast<void**>(form));
    }

    // IHTMLFormElement
    HRESULT item(Variant name, Variant index, IUnknown** element) override {
        return FindItem(doc_, doc_->At(index_).members, name, index, element);
    }
    HRESULT get_action(std::string* action) override {
        return CopyText(doc_->AttributeOr(index_, "action"), action);
    }
    HRESULT get_method(std::string* method) override {
        std::string value = doc_->AttributeOr(index_, "method");
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return CopyText(value == "post" ? "post" : "get", method);
    }
    HRESULT submit() override { return doc_->Submit(index_, -1) ? S_OK : E_FAIL; }

    // IHTMLInputElement
    HRESULT get_checked(bool* checked) override {
        if (!checked) return E_POINTER;
        *checked = doc_->Checked(index_);
        return S_OK;
    }
    HRESULT put_checked(bool checked) override {
        doc_->SetChecked(index_, checked);
        return S_OK;
    }

    // IHTMLSelectElement
    HRESULT get_selectedIndex(int32_t* index) override {
        if (!index) return E_POINTER;
        *index = doc_->SelectedIndex(index_);
        return S_OK;
    }
    HRESULT put_selectedIndex(int32_t index) override {
        doc_->SetSelectedIndex(index_, index);
        return S_OK;
    }

private:
    bool Offers(REFIID riid) const override {
        const Kind kind = doc_->At(index_).kind;
        if (riid == IID_IHTMLFormElement) return kind == Kind::Form;
        if (riid == IID_IHTMLInputElement) return kind == Kind::Input;
        if (riid == IID_IHTMLSelectElement) return kind == Kind::Select;
        return true;
    }

    std::shared_ptr<Document> doc_;
    int index_;
};

}  // namespace

ComPtr<IHTMLDocument2> MakeDocumentObject(std::shared_ptr<html::Document> doc) {
    return ComPtr<IHTMLDocument2>(new DocumentObject(std::move(doc)));
}

ComPtr<IHTMLElement> MakeElementObject(std::shared_ptr<html::Document> doc, int index) {
    return ComPtr<IHTMLElement>(
        static_cast<IHTMLElement*>(new ElementObject(std::move(doc), index)));
}

}  // namespace platform
