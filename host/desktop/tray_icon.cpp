/*
 * Shows the tray icon and passes its click and menu commands on to the functions in actions_.
 * Clicks and menu items arrive as events on the icon object itself, where the constructor binds
 * them; the menu only carries the ids.
 */
#include "host/desktop/tray_icon.h"

#include <wx/menu.h>

namespace host {
namespace {

// A padlock, the program's sign, drawn at whatever size the tray asks for.
constexpr char kPadlock[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"
 viewBox="0 0 16 16"><path d="M4.5 7V5a3.5 3.5 0 0 1 7 0v2" fill="none" stroke="#3a4a5c"
 stroke-width="1.6"/><rect x="2.5" y="7" width="11" height="8" rx="1.5" fill="#e2a72e"
 stroke="#7a5410"/><rect x="7.2" y="9.5" width="1.6" height="3" rx="0.8" fill="#3a4a5c"/></svg>)";

}  // namespace

// The functions are called without a check, so all four must be set; an empty std::function throws
// when called.
CTrayIcon::CTrayIcon(Actions actions) : actions_(std::move(actions)) {
    Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) { actions_.show(); });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { actions_.show(); }, ID_SHOW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { actions_.lock(); }, ID_LOCK);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { actions_.exit(); }, ID_EXIT);
}

wxBitmapBundle CTrayIcon::Picture() {
    return wxBitmapBundle::FromSVG(kPadlock, wxSize(16, 16));
}

bool CTrayIcon::Place(const wxString& tooltip) {
    return SetIcon(Picture(), tooltip);
}

wxMenu* CTrayIcon::CreatePopupMenu() {
    auto* menu = new wxMenu;
    menu->Append(ID_SHOW, "&Open VaultCore");
    menu->Append(ID_LOCK, "&Lock");
    // The state is asked for while the menu is being built, so Lock is greyed by the state at that
    // moment.
    menu->Enable(ID_LOCK, !actions_.locked());
    menu->AppendSeparator();
    menu->Append(ID_EXIT, "E&xit");
    return menu;
}

}  // namespace host
