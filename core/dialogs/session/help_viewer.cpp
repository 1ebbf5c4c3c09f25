#include "core/dialogs/session/help_viewer.h"

#include <wx/html/helpfrm.h>
#include <wx/html/htmlfilt.h>
#include <wx/html/htmlwin.h>
#include <wx/stream.h>

#include <string>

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

// Reads the help pages as HTML whatever type the system's MIME tables give ".htm": some file
// it as "application/xhtml+xml", which wx's own HTML filter does not take, and the help
// window then showed the page's source as plain text.
class CHelpPageFilter : public wxHtmlFilter {
public:
    bool CanRead(const wxFSFile& file) const override {
        const wxString location = file.GetLocation().Lower();
        return file.GetMimeType().StartsWith("application/xhtml+xml") ||
               location.EndsWith(".htm") || location.EndsWith(".html");
    }

    // The page's text, UTF-8 (the help book's encoding; Latin-1 where a byte is not UTF-8).
    wxString ReadFile(const wxFSFile& file) const override {
        wxInputStream* stream = file.GetStream();
        if (stream == nullptr) return wxEmptyString;
        std::string bytes;
        char buffer[4096];
        while (stream->Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, stream->LastRead());
        const wxString text = wxString::FromUTF8(bytes);
        return text.empty() && !bytes.empty()
                   ? wxString(bytes.data(), wxConvISO8859_1, bytes.size())
                   : text;
    }
};

}  // namespace

CHelpViewer::CHelpViewer() : wxHtmlHelpController(wxHF_DEFAULT_STYLE) {
    static bool filterAdded = false;  // wx owns and deletes the filters of all HTML windows
    if (!filterAdded) wxHtmlWindow::AddFilter(new CHelpPageFilter);
    filterAdded = true;
}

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
