#pragma once
// CCustomFieldsListCtrl: the custom fields of a record, name and value, one row per field (the
// row's id is the field id). Values of password fields are shown as dots.
#include "core/dialogs/records/record_list_ctrl.h"

namespace vc {

class CCustomFieldsListCtrl : public CRecordListCtrl {
public:
    inline static constexpr int IDC = 1141;
    explicit CCustomFieldsListCtrl(wxWindow* parent);
};

}  // namespace vc
