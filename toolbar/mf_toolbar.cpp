#include "toolbar/mf_toolbar.h"

#include "platform/win/com/guid.h"
#include "platform/ui/svg_icon.h"
#include "toolbar/identifiers.h"
#include "toolbar/no_database_dlg.h"
#include "toolbar/native_widgets.h"
#include "toolbar/res/icons.h"
#include "toolbar/res/string_table.h"

#include <wx/utils.h>

namespace formband {
namespace {

constexpr long kToolbarStyle = wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_HORZ_LAYOUT |
                               wxTB_NODIVIDER | wxTB_NOALIGN | wxTAB_TRAVERSAL;

// The image list, in index order.
constexpr std::array<int, 5> kImageIcons{IDI_SAVE, IDI_GENERATE, IDI_WEB_FORMS, IDI_LOCKED,
                                         IDI_UNLOCKED};

// Button positions.
constexpr int kFillPosition = 3;

// The text ids of the seven form actions, by action code - 1.
constexpr std::array<int, kFormActionCount> kActionTexts{
    IDS_GO_AND_LOGIN,       IDS_LOGIN_NEW_WINDOW,  IDS_GO_AND_FILL, IDS_FILL_NEW_WINDOW,
    IDS_LOGIN_CURRENT_FORM, IDS_FILL_CURRENT_FORM, IDS_GO_TO};

// The same texts with a mnemonic each, for the stored forms' submenus.
constexpr std::array<const char*, kFormActionCount> kActionMnemonicTexts{
    "&Go && Login",        "Login in &New Window", "Go && &Fill", "Fill in New &Window",
    "&Login Current Form", "Fill &Current Form",   "Go &to"};

// Ampersands in table texts are left alone and so act as mnemonics, unlike those in form names,
// which go through NameLabel.
wxString Text(int id) {
    return wxString::FromUTF8(LoadToolbarString(id));
}

// A form's name as a menu or button label: its ampersands are shown, not taken as mnemonics.
wxString NameLabel(const std::string& name) {
    wxString label = wxString::FromUTF8(name);
    label.Replace("&", "&&");
    return label;
}

// A form in a menu: its name, marked when filling it into the page shown asks first.
wxString FormLabel(const FormEntry& form) {
    // The mark is added before the ampersands are doubled, so the finished label is escaped once
    // as a whole.
    return form.asks ? NameLabel(FormatToolbarString(IDS_ASKS_MARK, form.name))
                     : NameLabel(form.name);
}

// The action ids share their range with other commands, which sit on odd offsets: 114 is an action
// (offset 4), while 117, Save, has offset 7 and is refused.
bool IsFormActionCommand(int id) {
    return id >= ID_FIRST_FORM_ACTION && id <= ID_LAST_FORM_ACTION &&
           (id - ID_FIRST_FORM_ACTION) % 2 == 0;
}

}  // namespace

CMFToolbar::CMFToolbar(wxWindow* parent, const CommandsFactory& makeCommands,
                       const std::function<std::string(int)>& tooltip)
    : wxToolBar(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), kToolbarStyle,
                "FormBandTOOLBAR"),
      tooltip_(tooltip) {
    // The commands come first because the main button's image depends on them. The factory
    // therefore gets a toolbar that has no images or buttons yet.
    if (makeCommands) commands_ = makeCommands(*this);
    SetToolBitmapSize(wxSize(16, 16));
    for (size_t i = 0; i < kImageIcons.size(); ++i) images_[i] = LoadToolbarIcon(kImageIcons[i]);

    sessionImage_ = CurrentSessionImage();
    AddButton(0, ID_MAIN_MENU, IDS_ZORVANE, sessionImage_, wxITEM_DROPDOWN);
    AddButton(1, ID_SAVE, IDS_SAVE, 0, wxITEM_NORMAL);
    AddButton(2, ID_WEB_FORMS, IDS_WEB_FORMS, 2, wxITEM_DROPDOWN);
    // Button 127 starts hidden; the page decides whether it shows (SetFillButton).
    Realize();
    native::OneFocusStopPerTool(*this);

    Bind(wxEVT_TOOL, &CMFToolbar::OnTool, this);
    Bind(wxEVT_TOOL_DROPDOWN, &CMFToolbar::OnDropDownArrow, this);
    Bind(wxEVT_SIZE, &CMFToolbar::OnSize, this);
    native::LetTabReachTools(*this);
    native::OnToolDownKey(*this, [this](int pos) {
        const wxToolBarToolBase* tool = GetToolByPos(pos);
        if (!tool || tool->GetKind() != wxITEM_DROPDOWN) return false;
        OpenDropDown(tool->GetId());
        return true;
    });

    // The lists are filled only after the buttons are realized and the events bound, so the
    // commands work on a finished toolbar when they refill them.
    if (commands_) {
        commands_->RefillAllForms();
        commands_->RefillPageForms();
    }
    // Checks the session four times a second, but touches the padlock only when WatchSession
    // reports true. Logons and logoffs made by a toolbar command are picked up in OnTool instead.
    sessionWatch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (commands_ && commands_->WatchSession()) RefreshSessionImage();
    });
    sessionWatch_.Start(250);
}

