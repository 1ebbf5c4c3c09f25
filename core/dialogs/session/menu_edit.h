#pragma once
// CMenuEdit: a text edit with our own context menu in place of the toolkit's: Undo, Cut, Copy,
// Paste, Delete, Select All and Keyboard, each enabled only when it can act. Keyboard opens the
// secure keyboard on the edit's text and, when it closes with OK, puts the typed text back with
// the caret at its end. A read-only edit offers only Copy and Select All.
#include <wx/textctrl.h>

#include <memory>

class wxMenu;

namespace vc {

class CMenuEdit : public wxTextCtrl {
public:
    // Command ids of the menu.
    enum : int {
        ID_EDIT_UNDO = wxID_UNDO,
        ID_EDIT_CUT = wxID_CUT,
        ID_EDIT_COPY = wxID_COPY,
        ID_EDIT_PASTE = wxID_PASTE,
        ID_EDIT_DELETE = wxID_CLEAR,
        ID_EDIT_SELECT_ALL = 0x7400,
        ID_EDIT_KEYBOARD = 32972 - 0x2000,  // wx menu ids stay below 0x7FFF
    };

    CMenuEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);

    // The context menu as it would show now, items enabled for the edit's current state.
    std::unique_ptr<wxMenu> CreateContextMenu();

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKeyboard();
    bool HasSelectedText() const;
    static bool ClipboardHasText();
};

}  // namespace vc
