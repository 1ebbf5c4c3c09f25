#pragma once
// The window a tool's modal dialog belongs to: the active top-level window of the calling
// program, unless it is already on its way out (a dialog owned by a window that is deleted
// while the dialog runs would be deleted with it).
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace platform {

inline wxWindow* DialogParent() {
    wxWindow* active = wxGetActiveWindow();
    wxWindow* top = active ? wxGetTopLevelParent(active) : nullptr;
    if (top == nullptr || top->IsBeingDeleted() || !top->IsShown()) return nullptr;
    if (wxTheApp && wxTheApp->IsScheduledForDestruction(top)) return nullptr;
    return top;
}

}  // namespace platform
