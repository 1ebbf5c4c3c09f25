#include "core/dialogs/records/files_list_ctrl.h"

#include "core/res/strings.h"

#include <algorithm>

namespace vc {

CFilesListCtrl::CFilesListCtrl(wxWindow* parent)
    : CRecordListCtrl(parent, IDC,
                      {{IDS_COLUMN_NAME, "filecol1w", 170},
                       {IDS_COLUMN_SIZE, "filecol2w", 55},
                       {IDS_COLUMN_DATE, "filecol3w", 120}},
                      "filescols", "filesasc") {}

void CFilesListCtrl::WidenToTexts() {
    for (int column : {1, 2}) {
        wxListItem caption;
        caption.SetMask(wxLIST_MASK_TEXT);
        GetColumn(column, caption);
        int needed = GetTextExtent(caption.GetText()).x;
        for (long item = 0; item < GetItemCount(); ++item)
            needed = std::max(needed, GetTextExtent(GetItemText(item, column)).x);
        needed += FromDIP(16);  // the cell's margins
        if (GetColumnWidth(column) < needed) SetColumnWidth(column, needed);
    }
}

}  // namespace vc
