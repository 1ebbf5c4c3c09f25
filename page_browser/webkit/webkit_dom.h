#pragma once
// The document model's interfaces over the live page of a WebKit view. Each object stands for
// an element of the page through a handle the page keeps for it (PageScripts), and asks the page
// at every call, so it sees what the user typed and what the page's scripts changed. The forms
// of frames of the page's own origin belong to the document too; frames of other origins are
// never entered. An object of a page no longer shown answers E_FAIL.
//
// Values set through these objects reach the page as a user's input would: setting a value or
// a check mark sends the input and change events, and submit() goes through the form's own
// submit button (or requestSubmit), so the page's handlers run.
#include "page_browser/browser_interfaces.h"
#include "page_browser/webkit/page_scripts.h"

#include <memory>

namespace platform::webkit {

// The scripts of one view, shared by the objects made from it; reset when the view goes.
using ScriptChannel = std::shared_ptr<PageScripts>;

// The document object of the page shown now.
ComPtr<IHTMLDocument2> MakeDocumentObject(ScriptChannel scripts);

}  // namespace platform::webkit
