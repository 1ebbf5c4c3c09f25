#pragma once
// The document model's interfaces over an html::Document. Each object shares ownership of the
// document it was made from, so it stays usable after its browser showed another page.
#include "page_browser/browser_interfaces.h"
#include "page_browser/html_document.h"
#include "page_browser/page_objects.h"

#include <memory>

namespace platform {

// The document object of `doc` (IHTMLDocument2).
ComPtr<IHTMLDocument2> MakeDocumentObject(std::shared_ptr<html::Document> doc);

// The object of element `index` of `doc`: IHTMLElement, plus IHTMLFormElement,
// IHTMLInputElement or IHTMLSelectElement by its kind.
ComPtr<IHTMLElement> MakeElementObject(std::shared_ptr<html::Document> doc, int index);

}  // namespace platform