CMFToolbar::~CMFToolbar() {
    // The menus, form lists and images go with their members; the commands may still look at
    // the toolbar, so they go first.
    commands_.reset();
    // The commands may still ask for Browser() while they are being destroyed, so the reference is
    // dropped after them.
    browser_.Reset();
}

wxBitmapBundle CMFToolbar::Image(int index) const {
    if (index >= 0 && index < static_cast<int>(images_.size())) return images_[index];
    // No image: an empty, fully transparent picture keeps the button's text in place.
    return platform::EmptySvgIcon();
}

void CMFToolbar::AddButton(int pos, int id, int textId, int image, wxItemKind kind) {
    // An empty std::function would throw when called, so a missing tooltip source gives an empty
    // text.
    InsertTool(pos, id, Text(textId), Image(image), wxBitmapBundle(), kind,
               wxString::FromUTF8(tooltip_ ? tooltip_(id) : std::string()));
}

void CMFToolbar::SetBrowser(platform::IWebBrowser2* browser) {
    browser_ = platform::ComPtr<platform::IWebBrowser2>(browser);
}

void CMFToolbar::PageChanged() {
    if (commands_) commands_->PageChanged();
}

void CMFToolbar::DocumentComplete() {
    if (commands_) commands_->DocumentComplete();
}

void CMFToolbar::GiveKeyboardToPage() {
    if (wxWindow* page = FindWindowByName("page", wxGetTopLevelParent(this))) page->SetFocus();
}

void CMFToolbar::ShowSessionImage(int index) {
    // The index is recorded along with the bitmap because RefreshSessionImage compares against it
    // to skip needless redraws.
    sessionImage_ = index;
    SetToolNormalBitmap(ID_MAIN_MENU, Image(index));
}

// A host program's session that could be taken over is not a logon here yet: the padlock
// opens when the next command takes it over, and Lock is offered exactly while it is open.
int CMFToolbar::CurrentSessionImage() const {
    if (!commands_ || !commands_->IsDatabaseAvailable()) return kNoImage;
    return commands_->IsLoggedOn() ? kImageUnlocked : kImageLocked;
}

void CMFToolbar::RefreshSessionImage() {
    const int image = CurrentSessionImage();
    if (image != sessionImage_) ShowSessionImage(image);
}

void CMFToolbar::SetFillButton(FillButton state, const std::string& formName) {
    // The old button is removed even when the state is unchanged, because its label or kind may
    // differ. Without this, a second call would insert another tool with the same id.
    if (FindById(ID_FILL)) DeleteTool(ID_FILL);
    fillButton_ = state;
    if (state == FillButton::SingleForm)
        InsertTool(kFillPosition, ID_FILL, NameLabel(formName), Image(2), wxBitmapBundle(),
                   wxITEM_NORMAL);
    else if (state == FillButton::DropDown)
        InsertTool(kFillPosition, ID_FILL, Text(IDS_FILL), Image(2), wxBitmapBundle(),
                   wxITEM_DROPDOWN);
    // Added or removed tools take effect only after Realize. The focus setup is then repeated,
    // since the tools are no longer those it was first applied to.
    Realize();
    native::OneFocusStopPerTool(*this);
}

void CMFToolbar::OnSize(wxSizeEvent& event) {
    // Skipping lets the tool bar's own size handling run.
    event.Skip();
}

