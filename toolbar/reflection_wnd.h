#pragma once
// CReflectionWnd: the hidden window a band creates in its site's window. It creates and owns
// the toolbar window (CMFToolbar) and gives the toolbar its tooltip texts. The band site may
// move the toolbar window elsewhere; the toolbar handles its own notifications wherever it is.
#include "toolbar/mf_toolbar.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <string>

namespace formband {

class CReflectionWnd {
public:
    CReflectionWnd() = default;
    // Destroys both windows if they still exist.
    ~CReflectionWnd();
    CReflectionWnd(const CReflectionWnd&) = delete;
    CReflectionWnd& operator=(const CReflectionWnd&) = delete;

    // Creates the window, not shown, as a child of `parent` covering its client area, and the
    // toolbar in it. False when either cannot be created.
    bool Create(wxWindow* parent,
                const CMFToolbar::CommandsFactory& makeCommands = MakeToolbarCommands);
    bool Exists() const { return window_ != nullptr; }
    // The toolbar window, or null when it does not exist (any more).
    CMFToolbar* Toolbar() const { return toolbar_; }

    // The tooltip of a button: "Save current Web Form" for 117, "Open saved Web Forms" for
    // 123, none ("") for the others.
    static std::string TooltipText(int commandId);

private:
    wxWeakRef<wxWindow> window_;
    wxWeakRef<CMFToolbar> toolbar_;
};

}  // namespace formband
