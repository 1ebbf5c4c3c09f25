#include "core/dialogs/session/menu_edit.h"

#include "core/session/logon_texts.h"
#include "core/dialogs/tools/secure_keyboard_dlg.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>

namespace vc {

CMenuEdit::CMenuEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style) {
    Bind(wxEVT_CONTEXT_MENU, &CMenuEdit::OnContextMenu, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Undo(); }, ID_EDIT_UNDO);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Cut(); }, ID_EDIT_CUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, ID_EDIT_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Paste(); }, ID_EDIT_PASTE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RemoveSelection(); }, ID_EDIT_DELETE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(); }, ID_EDIT_SELECT_ALL);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnKeyboard(); }, ID_EDIT_KEYBOARD);
}

bool CMenuEdit::HasSelectedText() const {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    return from != to;
}

bool CMenuEdit::ClipboardHasText() {
    wxClipboardLocker lock;
    if (!lock) return false;
    return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
}

std::unique_ptr<wxMenu> CMenuEdit::CreateContextMenu() {
    const bool editable = IsEditable();
    const bool selected = HasSelectedText();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    const bool wholeSelected = from == 0 && to == GetLastPosition();

    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_EDIT_UNDO, kMenuEditUndo)->Enable(editable && CanUndo());
    menu->AppendSeparator();
    menu->Append(ID_EDIT_CUT, kMenuEditCut)->Enable(editable && selected);
    menu->Append(ID_EDIT_COPY, kMenuEditCopy)->Enable(selected);
    menu->Append(ID_EDIT_PASTE, kMenuEditPaste)->Enable(editable && ClipboardHasText());
    menu->Append(ID_EDIT_DELETE, kMenuEditDelete)->Enable(editable && selected);
    menu->AppendSeparator();
    menu->Append(ID_EDIT_SELECT_ALL, kMenuEditSelectAll)->Enable(!IsEmpty() && !wholeSelected);
    menu->AppendSeparator();
    // The keyboard replaces the text, so a read-only edit does not offer it.
    menu->Append(ID_EDIT_KEYBOARD, kMenuEditKeyboard)->Enable(editable);
    return menu;
}

void CMenuEdit::OnContextMenu(wxContextMenuEvent& event) {
    SetFocus();
    std::unique_ptr<wxMenu> menu = CreateContextMenu();
    const wxPoint at = event.GetPosition();
    PopupMenu(menu.get(), at == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(at));
}

void CMenuEdit::OnKeyboard() {
    if (!IsEditable()) return;
    // A masked password stays masked on the keyboard too.
    CSecureKeyboardDlg keyboard(wxGetTopLevelParent(this), GetValue().utf8_string(),
                                HasFlag(wxTE_PASSWORD) ? CSecureKeyboardDlg::Text::Masked
                                                       : CSecureKeyboardDlg::Text::AsSetting);
    if (keyboard.ShowModal() != wxID_OK) return;
    SetValue(wxString::FromUTF8(keyboard.text()));
    SetFocus();
    SetInsertionPointEnd();
    ShowPosition(GetLastPosition());
}

}  // namespace vc