void CMFToolbar::OnTool(wxCommandEvent& event) {
    const int id = event.GetId();
    // Whole drop-down buttons open their menu wherever they are clicked.
    if (id == ID_MAIN_MENU || id == ID_WEB_FORMS ||
        (id == ID_FILL && fillButton_ == FillButton::DropDown)) {
        OpenDropDown(id);
        return;
    }
    // The pointer stays on the button while the command's dialog is open: its tooltip would stay
    // drawn over the dialog. It is taken away for as long as the command runs.
    // (Menu choices arrive here too: only a button has a tooltip.)
    const wxString help = FindById(id) ? GetToolShortHelp(id) : wxString();
    if (!help.empty()) SetToolShortHelp(id, "");
    if (!Dispatch(id)) event.Skip();
    if (!help.empty() && FindById(id)) SetToolShortHelp(id, help);
    RefreshSessionImage();
}

void CMFToolbar::OnDropDownArrow(wxCommandEvent& event) {
    OpenDropDown(event.GetId());
}

bool CMFToolbar::Dispatch(int id) {
    if (id == ID_HIDE_TOOLBAR) {
        HideToolbar();
        return true;
    }
    ToolbarCommands* commands = commands_.get();
    const auto run = [&](auto&& call) {
        if (commands) call(*commands);
        return true;
    };
    switch (id) {
        case ID_OPEN:
            return run([](ToolbarCommands& c) { c.OpenDatabase(); });
        case ID_NEW:
            return run([](ToolbarCommands& c) { c.NewDatabase(); });
        case ID_LOCK:
            return run([](ToolbarCommands& c) { c.Lock(); });
        case ID_START_HOST:
            return run([](ToolbarCommands& c) { c.StartHostProgram(); });
        case ID_PASSWORD_GENERATOR:
            return run([](ToolbarCommands& c) { c.RunPasswordGenerator(); });
        case ID_HELP:
            return run([](ToolbarCommands& c) { c.OpenHelp(1040); });
        case ID_TOOLBAR_HELP:
            return run([](ToolbarCommands& c) { c.OpenHelp(1544); });
        case ID_INFORMATION_REQUEST:
            return run(
                [](ToolbarCommands& c) { c.SendSupportMail(SupportMail::InformationRequest); });
        case ID_BUG_REPORT:
            return run([](ToolbarCommands& c) { c.SendSupportMail(SupportMail::BugReport); });
        case ID_ABOUT:
            return run([](ToolbarCommands& c) { c.ShowAbout(); });
        case ID_PROPERTIES:
            return run([](ToolbarCommands& c) { c.ShowProperties(); });
        case ID_SAVE:
            return run([](ToolbarCommands& c) { c.SaveWebForm(); });
        case ID_FILL:
            return run([](ToolbarCommands& c) { c.FillPageForm(0); });
        case ID_EDIT_FORMS:
            return run([](ToolbarCommands& c) { c.EditWebForms(); });
        default:
            break;
    }
    const int formId = contextFormId_;
    if (IsFormActionCommand(id)) {
        const int action = (id - ID_FIRST_FORM_ACTION) / 2 + 1;
        return run([&](ToolbarCommands& c) { c.RunFormAction(formId, action); });
    }
    if (id >= ID_FIRST_DEFAULT_ACTION && id <= ID_LAST_DEFAULT_ACTION) {
        const int action = id - ID_FIRST_DEFAULT_ACTION + 1;
        return run([&](ToolbarCommands& c) { c.SetDefaultAction(formId, action); });
    }
    if (id >= ID_FIRST_PAGE_FORM && id <= ID_LAST_PAGE_FORM)
        return run([&](ToolbarCommands& c) { c.FillPageForm(id - ID_FIRST_PAGE_FORM); });
    if (id >= ID_FIRST_STORED_FORM_ACTION && id <= ID_LAST_STORED_FORM_ACTION &&
        (id - ID_FIRST_STORED_FORM_ACTION) % 8 < kFormActionCount) {
        const size_t index = static_cast<size_t>(id - ID_FIRST_STORED_FORM_ACTION) / 8;
        const int action = (id - ID_FIRST_STORED_FORM_ACTION) % 8 + 1;
        if (index >= allForms_.size()) return true;
        const int storedId = allForms_[index].id;
        return run([&](ToolbarCommands& c) { c.RunFormAction(storedId, action); });
    }
    if (id >= ID_FIRST_STORED_FORM && id <= ID_LAST_STORED_FORM)
        return run([&](ToolbarCommands& c) { c.RunStoredForm(id - ID_FIRST_STORED_FORM); });
    return false;
}

