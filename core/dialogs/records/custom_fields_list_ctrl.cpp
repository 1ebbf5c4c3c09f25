#include "core/dialogs/records/custom_fields_list_ctrl.h"

#include "core/res/strings.h"

namespace vc {

CCustomFieldsListCtrl::CCustomFieldsListCtrl(wxWindow* parent)
    : CRecordListCtrl(
          parent, IDC,
          {{IDS_COLUMN_NAME, "customcol1w", 100}, {IDS_COLUMN_VALUE, "customcol2w", 100}},
          "customcols", "customasc") {}

}  // namespace vc
