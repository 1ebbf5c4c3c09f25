/*
 * Configures the shared record list with name, size and date columns and the parameters that keep
 * their widths and sorting.
 */
#include "core/records/files_list_ctrl.h"

#include "core/res/strings.h"

namespace vc {

CFilesListCtrl::CFilesListCtrl(wxWindow* parent)
    : CRecordListCtrl(parent, IDC,
                      {{IDS_COLUMN_NAME, "filecol1w", 170},
                       {IDS_COLUMN_SIZE, "filecol2w", 55},
                       {IDS_COLUMN_DATE, "filecol3w", 120}},
                      "filescols", "filesasc") {}

}  // namespace vc
