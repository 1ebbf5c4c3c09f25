/*
 * Lays out a title and one line per label, then refills those lines as the selection changes. The
 * name, template and modified time come from RecordRows; the other values are read from the
 * database on each ShowRecord, through Read. Set finds a line by its label, so the labels used in
 * ShowRecord must be spelled as in the constructor.
 */
#include "host/main_window/record_preview.h"

#include "core/storage/field_ids.h"
#include "core/storage/key_move.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "platform/os/secret_string.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace host {
namespace {

// Comments longer than this are cut with an ellipsis.
constexpr size_t kCommentsShown = 160;

std::string Read(int objectId, int fieldId) {
    const vc::SessionValues& session = vc::Session();
    return vc::GetObjectFieldValue(objectId, fieldId, session.databasePath, session.masterKey);
}

}  // namespace

CRecordPreview::CRecordPreview(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetName("preview");
    title_ = new wxStaticText(this, wxID_ANY, "");
    title_->SetFont(title_->GetFont().Bold());
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(12, 2)));
    grid->AddGrowableCol(1, 1);
    for (const char* label :
         {"User name:", "Password:", "Address:", "Expires:", "Modified:", "Comments:"}) {
        // Line keeps the pointer, not a copy, so the labels have to be literals.
        Line line{label};
        line.caption = new wxStaticText(this, wxID_ANY, label);
        line.value = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                      wxST_ELLIPSIZE_END);
        grid->Add(line.caption);
        grid->Add(line.value, wxSizerFlags().Expand());
        lines_.push_back(line);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(title_, wxSizerFlags().Border(wxALL, FromDIP(6)));
    top->Add(grid, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(6)));
    SetSizer(top);
    ShowNone();
}

// SetLabelText shows an & as typed instead of taking it for a shortcut. A label that no line has
// changes nothing.
void CRecordPreview::Set(const char* label, const std::string& text) {
    for (Line& line : lines_) {
        if (std::string(line.label) != label) continue;
        line.value->SetLabelText(wxString::FromUTF8(text));
    }
}

void CRecordPreview::ShowNone() {
    title_->SetLabelText("No record selected.");
    for (const Line& line : lines_) Set(line.label, "");
    Layout();
}

void CRecordPreview::ShowRecord(const RecordRows& rows, const RecordRow* row) {
    if (row == nullptr) return ShowNone();
    title_->SetLabelText(
        wxString::FromUTF8(std::string(rows.Name(*row)) + "  (" + rows.TemplateName(*row) + ")"));
    std::string user = Read(row->objectId, vc::kFieldLogin);
    Set("User name:", user);
    platform::WipeString(user);
    std::string password = Read(row->objectId, vc::kFieldPassword);
    // Eight dots whatever the password's length, so the length does not show either.
    Set("Password:", password.empty() ? "" : "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF");
    platform::WipeString(password);
    std::string address = Read(row->objectId, vc::kFieldUrl);
    if (address.empty()) address = Read(row->objectId, vc::kFieldWebFormAddress);
    Set("Address:", address);
    Set("Expires:", vc::FormatStoredTime(Read(row->objectId, vc::kFieldExpires), false));
    Set("Modified:", rows.ModifiedText(*row));
    std::string comments = Read(row->objectId, vc::kFieldComments);
    // One line of text: a CR LF pair becomes one space, as the CR is dropped next.
    std::replace(comments.begin(), comments.end(), '\n', ' ');
    comments.erase(std::remove(comments.begin(), comments.end(), '\r'), comments.end());
    if (comments.size() > kCommentsShown) {
        // A cut inside a UTF-8 character would make the text invalid, and FromUTF8 gives an empty
        // string for that. Continuation bytes (10xxxxxx) are stepped over backwards: with a
        // three-byte character in bytes 158 to 160, the cut moves from 160 to 158 and the
        // character is dropped whole.
        size_t cut = kCommentsShown;
        while (cut > 0 && (static_cast<unsigned char>(comments[cut]) & 0xC0) == 0x80) --cut;
        comments = comments.substr(0, cut) + "...";
    }
    Set("Comments:", comments);
    platform::WipeString(comments);
    Layout();
}

std::string CRecordPreview::ValueOf(const std::string& label) const {
    for (const Line& line : lines_)
        if (line.label == label) return line.value->GetLabelText().utf8_string();
    return "";
}

}  // namespace host
