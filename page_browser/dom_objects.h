#pragma once
// The document model's interfaces over an html::Document. Each object shares ownership of the
// document it was made from, so it stays usable after its browser showed another page.
#include "page_browser/browser_interfaces.h"
#include "page_browser/html_document.h"

#include <atomic>
#include <memory>

namespace platform {

// Reference counting for a class implementing the interfaces `Bases` (each derived from
// IUnknown). The class answers QueryInterface itself.
template <class... Bases>
class RefCountedObject : public Bases... {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefCountedObject() = default;

private:
    std::atomic<ULONG> refs_{0};
};

// The document object of `doc` (IHTMLDocument2).
ComPtr<IHTMLDocument2> MakeDocumentObject(std::shared_ptr<html::Document> doc);

// The object of element `index` of `doc`: IHTMLElement, plus IHTMLFormElement,
// IHTMLInputElement or IHTMLSelectElement by its kind.
ComPtr<IHTMLElement> MakeElementObject(std::shared_ptr<html::Document> doc, int index);

}  // namespace platform
