#include "core/session/help_viewer.h"

#include <wx/html/helpfrm.h>

namespace vc {
namespace {

// A help window that is never deleted while its own modal loop runs.
class CHelpFrame : public wxHtmlHelpFrame {
public:
    explicit CHelpFrame(wxHtmlHelpData* data) : wxHtmlHelpFrame(data) {}

    void AddGrab() override {
        if (IsGrabbed()) return;  // the loop already runs further up
        m_bInGrabLoop = true;
        wxHtmlHelpFrame::AddGrab();
        m_bInGrabLoop = false;
        if (m_bDestroyAfterLoop) wxHtmlHelpFrame::Destroy();
    }

    bool Destroy() override {
        if (!m_bInGrabLoop) return wxHtmlHelpFrame::Destroy();
        m_bDestroyAfterLoop = true;
        Hide();
        RemoveGrab();
        return true;
    }

private:
    bool m_bInGrabLoop = false;
    bool m_bDestroyAfterLoop = false;
};

}  // namespace

// As wxHtmlHelpController makes its frame, with our frame class.
wxHtmlHelpFrame* CHelpViewer::CreateHelpFrame(wxHtmlHelpData* data) {
    auto* frame = new CHelpFrame(data);
    frame->SetController(this);
    frame->SetTitleFormat(m_titleFormat);
    frame->Create(m_parentWindow, wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
    frame->SetShouldPreventAppExit(m_shouldPreventAppExit);
    m_helpFrame = frame;
    return frame;
}

}  // namespace vc
