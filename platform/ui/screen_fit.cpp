#include "platform/ui/screen_fit.h"

#include "platform/ui/dialog_parent.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The window it belongs to: where it is centred.
wxWindow* OwnerOf(wxTopLevelWindow* window) {
    wxWindow* owner = window->GetParent();
    // Without a parent: the active window, unless that is this one (once shown).
    if (owner == nullptr && DialogParent() != window) owner = DialogParent();
    if (owner == nullptr && wxTheApp != nullptr) owner = wxTheApp->GetTopWindow();
    if (owner == window || (owner != nullptr && !owner->IsShownOnScreen())) return nullptr;
    return owner;
}

// The row (or column) of the dialog's closing buttons, taken out of its content: the sizer
// of its standard buttons wherever it is, else the item of the top sizer holding OK, Cancel or
// Close. Its sizer flags are kept in `flags` / `border`.
struct Buttons {
    wxSizer* sizer = nullptr;
    wxWindow* window = nullptr;
    int flags = 0;
    int border = 0;
};

bool Take(wxSizer* from, wxSizerItem* item, Buttons& buttons) {
    buttons.flags = item->GetFlag();
    buttons.border = item->GetBorder();
    buttons.sizer = item->GetSizer();
    buttons.window = item->GetWindow();
    return buttons.sizer != nullptr ? from->Detach(buttons.sizer) : from->Detach(buttons.window);
}

bool TakeStandardButtons(wxSizer* sizer, Buttons& buttons) {
    for (wxSizerItem* item : sizer->GetChildren()) {
        wxSizer* inner = item->GetSizer();
        if (inner == nullptr) continue;
        if (dynamic_cast<wxStdDialogButtonSizer*>(inner) != nullptr)
            return Take(sizer, item, buttons);
        if (TakeStandardButtons(inner, buttons)) return true;
    }
    return false;
}

Buttons TakeButtons(wxDialog* dialog, wxSizer* content) {
    Buttons buttons;
    if (TakeStandardButtons(content, buttons) || content->GetItemCount() < 2) return buttons;
    for (int id : {wxID_OK, wxID_CANCEL, wxID_CLOSE}) {
        wxWindow* button = dialog->FindWindow(id);
        if (button == nullptr) continue;
        for (wxSizerItem* item : content->GetChildren())
            if (item->GetWindow() == button ||
                (item->GetSizer() != nullptr &&
                 item->GetSizer()->GetItem(button, true) != nullptr)) {
                Take(content, item, buttons);
                return buttons;
            }
    }
    return buttons;
}

bool Holds(const Buttons& buttons, wxWindow* window) {
    if (buttons.window != nullptr) return buttons.window == window;
    return buttons.sizer != nullptr && buttons.sizer->GetItem(window, true) != nullptr;
}

// Moves the dialog's content into a scrolled pane of at most `room`, the closing buttons
// staying beside it.
void ScrollContent(wxDialog* dialog, const wxSize& room) {
    wxSizer* content = dialog->GetSizer();
    dialog->SetSizer(nullptr, false);
    const wxSize wanted = content->GetMinSize();
    const Buttons buttons = TakeButtons(dialog, content);
    auto* pane = new wxScrolledWindow(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxVSCROLL | wxHSCROLL, "fitted-content");
    const wxWindowList children = dialog->GetChildren();
    for (wxWindow* child : children)
        if (child != pane && !child->IsTopLevel() && !Holds(buttons, child)) child->Reparent(pane);
    pane->SetSizer(content);
    pane->SetScrollRate(dialog->FromDIP(10), dialog->FromDIP(10));

    const auto* box = dynamic_cast<wxBoxSizer*>(content);
    const int orientation = box != nullptr ? box->GetOrientation() : wxVERTICAL;
    auto* top = new wxBoxSizer(orientation);
    top->Add(pane, wxSizerFlags(1).Expand());
    wxSize paneRoom = room;
    if (buttons.sizer != nullptr || buttons.window != nullptr) {
        wxSizerItem* item = buttons.sizer != nullptr
                                ? top->Add(buttons.sizer, 0, buttons.flags, buttons.border)
                                : top->Add(buttons.window, 0, buttons.flags, buttons.border);
        const wxSize used = item->CalcMin();
        if (orientation == wxVERTICAL)
            paneRoom.y -= used.y;
        else
            paneRoom.x -= used.x;
    }
    // The pane asks for no more than the room left (with a scroll bar across the way that does
    // not fit); its content scrolls in it.
    const int bar = dialog->FromDIP(18);
    paneRoom.x = std::max(paneRoom.x, dialog->FromDIP(120));
    paneRoom.y = std::max(paneRoom.y, dialog->FromDIP(80));
    pane->SetMinSize(wxSize(std::min(wanted.x + (wanted.y > paneRoom.y ? bar : 0), paneRoom.x),
                            std::min(wanted.y + (wanted.x > paneRoom.x ? bar : 0), paneRoom.y)));
    dialog->SetMinSize(wxDefaultSize);
    dialog->SetSizer(top);
    dialog->Fit();
}

class FittingHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (dialog->GetHandle() == nullptr) return wxID_NONE;
        FitOnScreen(dialog);
        // Once shown, a dialog may have grown to what its texts really need: fit it again.
        dialog->CallAfter([dialog] { FitOnScreen(dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

wxSize FitSize(const wxSize& wanted, const wxRect& workArea) {
    const auto fit = [](int want, int room) {
        return room > 0 ? std::min(want, room * 9 / 10) : want;
    };
    return {fit(wanted.x, workArea.width), fit(wanted.y, workArea.height)};
}

wxRect WorkAreaOf(const wxWindow* window) {
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

void FitOnScreen(wxTopLevelWindow* window) {
    // A native dialog made only as it is shown (a message box) is placed by the toolkit.
    if (window == nullptr || window->GetHandle() == nullptr) return;
    wxWindow* owner = OwnerOf(window);
    const wxRect area = WorkAreaOf(owner != nullptr ? owner : window);
    // What the window manager adds around the client area.
    const wxSize frame = window->GetSize() - window->GetClientSize();
    const wxSize room = area.GetSize() - frame;
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog != nullptr && dialog->GetSizer() != nullptr &&
        dialog->FindWindow("fitted-content") == nullptr) {
        // (ComputeFittingClientSize would stop at the screen's size.)
        const wxSize wanted = dialog->GetSizer()->GetMinSize();
        if (wanted.x > room.x || wanted.y > room.y) ScrollContent(dialog, room);
    }
    // A minimum larger than the screen would keep it from shrinking.
    const wxSize least = window->GetMinSize();
    window->SetMinSize(wxSize(std::min(least.x, area.width), std::min(least.y, area.height)));
    wxSize size = window->GetSize();
    size.x = std::min(size.x, area.width);
    size.y = std::min(size.y, area.height);
    window->SetSize(size);

    const wxRect around = owner != nullptr ? owner->GetScreenRect() : area;
    wxPoint at(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
    at.x = std::clamp(at.x, area.x, area.GetRight() + 1 - size.x);
    at.y = std::clamp(at.y, area.y, area.GetBottom() + 1 - size.y);
    window->Move(at);
}

void FitDialogsOnScreen() {
    static FittingHook* hook = nullptr;
    if (hook != nullptr) return;
    hook = new FittingHook;
    hook->Register();
}

}  // namespace platform
