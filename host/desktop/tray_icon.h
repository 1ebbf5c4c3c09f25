#pragma once
// CTrayIcon: the main window's icon in the desktop's notification area (system tray). A click
// shows the window; its menu shows the window, locks it or ends the program. The window hides
// into it when it is minimised with "Minimize to System Tray" set, and starts there with the
// start mode "Start on system tray mode".
#include <wx/bmpbndl.h>
#include <wx/taskbar.h>

#include <functional>

namespace host {

class CTrayIcon : public wxTaskBarIcon {
public:
    enum { ID_SHOW = wxID_HIGHEST + 200, ID_LOCK, ID_EXIT };

    struct Actions {
        std::function<void()> show;
        std::function<void()> lock;
        std::function<void()> exit;
        std::function<bool()> locked;  // greys out Lock while true
    };

    explicit CTrayIcon(Actions actions);
    // The icon's picture: a padlock, drawn at any size.
    static wxBitmapBundle Picture();
    // Puts the icon in the tray with `tooltip`; false when there is no tray to put it in.
    bool Place(const wxString& tooltip);

    // The menu the icon opens (made afresh each time; the caller owns it).
    wxMenu* CreatePopupMenu() override;

private:
    Actions actions_;
};

}  // namespace host
