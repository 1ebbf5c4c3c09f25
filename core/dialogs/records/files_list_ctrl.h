#pragma once
// CFilesListCtrl: the files attached to a record: name, size and the time each was stored (in
// local time), one row per attachment (the row's id is the file id).
#include "core/dialogs/records/record_list_ctrl.h"

namespace vc {

class CFilesListCtrl : public CRecordListCtrl {
public:
    inline static constexpr int IDC = 1141;
    explicit CFilesListCtrl(wxWindow* parent);

    // Widens the size and date columns where a text of theirs (or the caption) would be cut.
    void WidenToTexts();
};

}  // namespace vc
