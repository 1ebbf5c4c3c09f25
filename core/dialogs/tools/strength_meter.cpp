#include "core/dialogs/tools/strength_meter.h"

#include "core/tools/password_generator.h"
#include "platform/os/secret_string.h"

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textentry.h>

#include <algorithm>
#include <string>

namespace vc {
namespace {

// The bar is full from this many bits on.
constexpr int kFullBits = 100;

}  // namespace

CStrengthMeter::CStrengthMeter(wxWindow* parent, wxWindow* entry)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "strength"), entry_(entry) {
    bar_ = new wxGauge(this, wxID_ANY, kFullBits, wxDefaultPosition,
                       wxSize(FromDIP(120), FromDIP(10)), wxGA_HORIZONTAL | wxGA_SMOOTH);
    word_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "word");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(bar_, wxSizerFlags().CentreVertical());
    row->Add(word_, wxSizerFlags(1).CentreVertical().Border(wxLEFT, FromDIP(8)));
    SetSizer(row);
    entry_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        Update();
        event.Skip();
    });
    Update();
}

wxString CStrengthMeter::Text() const {
    if (bits_ <= 0) return "";
    return wxString::Format("%s (%d bit)", StrengthWord(bits_), bits_);
}

void CStrengthMeter::Update() {
    auto* entry = dynamic_cast<wxTextEntry*>(entry_);
    if (entry == nullptr) return;
    std::string text = entry->GetValue().utf8_string();
    bits_ = EstimatedStrengthBits(text);
    platform::WipeString(text);
    bar_->SetValue(std::min(bits_, kFullBits));
    word_->SetLabel(Text());
    Layout();
}

}  // namespace vc
