#pragma once
// CRecordPreview: the pane under the record list that shows the selected record at a glance:
// its user name, address, expiry, when it changed and the start of its comments. A password
// is never shown, only whether the record has one. The pane keeps its height whatever it shows.
#include "host/main_window/record_list.h"

#include <wx/panel.h>

class wxStaticText;

namespace host {

class CRecordPreview : public wxPanel {
public:
    explicit CRecordPreview(wxWindow* parent);

    // Shows `row` (read with the session's key), or nothing for null.
    void ShowRecord(const RecordRows& rows, const RecordRow* row);
    // Shows that no record is selected.
    void ShowNone();
    // The text shown for the row labelled `label` ("" when there is none), for tests.
    std::string ValueOf(const std::string& label) const;

private:
    struct Line {
        const char* label;
        wxStaticText* caption = nullptr;
        wxStaticText* value = nullptr;
    };
    void Set(const char* label, const std::string& text);

    wxStaticText* title_ = nullptr;
    std::vector<Line> lines_;
};

}  // namespace host
