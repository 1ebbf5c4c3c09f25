#include "core/dialogs/tools/progress_wnd.h"

#include "core/settings/ini.h"
#include "core/settings/settings_file.h"
#include "core/tools/wipe_texts.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace vc {
namespace {

const char kPlacementSection[] = "Settings";

}  // namespace

CProgressWnd::CProgressWnd(wxWindow* parent, const std::string& title)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW |
                  (parent ? wxFRAME_FLOAT_ON_PARENT : wxSTAY_ON_TOP)),
      m_strTitle(title) {
    auto* panel = new wxPanel(this);
    m_pMessage = new wxStaticText(panel, wxID_ANY, "");
    m_pGauge = new wxGauge(panel, wxID_ANY, m_nUpper - m_nLower, wxDefaultPosition,
                           wxSize(FromDIP(280), -1));
    m_pCancel = new wxButton(panel, wxID_CANCEL, wxString::FromUTF8(kProgressCancel));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_pMessage, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP));
    column->Add(m_pGauge, wxSizerFlags().Expand().Border());
    column->Add(m_pCancel, wxSizerFlags().Center().Border(wxLEFT | wxRIGHT | wxBOTTOM));
    panel->SetSizer(column);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, wxSizerFlags(1).Expand());
    SetSizerAndFit(frameSizer);

    m_pCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_bCancelled = true; });
    // Closing the window asks to cancel; the work then ends it.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) {
            m_bCancelled = true;
            event.Veto();
        } else {
            event.Skip();
        }
    });

    UpdateCaption();
    PlaceFromSettings();
    Show();
    Update();
}

bool CProgressWnd::Destroy() {
    const wxPoint at = GetPosition();
    CIni ini(SettingsFilePath(), kPlacementSection);
    ini.WriteInt("X", at.x);
    ini.WriteInt("Y", at.y);
    return wxFrame::Destroy();
}

void CProgressWnd::PlaceFromSettings() {
    CIni ini(SettingsFilePath(), kPlacementSection);
    const int x = ini.GetInt("X", -1);
    const int y = ini.GetInt("Y", -1);
    const int width = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    const int height = wxSystemSettings::GetMetric(wxSYS_SCREEN_Y);
    if (x < 0 || y < 0 || x >= width || y >= height)
        CentreOnScreen();
    else
        Move(x, y);
}

void CProgressWnd::SetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = std::max(lower, upper);
    m_pGauge->SetRange(std::max(1, m_nUpper - m_nLower));
    SetPos(m_nLower);
}

void CProgressWnd::SetPos(int pos) {
    m_nPos = std::clamp(pos, m_nLower, m_nUpper);
    m_pGauge->SetValue(m_nPos - m_nLower);
    UpdateCaption();
}

void CProgressWnd::SetText(const std::string& message) {
    m_pMessage->SetLabel(wxString::FromUTF8(message));
    Layout();
}

void CProgressWnd::UpdateCaption() {
    const int span = m_nUpper - m_nLower;
    const int percent = span > 0 ? (m_nPos - m_nLower) * 100 / span : 0;
    SetTitle(wxString::Format("%s [%d%%]", wxString::FromUTF8(m_strTitle), percent));
}

bool CProgressWnd::PeekAndPump() {
    wxSafeYield(this, true);
    return !m_bCancelled;
}

}  // namespace vc
