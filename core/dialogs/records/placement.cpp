#include "core/dialogs/records/placement.h"

#include <wx/persist/toplevel.h>
#include <wx/toplevel.h>

namespace vc {

bool RememberPlacement(wxTopLevelWindow* window, const std::string& name, wxSize minSize) {
    if (minSize.IsFullySpecified()) {
        window->SetMinSize(minSize);
        wxSize size = window->GetSize();
        size.IncTo(minSize);
        window->SetSize(size);
    }
    const bool restored = wxPersistentRegisterAndRestore(window, wxString::FromUTF8(name));
    if (minSize.IsFullySpecified()) {
        wxSize size = window->GetSize();
        size.IncTo(minSize);
        if (size != window->GetSize()) window->SetSize(size);
    }
    return restored;
}

}  // namespace vc
