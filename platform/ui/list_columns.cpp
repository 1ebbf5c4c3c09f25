#include "platform/ui/list_columns.h"

#include <wx/listctrl.h>

#include <algorithm>

namespace platform {

void WidenColumnsToContent(wxListCtrl* list, int icon, int rows, int maxWidth) {
    if (list == nullptr || !list->InReportView()) return;
    // GTK draws a cell's padding inside the column; the header also holds the sort arrow.
    const int padding = list->FromDIP(16);
    const int arrow = list->FromDIP(16);
    const int lead = icon > 0 ? list->FromDIP(icon + 6) : 0;
    const long count = std::min<long>(list->GetItemCount(), rows);
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, header);
        int width = list->GetTextExtent(header.GetText()).x + padding + arrow;
        for (long row = 0; row < count; ++row)
            width = std::max(width, list->GetTextExtent(list->GetItemText(row, column)).x +
                                        padding + (column == 0 ? lead : 0));
        width = std::min(width, list->FromDIP(maxWidth));
        if (width > list->GetColumnWidth(column)) list->SetColumnWidth(column, width);
    }
}

}  // namespace platform
