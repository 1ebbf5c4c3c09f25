#pragma once
// CProgressWnd: a small top-level window showing a message, a progress bar and a Cancel button,
// with the title followed by the percentage done in its caption ("Progress [40%]"). Work that
// runs on the user-interface thread calls PeekAndPump() between steps so the window can redraw
// and see the Cancel button. The window's screen position is kept in section "Settings" (X, Y)
// of the settings file: read when it opens (a missing or off-screen value centres it instead)
// and written by Destroy(). Create it with new and end it with Destroy().
#include <wx/frame.h>

#include <string>

class wxButton;
class wxGauge;
class wxStaticText;

namespace vc {

class CProgressWnd : public wxFrame {
public:
    CProgressWnd(wxWindow* parent, const std::string& title);
    // Remembers the position, then ends the window.
    bool Destroy() override;

    void SetRange(int lower, int upper);
    void SetStep(int step) { m_nStep = step; }
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    void StepIt() { SetPos(m_nPos + m_nStep); }
    void SetText(const std::string& message);

    // Handles the events waiting for this window (other windows get no input meanwhile).
    // False once Cancel was pressed.
    bool PeekAndPump();
    bool Cancelled() const { return m_bCancelled; }

    wxButton* cancelButton() const { return m_pCancel; }

private:
    void UpdateCaption();
    void PlaceFromSettings();

    std::string m_strTitle;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nStep = 10;
    int m_nPos = 0;
    bool m_bCancelled = false;
    wxStaticText* m_pMessage = nullptr;
    wxGauge* m_pGauge = nullptr;
    wxButton* m_pCancel = nullptr;
};

}  // namespace vc