void CMFToolbar::HideToolbar() {
    if (!browser_) return;
    // The band is named by its class id in text form, and false asks the browser to hide it.
    browser_->ShowBrowserBar(platform::Variant::Text(platform::FormatGuid(CLSID_ZiruvUro)),
                             platform::Variant::Bool(false), platform::Variant());
}

std::unique_ptr<wxMenu> CMFToolbar::BuildMainMenu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_START_HOST, wxString::FromUTF8(kProgramTitle));
    menu->AppendSeparator();
    menu->Append(ID_NEW, Text(IDS_NEW));
    menu->Append(ID_OPEN, Text(IDS_OPEN));
    menu->AppendSeparator();
    menu->Append(ID_LOCK, Text(IDS_LOCK));
    // Lock stays visible but greyed out unless a user is logged on, whereas Properties below is
    // left out altogether when there is no database.
    menu->Enable(ID_LOCK, commands_ && commands_->IsDatabaseAvailable() && commands_->IsLoggedOn());
    menu->Append(ID_PASSWORD_GENERATOR, Text(IDS_PASSWORD_GENERATOR));
    if (commands_ && commands_->IsDatabaseAvailable())
        menu->Append(ID_PROPERTIES, Text(IDS_PROPERTIES));
    // The submenu is made with plain new because the parent menu owns it once AppendSubMenu has
    // taken it.
    auto* help = new wxMenu();
    help->Append(ID_HELP, Text(IDS_HELP));
    help->Append(ID_TOOLBAR_HELP, Text(IDS_TOOLBAR_HELP));
    help->AppendSeparator();
    help->Append(ID_INFORMATION_REQUEST, Text(IDS_INFORMATION_REQUEST));
    help->Append(ID_BUG_REPORT, Text(IDS_BUG_REPORT));
    help->AppendSeparator();
    help->Append(ID_ABOUT, Text(IDS_ABOUT));
    menu->AppendSubMenu(help, Text(IDS_HELP_MENU));
    menu->AppendSeparator();
    menu->Append(ID_HIDE_TOOLBAR, Text(IDS_HIDE_TOOLBAR));
    return menu;
}

std::unique_ptr<wxMenu> CMFToolbar::BuildWebFormsMenu() {
    auto menu = std::make_unique<wxMenu>();
    // Without a passwords file the menu leads to one instead of to a box saying there is none.
    if (commands_ && !commands_->IsDatabaseAvailable() && !commands_->CanReadHostSession()) {
        menu->Append(ID_OPEN, wxString::FromUTF8(kOpenDatabaseText));
        menu->Append(ID_NEW, wxString::FromUTF8(kNewDatabaseText));
        return menu;
    }
    menu->Append(ID_EDIT_FORMS, Text(IDS_EDIT_FORMS));
    menu->AppendSeparator();
    const int count =
        std::min<int>(allForms_.size(), ID_LAST_STORED_FORM - ID_FIRST_STORED_FORM + 1);
    for (int i = 0; i < count; ++i)
        menu->Append(ID_FIRST_STORED_FORM + i, FormLabel(allForms_[i]), BuildFormActionsMenu(i));
    return menu;
}

wxMenu* CMFToolbar::BuildFormActionsMenu(int index) {
    int preferred = commands_ ? commands_->DefaultAction(allForms_[index].id) : kDefaultFormAction;
    if (preferred < 1 || preferred > kFormActionCount) preferred = kDefaultFormAction;
    auto* menu = new wxMenu();
    const auto add = [&](int action) {
        return menu->Append(ID_FIRST_STORED_FORM_ACTION + 8 * index + action - 1,
                            kActionMnemonicTexts[action - 1]);
    };
    native::ShowBold(*add(preferred));
    for (int action = 1; action <= kFormActionCount; ++action)
        if (action != preferred) add(action);
    return menu;
}

