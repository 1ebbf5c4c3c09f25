#pragma once
// toolbar/ is libFormBand.so, the browser toolbar; it uses session_client/, exports/, platform/
// and the browser's interfaces of page_browser/.
//
// CMFToolbar: the toolbar control of one browser window, window name "FormBandTOOLBAR". It
// holds the four buttons (the main menu button, Save, Web Forms and Fill), opens their
// drop-down menus, opens the context menu of a stored web form on a right-click in the web
// forms menu, and dispatches every command id to the toolbar's own work or to ToolbarCommands.
//
// Buttons, by position: 0 command 111 "Zorvane" (whole drop-down: the main menu, image showing
// the session state), 1 command 117 "Save", 2 command 123 "Web Forms" (whole drop-down: every
// stored form), 3 command 127 "Fill" (hidden, or one page form's name, or a drop-down of the
// page's forms). Image indices: 0 save, 1 generate, 2 web forms, 3 locked, 4 unlocked.
//
// In the web forms menu each stored form is a submenu of its seven actions: its default action
// first, in bold, then the others; each with a mnemonic. A right-click on a form opens the
// context menu of the same actions and "Set Default Action".
#include "page_browser/browser_interfaces.h"
#include "session_client/form_lists.h"
#include "toolbar/toolbar_commands.h"

#include <wx/bmpbndl.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace formband {

// Command ids of the buttons and menus.
enum CommandId : int {
    ID_OPEN = 105,
    ID_PROPERTIES = 107,
    ID_START_HOST = 109,
    ID_MAIN_MENU = 111,
    ID_HELP = 115,
    ID_SAVE = 117,
    ID_INFORMATION_REQUEST = 121,
    ID_WEB_FORMS = 123,
    ID_BUG_REPORT = 126,
    ID_FILL = 127,
    ID_PASSWORD_GENERATOR = 131,
    ID_LOCK = 142,
    ID_NEW = 209,
    ID_TOOLBAR_HELP = 1004,
    ID_ABOUT = 1005,
    ID_HIDE_TOOLBAR = 1006,
    ID_EDIT_FORMS = 1007,
    // The seven form actions of the context menu: 110 + 2 * (action - 1).
    ID_FIRST_FORM_ACTION = 110,
    ID_LAST_FORM_ACTION = 122,
    // "Set Default Action": 220 + action - 1.
    ID_FIRST_DEFAULT_ACTION = 220,
    ID_LAST_DEFAULT_ACTION = 226,
    // Fill menu: 501 + index of the page forms list; web forms menu: 601 + index of the all
    // forms list.
    ID_FIRST_PAGE_FORM = 501,
    ID_LAST_PAGE_FORM = 600,
    ID_FIRST_STORED_FORM = 601,
    ID_LAST_STORED_FORM = 800,
    // The actions of each stored form's submenu in the web forms menu:
    // 2000 + 8 * index of the all forms list + action - 1.
    ID_FIRST_STORED_FORM_ACTION = 2000,
    ID_LAST_STORED_FORM_ACTION = 2000 + 8 * (ID_LAST_STORED_FORM - ID_FIRST_STORED_FORM) + 6,
};

// Image indices of button 111.
inline constexpr int kImageLocked = 3;
inline constexpr int kImageUnlocked = 4;
inline constexpr int kNoImage = -1;

// Form action codes, 1 to 7; 3 is the default.
inline constexpr int kFormActionCount = 7;
inline constexpr int kDefaultFormAction = 3;

class CMFToolbar : public wxToolBar {
public:
    using CommandsFactory = std::function<std::unique_ptr<ToolbarCommands>(CMFToolbar&)>;
    enum class FillButton { Hidden, SingleForm, DropDown };

    // Builds the toolbar in `parent`: images, buttons, then both form lists. `tooltip` gives
    // a button's tooltip text by command id ("" for none).
    CMFToolbar(wxWindow* parent, const CommandsFactory& makeCommands,
               const std::function<std::string(int)>& tooltip);
    ~CMFToolbar() override;

    // The browser of this window (held with a reference; null drops it).
    void SetBrowser(platform::IWebBrowser2* browser);
    platform::IWebBrowser2* Browser() const { return browser_.Get(); }

    // Browser events, handed to the commands.
    void PageChanged();
    void DocumentComplete();

    // Gives the keyboard to the page of this browser window (the window named "page"), so that
    // Enter after a fill goes to the filled form rather than to the address bar.
    void GiveKeyboardToPage();

    // Shows image `index` (kImageLocked, kImageUnlocked or kNoImage) on button 111.
    void ShowSessionImage(int index);
    int SessionImage() const { return sessionImage_; }
    // Shows the image of the session as it is now: unlocked while a user is logged on to the
    // file, locked otherwise, none without a database file. Run after every command.
    void RefreshSessionImage();
    // Sets button 127: hidden; the only page form's name; or "Fill" with a drop-down.
    void SetFillButton(FillButton state, const std::string& formName = "");

    std::vector<FormEntry>& PageForms() { return pageForms_; }
    std::vector<FormEntry>& AllForms() { return allForms_; }
    // The form whose context menu was opened last; -1 before the first.
    int ContextFormId() const { return contextFormId_; }
    // True while the web forms menu is on screen.
    bool IsTrackingWebFormsMenu() const { return trackingWebForms_; }

    // Carries out command `id` as a menu choice or button click does. False for an id the
    // toolbar does not handle.
    bool Dispatch(int id);

    // Tab reaches the buttons, unlike wx's other tool bars; Enter or Space presses the focused
    // button and Down opens its menu.
    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

private:
    int CurrentSessionImage() const;
    void AddButton(int pos, int id, int textId, int image, wxItemKind kind);
    void OnTool(wxCommandEvent& event);
    void OnDropDownArrow(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OpenDropDown(int id);
    std::unique_ptr<wxMenu> BuildMainMenu();
    std::unique_ptr<wxMenu> BuildWebFormsMenu();
    // The actions of entry `index` of the all forms list, its default action first.
    wxMenu* BuildFormActionsMenu(int index);
    std::unique_ptr<wxMenu> BuildFillMenu();
    void OnDropDownRightClick(int position);
    void OpenContextMenu(const wxPoint& screenPoint);
    void HideToolbar();
    wxBitmapBundle Image(int index) const;

    std::unique_ptr<ToolbarCommands> commands_;
    std::function<std::string(int)> tooltip_;
    std::array<wxBitmapBundle, 5> images_;
    platform::ComPtr<platform::IWebBrowser2> browser_;
    std::unique_ptr<wxMenu> dropDown_;
    std::unique_ptr<wxMenu> contextMenu_;
    std::vector<FormEntry> pageForms_;
    std::vector<FormEntry> allForms_;
    int contextFormId_ = -1;
    bool trackingWebForms_ = false;
    bool contextRequested_ = false;
    wxPoint contextPoint_;
    int sessionImage_ = kImageLocked;
    FillButton fillButton_ = FillButton::Hidden;
    // Watches the session: one that ends elsewhere shows the padlock closed at once.
    wxTimer sessionWatch_;
};

}  // namespace formband
