// The headless engine's document: any markup within the size limits is parsed, its forms
// walked, filled and turned into submissions.
#include "page_browser/html_document.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::html;
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    if (!CheckMarkupSize(markup).empty()) return 0;
    const auto document = Document::Parse(markup, "http://127.0.0.1/page.html");
    document->ReadableText();
    for (int form : document->Forms()) {
        for (int member : document->At(form).members) {
            document->Name(member);
            document->Type(member);
            document->Disabled(member);
            document->SetValue(member, "filled");
            document->SetChecked(member, true);
            document->SelectedIndex(member);
        }
        document->BuildSubmission(form, -1);
    }
    return 0;
}
