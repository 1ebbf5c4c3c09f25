#pragma once
// CStrengthMeter: a bar and a word ("Weak", "Strong", ...) telling how hard a password is to
// guess, from EstimatedStrengthBits. It follows the text entry it is given: every change of the
// entry's text updates it. The password itself is not kept.
#include <wx/panel.h>

class wxGauge;
class wxStaticText;
class wxTextEntry;

namespace vc {

class CStrengthMeter : public wxPanel {
public:
    // `entry` is the control (a wxTextCtrl or wxComboBox) whose text is measured.
    CStrengthMeter(wxWindow* parent, wxWindow* entry);

    int Bits() const { return bits_; }
    // What the meter says, e.g. "Strong (64 bit)"; "" for an empty password.
    wxString Text() const;
    // Measures the entry's text now.
    void Update();

private:
    wxWindow* entry_;
    wxGauge* bar_ = nullptr;
    wxStaticText* word_ = nullptr;
    int bits_ = 0;
};

}  // namespace vc
