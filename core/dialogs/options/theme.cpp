#include "core/dialogs/options/theme.h"

#include "core/settings/settings_file.h"

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/window.h>

namespace vc {

int CurrentTheme() {
    return EffectiveTheme(ReadSettingInt(SettingNamed("General", "theme")));
}

wxColour ThemeBackground(int theme) {
    switch (EffectiveTheme(theme)) {
        case 1:
            return wxColour(0xDC, 0xE8, 0xF8);  // blue
        case 2:
            return wxColour(0xE8, 0xEB, 0xD6);  // olive
        case 3:
            return wxColour(0xE6, 0xE6, 0xEC);  // silver
        default:
            return wxColour();
    }
}

void ApplyTheme(wxWindow* window, int theme) {
    if (window == nullptr) return;
    const wxColour background = ThemeBackground(theme);
    if (!background.IsOk()) return;
    // Only the surfaces take the colour; entry fields, lists and buttons keep their own.
    if (wxDynamicCast(window, wxDialog) || wxDynamicCast(window, wxPanel) ||
        wxDynamicCast(window, wxStaticBox))
        window->SetBackgroundColour(background);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) ApplyTheme(child, theme);
    window->Refresh();
}

}  // namespace vc
