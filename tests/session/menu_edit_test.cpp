// CMenuEdit: which context-menu items a user is offered, and what they do.
#include "core/settings/settings_file.h"
#include "core/dialogs/session/menu_edit.h"
#include "core/dialogs/tools/secure_keyboard_dlg.h"
#include "tests/support/dialog_driver.h"

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>

#include <functional>

namespace {

namespace ts = testsupport;
using vc::CMenuEdit;

// A dialog holding one edit, as a record page or the logon dialog does.
class EditHost : public wxDialog {
public:
    // The wxDialog base is built before the member, so the edit can take this dialog as its
    // parent. The parent then owns it and destroys it along with the dialog, which is why the
    // plain pointer is never deleted here.
    EditHost(const std::string& text, long style)
        : wxDialog(nullptr, wxID_ANY, "Edit host"),
          edit(new CMenuEdit(this, wxID_ANY, wxString::FromUTF8(text), wxDefaultPosition,
                             wxDefaultSize, style)) {}
    CMenuEdit* edit;
};

// Shows an edit in a modal dialog and runs the script on it while the dialog is up. The handler
// has to be registered first, because ShowModal blocks until EndModal is called. Callers may
// capture locals by reference, since the script has finished by the time this returns.
void RunWithEdit(const std::string& text, long style, std::function<void(CMenuEdit&)> script,
                 ts::DialogDriver& driver) {
    driver.OnDialog<EditHost>([script](EditHost& host) {
        script(*host.edit);
        host.EndModal(wxID_OK);
    });
    EditHost host(text, style);
    host.ShowModal();
}

// Sends the menu command straight to the edit, without popping up a menu. ProcessEvent is
// synchronous, so the effect can be checked on the next line; a command that opens a modal dialog
// needs its handler registered beforehand.
void Choose(CMenuEdit& edit, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(&edit);
    edit.GetEventHandler()->ProcessEvent(event);
}

TEST(MenuEdit, OffersOnlyWhatCanActOnTheTextAndSelection) {
    VC_REQUIRE_WX();
    {
        // The locker holds the clipboard open only within this block, so it is closed again before
        // any edit is asked whether it can paste. SetData takes ownership of the data object.
        wxClipboardLocker lock;
        ASSERT_TRUE(!!lock);
        wxTheClipboard->SetData(new wxTextDataObject("clip"));
    }
    struct Case {
        const char* text;
        // Selection bounds, end exclusive: 2 to 4 in "abcdef" selects "cd", and equal values are a
        // bare caret.
        long from, to;
        bool readOnly;
        bool cut, copy, paste, del, selectAll, keyboard;
    };
    const Case cases[] = {
        {"abcdef", 2, 4, false, true, true, true, true, true, true},
        {"abcdef", 0, 6, false, true, true, true, true, false, true},  // all selected already
        {"abcdef", 3, 3, false, false, false, true, false, true, true},
        {"", 0, 0, false, false, false, true, false, false, true},
        {"abcdef", 2, 4, true, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.from) + "-" +
                     std::to_string(c.to) + (c.readOnly ? " read-only" : ""));
        ts::DialogDriver driver;
        RunWithEdit(
            c.text, c.readOnly ? wxTE_READONLY : 0,
            [&](CMenuEdit& edit) {
                edit.SetSelection(c.from, c.to);
                std::unique_ptr<wxMenu> menu = edit.CreateContextMenu();
                // The count is the same for all cases: an item that does not apply is disabled,
                // not left out.
                EXPECT_EQ(menu->GetMenuItemCount(), 10u);
                EXPECT_EQ(menu->IsEnabled(CMenuEdit::ID_EDIT_CUT), c.cut);
                EXPECT_EQ(menu->IsEnabled(CMenuEdit::ID_EDIT_COPY), c.copy);
                EXPECT_EQ(menu->IsEnabled(CMenuEdit::ID_EDIT_PASTE), c.paste);
                EXPECT_EQ(menu->IsEnabled(CMenuEdit::ID_EDIT_DELETE), c.del);
                EXPECT_EQ(menu->IsEnabled(CMenuEdit::ID_EDIT_SELECT_ALL), c.selectAll);
                EXPECT_EQ(menu->IsEnabled(CMenuEdit::ID_EDIT_KEYBOARD), c.keyboard);
                // Undo is checked only for the read-only edit; the table makes no claim about it
                // elsewhere.
                if (c.readOnly) {
                    EXPECT_FALSE(menu->IsEnabled(CMenuEdit::ID_EDIT_UNDO));
                }
            },
            driver);
    }
}