std::unique_ptr<wxMenu> CMFToolbar::BuildFillMenu() {
    auto menu = std::make_unique<wxMenu>();
    const int count = std::min<int>(pageForms_.size(), ID_LAST_PAGE_FORM - ID_FIRST_PAGE_FORM + 1);
    for (int i = 0; i < count; ++i) menu->Append(ID_FIRST_PAGE_FORM + i, FormLabel(pageForms_[i]));
    return menu;
}

void CMFToolbar::OpenDropDown(int id) {
    const int pos = GetToolPos(id);
    // The Fill button may be hidden, and then there is nothing to open a menu under.
    if (pos == wxNOT_FOUND) return;
    if (id == ID_MAIN_MENU)
        dropDown_ = BuildMainMenu();
    else if (id == ID_WEB_FORMS)
        dropDown_ = BuildWebFormsMenu();
    else if (id == ID_FILL)
        dropDown_ = BuildFillMenu();
    else
        return;
    native::OnItemRightClick(*dropDown_, [this](int position) { OnDropDownRightClick(position); });

    // The menu opens at the button's left-bottom corner.
    wxRect button = native::ToolRect(*this, pos);
    // GetBottom is the last row inside the button, so one more pixel puts the menu just below it.
    // An empty rectangle means the place is unknown, and the mouse position is used.
    wxPoint at = button.IsEmpty() ? ScreenToClient(wxGetMousePosition())
                                  : wxPoint(button.GetLeft(), button.GetBottom() + 1);
    contextRequested_ = false;
    trackingWebForms_ = id == ID_WEB_FORMS;
    // Returns only once the menu has closed, so the tracking flag covers the time on screen and a
    // right-click made meanwhile is known afterwards.
    PopupMenu(dropDown_.get(), at);
    trackingWebForms_ = false;
    // A right-click on a stored form closed the menu to make way for the form's own menu.
    if (contextRequested_) {
        contextRequested_ = false;
        OpenContextMenu(contextPoint_);
    }
}

void CMFToolbar::OnDropDownRightClick(int position) {
    // Only the stored forms of the web forms menu have a context menu; "Edit..." and the
    // separator above them do not, nor does any item of the other menus.
    if (!trackingWebForms_ || position < 2) return;
    // Two entries precede the forms, so position 4 is allForms_[2]. Entries added above the forms
    // in BuildWebFormsMenu must be counted here and in the check above.
    const size_t index = static_cast<size_t>(position - 2);
    if (index >= allForms_.size()) return;
    contextFormId_ = allForms_[index].id;
    contextRequested_ = true;
    contextPoint_ = wxGetMousePosition();
    // Closing the menu lets PopupMenu return in OpenDropDown, which then opens the form's menu at
    // the point saved here.
    native::CloseMenu(*dropDown_);
}

void CMFToolbar::OpenContextMenu(const wxPoint& screenPoint) {
    contextMenu_ = std::make_unique<wxMenu>();
    for (int action = 1; action <= kFormActionCount; ++action)
        contextMenu_->Append(ID_FIRST_FORM_ACTION + 2 * (action - 1),
                             Text(kActionTexts[action - 1]));
    contextMenu_->AppendSeparator();
    auto* defaults = new wxMenu();
    for (int action = 1; action <= kFormActionCount; ++action)
        defaults->AppendCheckItem(ID_FIRST_DEFAULT_ACTION + action - 1,
                                  Text(kActionTexts[action - 1]));
    int current = commands_ ? commands_->DefaultAction(contextFormId_) : kDefaultFormAction;
    // A code outside 1 to 7 would tick an item that does not exist, so it is shown as the default,
    // 3.
    if (current < 1 || current > kFormActionCount) current = kDefaultFormAction;
    defaults->Check(ID_FIRST_DEFAULT_ACTION + current - 1, true);
    contextMenu_->AppendSubMenu(defaults, Text(IDS_SET_DEFAULT_ACTION));
    // A choice made here returns through OnTool to Dispatch, which takes the form from
    // contextFormId_, as these ids carry only the action.
    PopupMenu(contextMenu_.get(), ScreenToClient(screenPoint));
}

}  // namespace formband
