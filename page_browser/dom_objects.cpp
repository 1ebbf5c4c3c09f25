#include "page_browser/dom_objects.h"

#include <utility>
#include <vector>

namespace platform {
namespace {

using html::Document;
using html::Kind;

template <class T>
HRESULT Answer(T* object, void** out) {
    object->AddRef();
    *out = object;
    return S_OK;
}

// Looks up an item of `members` as collections do: by integer position, or by a text that
// equals an element's name or id.
HRESULT FindItem(const std::shared_ptr<Document>& doc, const std::vector<int>& members,
                 const Variant& nameArg, const Variant& indexArg, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const Variant& name = nameArg.Deref();
    const Variant& index = indexArg.Deref();
    int found = -1;
    if (name.vt() == VT_I4 || (name.IsEmpty() && index.vt() == VT_I4)) {
        const int32_t position = name.vt() == VT_I4 ? name.AsInt() : index.AsInt();
        if (position < 0 || position >= static_cast<int32_t>(members.size())) return S_FALSE;
        found = members[position];
    } else if (name.vt() == VT_BSTR) {
        for (int member : members) {
            if (doc->AttributeOr(member, "name") == name.AsText() ||
                doc->AttributeOr(member, "id") == name.AsText()) {
                found = member;
                break;
            }
        }
        if (found < 0) return S_FALSE;
    } else {
        return E_INVALIDARG;
    }
    ComPtr<IHTMLElement> element = MakeElementObject(doc, found);
    *out = element.Detach();
    return S_OK;
}

class ElementCollection final : public RefCountedObject<IHTMLElementCollection> {
public:
    ElementCollection(std::shared_ptr<Document> doc, std::vector<int> members)
        : doc_(std::move(doc)), members_(std::move(members)) {}

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid == IID_IUnknown || riid == IID_IHTMLElementCollection) return Answer(this, out);
        return E_NOINTERFACE;
    }
    HRESULT get_length(int32_t* length) override {
        if (!length) return E_POINTER;
        *length = static_cast<int32_t>(members_.size());
        return S_OK;
    }
    HRESULT item(Variant name, Variant index, IUnknown** element) override {
        return FindItem(doc_, members_, name, index, element);
    }

private:
    std::shared_ptr<Document> doc_;
    std::vector<int> members_;
};

class DocumentObject final : public RefCountedObject<IHTMLDocument2> {
public:
    explicit DocumentObject(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid == IID_IUnknown || riid == IID_IHTMLDocument2) return Answer(this, out);
        return E_NOINTERFACE;
    }
    HRESULT get_forms(IHTMLElementCollection** forms) override {
        if (!forms) return E_POINTER;
        auto* collection = new ElementCollection(doc_, doc_->Forms());
        collection->AddRef();
        *forms = collection;
        return S_OK;
    }
    HRESULT get_title(std::string* title) override { return Copy(doc_->Title(), title); }
    HRESULT get_URL(std::string* url) override { return Copy(doc_->Url(), url); }

private:
    static HRESULT Copy(const std::string& value, std::string* out) {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }
    std::shared_ptr<Document> doc_;
};

// One element, offering the interfaces of its kind. The form, input and list-box interfaces
// share their members' names, and mean the same by them.
class ElementObject final : public RefCountedObject<IHTMLElement, IHTMLFormElement,
                                                    IHTMLInputElement, IHTMLSelectElement> {
public:
    ElementObject(std::shared_ptr<Document> doc, int index) : doc_(std::move(doc)), index_(index) {}

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        const Kind kind = doc_->At(index_).kind;
        if (riid == IID_IUnknown || riid == IID_IHTMLElement)
            return Answer(static_cast<IHTMLElement*>(this), out);
        if (riid == IID_IHTMLFormElement && kind == Kind::Form)
            return Answer(static_cast<IHTMLFormElement*>(this), out);
        if (riid == IID_IHTMLInputElement && kind == Kind::Input)
            return Answer(static_cast<IHTMLInputElement*>(this), out);
        if (riid == IID_IHTMLSelectElement && kind == Kind::Select)
            return Answer(static_cast<IHTMLSelectElement*>(this), out);
        return E_NOINTERFACE;
    }

    // IHTMLElement
    HRESULT get_tagName(std::string* tag) override { return Copy(doc_->TagName(index_), tag); }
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
    HRESULT get_name(std::string* name) override { return Copy(doc_->Name(index_), name); }
    HRESULT get_type(std::string* type) override { return Copy(doc_->Type(index_), type); }
    HRESULT get_value(std::string* value) override { return Copy(doc_->Value(index_), value); }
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
        return Copy(doc_->AttributeOr(index_, "action"), action);
    }
    HRESULT get_method(std::string* method) override {
        std::string value = doc_->AttributeOr(index_, "method");
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Copy(value == "post" ? "post" : "get", method);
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
    static HRESULT Copy(const std::string& value, std::string* out) {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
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
