/*
 * Builds a hidden window with the toolbar inside it, gives the toolbar its tooltip lookup, and
 * takes both windows down again. Both are held by weak references, which turn null when a window
 * is destroyed elsewhere, so each is tested before use.
 */
#include "toolbar/reflection_wnd.h"

#include "toolbar/res/string_table.h"

namespace formband {

CReflectionWnd::~CReflectionWnd() {
    // The toolbar may live in another parent by now: it goes on its own.
    if (toolbar_) toolbar_->Destroy();
    if (window_) window_->Destroy();
}

bool CReflectionWnd::Create(wxWindow* parent, const CMFToolbar::CommandsFactory& makeCommands) {
    if (!parent) return false;
    auto* window = new wxWindow();
    // Hidden before Create, so the window comes up unshown instead of flashing over the parent.
    window->Hide();
    if (!window->Create(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), 0,
                        "FormBandReflection")) {
        delete window;
        return false;
    }
    window_ = window;
    toolbar_ = new CMFToolbar(window, makeCommands, &CReflectionWnd::TooltipText);
    return toolbar_ != nullptr;
}

std::string CReflectionWnd::TooltipText(int commandId) {
    switch (commandId) {
        case ID_SAVE:
            return LoadToolbarString(IDS_TIP_SAVE);
        case ID_WEB_FORMS:
            return LoadToolbarString(IDS_TIP_WEB_FORMS);
        default:
            return "";
    }
}

}  // namespace formband
