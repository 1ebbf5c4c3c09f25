#pragma once
// Report lists whose columns show their texts whole.
class wxListCtrl;

namespace platform {

// Widens each column of the report list `list` that is narrower than its header or the text of
// one of its first `rows` rows (with the row's icon in the first column), up to `maxWidth`
// device-independent pixels (a longer text stays cut, and its list may show it as a tip);
// never narrows one, so a width the user dragged wider stays.
void WidenColumnsToContent(wxListCtrl* list, int rows = 200, int maxWidth = 400);

}  // namespace platform