TEST(MenuEdit, DeleteAndSelectAllActOnTheEdit) {
    VC_REQUIRE_WX();
    ts::DialogDriver driver;
    RunWithEdit(
        "abcdef", 0,
        [](CMenuEdit& edit) {
            edit.SetSelection(2, 4);
            Choose(edit, CMenuEdit::ID_EDIT_DELETE);
            // Removing "cd" leaves four characters, so selecting all must then give 0 to 4.
            EXPECT_EQ(ts::TextOf(&edit), "abef");
            Choose(edit, CMenuEdit::ID_EDIT_SELECT_ALL);
            // Starting from -1 keeps an unwritten result from passing as position 0.
            long from = -1, to = -1;
            edit.GetSelection(&from, &to);
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, 4);
        },
        driver);
}

TEST(MenuEdit, KeyboardReplacesTheTextOnOkOnly) {
    VC_REQUIRE_WX();
    ts::DialogDriver driver;
    RunWithEdit(
        "start", 0,
        [&driver](CMenuEdit& edit) {
            // Registered from inside the running script, before the command that opens the
            // keyboard modally.
            driver.OnDialog<vc::CSecureKeyboardDlg>([](vc::CSecureKeyboardDlg& dlg) {
                wxWindow* text = ts::FindById(&dlg, vc::CSecureKeyboardDlg::IDC_TEXT);
                EXPECT_EQ(ts::TextOf(text), "start");
                // The text is changed before Cancel, so an edit still reading "start" shows that
                // the change was dropped.
                ts::SetText(text, "typed on keys");
                ts::Click(ts::FindById(&dlg, wxID_CANCEL));
            });
            Choose(edit, CMenuEdit::ID_EDIT_KEYBOARD);
            EXPECT_EQ(ts::TextOf(&edit), "start");

            driver.OnDialog<vc::CSecureKeyboardDlg>([](vc::CSecureKeyboardDlg& dlg) {
                ts::SetText(ts::FindById(&dlg, vc::CSecureKeyboardDlg::IDC_TEXT), "typed on keys");
                ts::Click(ts::FindById(&dlg, wxID_OK));
            });
            Choose(edit, CMenuEdit::ID_EDIT_KEYBOARD);
            EXPECT_EQ(ts::TextOf(&edit), "typed on keys");
            // The caret ends up behind the new text, at position 13 here, so typing continues
            // after it.
            EXPECT_EQ(edit.GetInsertionPoint(), edit.GetLastPosition());
        },
        driver);
}

// A masked password stays masked on the keyboard, whatever the keyboard's own setting says,
// and showing it there once leaves that setting alone.
TEST(MenuEdit, KeyboardOfAPasswordBoxOpensMasked) {
    VC_REQUIRE_WX();
    constexpr const vc::Setting& showText = vc::SettingNamed("General", "showp2");
    // With the setting at 1, a keyboard that followed it would open unmasked, so the masked start
    // must come from the edit's own style.
    ASSERT_TRUE(vc::WriteSettingInt(showText, 1));
    ts::DialogDriver driver;
    RunWithEdit(
        "master", wxTE_PASSWORD,
        [&driver](CMenuEdit& edit) {
            driver.OnDialog<vc::CSecureKeyboardDlg>([](vc::CSecureKeyboardDlg& dlg) {
                auto* show = ts::Find<wxCheckBox>(&dlg, vc::CSecureKeyboardDlg::IDC_SHOW_TEXT);
                wxWindow* text = ts::FindById(&dlg, vc::CSecureKeyboardDlg::IDC_TEXT);
                EXPECT_FALSE(show->GetValue());
                EXPECT_TRUE(text->HasFlag(wxTE_PASSWORD));
                ts::SetChecked(show, true);
                // Looked up again, so the check does not depend on the earlier pointer still being
                // the live control after the box is ticked.
                text = ts::FindById(&dlg, vc::CSecureKeyboardDlg::IDC_TEXT);
                EXPECT_FALSE(text->HasFlag(wxTE_PASSWORD));
                EXPECT_EQ(ts::TextOf(text), "master");
                ts::Click(ts::FindById(&dlg, wxID_CANCEL));
            });
            Choose(edit, CMenuEdit::ID_EDIT_KEYBOARD);
        },
        driver);
    // A 0 here would mean that the forced masking had been stored as the user's choice.
    EXPECT_EQ(vc::ReadSettingInt(showText), 1);
}

}  // namespace
