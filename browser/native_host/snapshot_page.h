#pragma once
// A page as the browser extension reads it: the forms of the page (and of its same-origin
// frames), each a list of its controls in the form's order. SnapshotPage turns it into the
// document model the core library fills and captures through (IWebBrowser2 and the document
// interfaces of the headless engine), so the core's own filling and capture run unchanged;
// afterwards it tells what the filling changed and which form it submitted, by the positions
// the extension sent.
//
// The snapshot, as JSON:
//   {"url": "...", "title": "...",
//    "forms": [{"controls": [{"tag": "input", "type": "text", "name": "user", "value": "",
//                            "checked": false, "id": "", "autocomplete": "username",
//                            "disabled": false},
//                           {"tag": "select", "name": "lang", "multiple": false,
//                            "options": [{"value": "en", "selected": true}]},
//                           {"tag": "textarea", "name": "note"}]}]}
// Any other tag stands for a control that takes no part (a button, a field set).
#include "page_browser/browser_interfaces.h"
#include "page_browser/html_document.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nativehost {

// Limits of one snapshot.
inline constexpr size_t kMaxForms = 200;
inline constexpr size_t kMaxControls = 2000;  // over all forms
inline constexpr size_t kMaxOptions = 1000;   // of one list box

// One change the filling made: control `control` of form `form` gets `value` (inputs other
// than checkboxes and radio buttons, list boxes) or `checked`.
struct ControlChange {
    int form = 0;
    int control = 0;
    std::optional<std::string> value;
    std::optional<bool> checked;
};

class SnapshotPage {
public:
    // Reads `snapshot` (see above). Nothing, with `error` set, when it is not of that shape or
    // over the limits.
    static std::unique_ptr<SnapshotPage> FromJson(const nlohmann::json& snapshot,
                                                  std::string* error);

    // A browser showing the page (its document is the snapshot).
    platform::ComPtr<platform::IWebBrowser2> Browser() const;

    // What differs now from the snapshot as sent, in page order.
    std::vector<ControlChange> Changes() const;
    // The form the core submitted, -1 when none.
    int SubmittedForm() const { return submitted_; }

private:
    SnapshotPage() = default;

    std::shared_ptr<platform::html::Document> document_;
    std::vector<platform::html::Element> original_;  // the elements as parsed
    std::vector<std::string> valuesBefore_;          // and their values
    int submitted_ = -1;
};

}  // namespace nativehost
