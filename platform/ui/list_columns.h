#pragma once
// Report lists whose columns show their texts whole.
class wxListCtrl;

namespace platform {

// Widens each column of the report list `list` that is narrower than its header or the text of
// one of its first `rows` rows, up to `maxWidth` (a longer text stays cut, and its list may show
// it as a tip); never narrows one, so a width the user dragged wider stays. `icon` is the width
// of the icons before the first column's texts. Widths are in device-independent pixels.
void WidenColumnsToContent(wxListCtrl* list, int icon = 0, int rows = 200, int maxWidth = 400);

}  // namespace platform
