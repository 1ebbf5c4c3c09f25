// The toolbar window with observed commands: its buttons, the image of the session state, the
// drop-down menus and the context menu of a stored web form, used with the pointer as a user
// does, and the dispatch of every command id.
#include "page_browser/page_browser.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/icon_checks.h"
#include "tests/toolbar/popup_menus.h"
#include "toolbar/identifiers.h"
#include "toolbar/mf_toolbar.h"
#include "toolbar/reflection_wnd.h"
#include "toolbar/res/icons.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <sstream>
#include <tuple>

namespace {

using namespace formband;
using toolbartest::PopupMenus;
using toolbartest::ShownItem;

// What the commands are asked, in order, and what they answer.
struct Observed {
    // With these starting values, a session that is logged on and a database that is there, a new
    // toolbar shows the unlocked image. A test that wants another start sets the fields before it
    // builds the toolbar, since the image is chosen during creation.
    bool loggedOn = true;
    bool hostSession = false;
    bool databaseAvailable = true;
    // An action number from 1 to 7, counted in the order of the context menu. With 6, the sixth
    // entry of the "Set Default Action" submenu carries the mark.
    int defaultAction = 3;
    std::vector<FormEntry> allForms;
    std::vector<FormEntry> pageForms;
    // One text per recorded call, with its arguments in parentheses, such as
    // "RunFormAction(42,1)", or the bare name where there are none. Comparing the whole vector
    // checks the calls, their order and that nothing else was called.
    std::vector<std::string> calls;
};

// Stands in for the real commands. Questions about the session and database are answered from
// Observed without a record, so the toolbar may ask them as often as it likes without upsetting a
// test. Everything else leaves a text in the call list and has no further effect, except the two
// refills, which also fill the toolbar's lists.
class ObservedCommands : public ToolbarCommands {
public:
    ObservedCommands(CMFToolbar& toolbar, Observed& observed) : toolbar_(toolbar), o_(observed) {}

    bool IsLoggedOn() override { return o_.loggedOn; }
    bool CanReadHostSession() override { return o_.hostSession; }
    bool IsDatabaseAvailable() override { return o_.databaseAvailable; }
    bool WatchSession() override { return false; }
    int DefaultAction(int formId) override {
        Call("DefaultAction", formId);
        return o_.defaultAction;
    }
    void RefillAllForms() override {
        Call("RefillAllForms");
        // Copies the list, so the observed one stays whole for a later refill. A test may also
        // assign the toolbar's list directly; a refill would then replace it with the observed
        // one.
        toolbar_.AllForms() = o_.allForms;
    }
    void RefillPageForms() override {
        Call("RefillPageForms");
        toolbar_.PageForms() = o_.pageForms;
    }
    void PageChanged() override { Call("PageChanged"); }
    void DocumentComplete() override { Call("DocumentComplete"); }
    void OpenDatabase() override { Call("OpenDatabase"); }
    void NewDatabase() override { Call("NewDatabase"); }
    void Lock() override { Call("Lock"); }
    void StartHostProgram() override { Call("StartHostProgram"); }
    void RunPasswordGenerator() override { Call("RunPasswordGenerator"); }
    void OpenHelp(int contextId) override { Call("OpenHelp", contextId); }
    void SendSupportMail(SupportMail kind) override {
        // Any kind other than BugReport is recorded as "InformationRequest".
        Call(kind == SupportMail::BugReport ? "BugReport" : "InformationRequest");
    }
    void ShowAbout() override { Call("ShowAbout"); }
    void SaveWebForm() override { Call("SaveWebForm"); }
    void FillPageForm(int index) override { Call("FillPageForm", index); }
    void RunStoredForm(int index) override { Call("RunStoredForm", index); }
    void RunFormAction(int formId, int action) override { Call("RunFormAction", formId, action); }
    void SetDefaultAction(int formId, int action) override {
        Call("SetDefaultAction", formId, action);
    }
    void EditWebForms() override { Call("EditWebForms"); }
    void ShowProperties() override { Call("ShowProperties"); }

private:
    // Turns a call into one comparable text. The fold handles the arguments from left to right,
    // and n++ yields 0 just for the first, which gets "(" while the later ones get ",". For
    // "RunFormAction" with 42 and 1 the text grows as "RunFormAction", "(42", ",1", and the
    // closing ")" follows because n is then 2. Without arguments n stays 0 and no parentheses
    // appear.
    template <class... Args>
    void Call(const char* name, Args... args) {
        std::ostringstream text;
        text << name;
        int n = 0;
        ((text << (n++ == 0 ? "(" : ",") << args), ...);
        if (n > 0) text << ")";
        o_.calls.push_back(text.str());
    }

    CMFToolbar& toolbar_;
    // Refers to the fixture's member, which outlives the window: TearDown destroys the frame
    // before the fixture itself goes.
    Observed& o_;
};

class ToolbarWindowTest : public ::testing::Test {
protected:
    // The display check comes before the first window is made, as no frame can be created without
    // a display. Until the frame exists frame_ is null, which is why TearDown tests it.
    void SetUp() override {
        VC_REQUIRE_DISPLAY_FOR(testsupport::StartWx(), "no display (use xvfb-run)");
        frame_ = new wxFrame(nullptr, wxID_ANY, "toolbar", wxPoint(100, 100), wxSize(600, 120));
        frame_->Show();
    }
    void TearDown() override {
        // wxWidgets puts off the deletion of a top-level window, so events are pumped afterwards
        // to let it happen before the next test. The frame takes its child windows with it, so no
        // test deletes toolbar_.
        if (frame_) frame_->Destroy();
        testsupport::Pump(50);
    }

    // Builds the toolbar in the bare frame and returns it ready for use. Set observed_ first if
    // the creation should see other values. Creation itself calls both refills, so the record is
    // cleared at the end and a test finds just the calls it caused.
    CMFToolbar& MakeToolbar() {
        // The toolbar is handed a factory and not a finished object, because the commands need a
        // reference to the toolbar they serve.
        toolbar_ = new CMFToolbar(
            frame_,
            [this](CMFToolbar& t) { return std::make_unique<ObservedCommands>(t, observed_); },
            &CReflectionWnd::TooltipText);
        frame_->Layout();
        testsupport::Pump(100);
        observed_.calls.clear();
        return *toolbar_;
    }

    // Clicks a whole drop-down button and hands its menu to `script`.
    void OpenMenu(int button, PopupMenus& menus, PopupMenus::Script script) {
        // The script has to be queued before the click: the popup runs its own event loop inside
        // ClickButton, which returns once the menu has closed. For the same reason a script may
        // capture the caller's locals by reference, and the caller can check what it collected
        // straight afterwards.
        menus.Then(std::move(script));
        ClickButton(button);
    }
    void ClickButton(int button) {
        // The event goes straight to the toolbar's handlers, so neither the pointer's position nor
        // the layout matters for this click.
        wxCommandEvent click(wxEVT_TOOL, button);
        click.SetEventObject(toolbar_);
        toolbar_->ProcessWindowEvent(click);
    }

    // Hands over the record and leaves an empty one, so each check covers just the calls since the
    // previous take.
    std::vector<std::string> TakeCalls() { return std::exchange(observed_.calls, {}); }

    wxFrame* frame_ = nullptr;
    CMFToolbar* toolbar_ = nullptr;
    Observed observed_;
};

TEST_F(ToolbarWindowTest, FourButtonsWithTextsTooltipsAndDropDowns) {
    CMFToolbar& toolbar = MakeToolbar();
    struct Button {
        int id;
        std::string label;
        std::string tip;
        wxItemKind kind;
    };
    const std::vector<Button> expected{
        {ID_MAIN_MENU, "Zorvane", "", wxITEM_DROPDOWN},
        {ID_SAVE, "Save", "Save current Web Form", wxITEM_NORMAL},
        {ID_WEB_FORMS, "Web Forms", "Open saved Web Forms", wxITEM_DROPDOWN}};
    // An assertion that stops the test, because the loop below dereferences the tool at each
    // expected position.
    ASSERT_EQ(toolbar.GetToolsCount(), expected.size()) << "the Fill button starts hidden";
    for (size_t pos = 0; pos < expected.size(); ++pos) {
        const wxToolBarToolBase* tool = toolbar.GetToolByPos(static_cast<int>(pos));
        EXPECT_EQ(tool->GetId(), expected[pos].id);
        EXPECT_EQ(tool->GetLabel().utf8_string(), expected[pos].label);
        EXPECT_EQ(tool->GetShortHelp().utf8_string(), expected[pos].tip);
        EXPECT_EQ(tool->GetKind(), expected[pos].kind);
        EXPECT_TRUE(tool->IsEnabled());
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
    }
    EXPECT_EQ(toolbar.GetName(), "FormBandTOOLBAR");

    // The Fill button follows the page: a single form shows its name, several a drop-down.
    toolbar.SetFillButton(CMFToolbar::FillButton::SingleForm, "Bank login");
    // Positions count from 0, so 3 puts Fill behind the three permanent buttons. The test stops
    // here if the button is absent, since the next lines dereference what FindById returns.
    ASSERT_EQ(toolbar.GetToolPos(ID_FILL), 3);
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetLabel(), "Bank login");
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetKind(), wxITEM_NORMAL);
    toolbar.SetFillButton(CMFToolbar::FillButton::DropDown);
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetLabel(), "Fill");
    EXPECT_EQ(toolbar.FindById(ID_FILL)->GetKind(), wxITEM_DROPDOWN);
    toolbar.SetFillButton(CMFToolbar::FillButton::Hidden);
    // Hiding takes the button off the bar altogether; it is not merely disabled.
    EXPECT_EQ(toolbar.GetToolPos(ID_FILL), wxNOT_FOUND);
}

// On a screen scaled twice, every button's picture is drawn at 32 pixels, not enlarged from 16,
// and stays visible on the light and on the dark theme's toolbar: with either padlock (the main
// menu button's picture while a user is logged on and while none is).
TEST_F(ToolbarWindowTest, ButtonPicturesAreSharpAtScale2AndSeenOnLightAndDark) {
    CMFToolbar& toolbar = MakeToolbar();
    toolbar.SetFillButton(CMFToolbar::FillButton::DropDown);
    for (int session : {kImageUnlocked, kImageLocked}) {
        toolbar.ShowSessionImage(session);
        for (size_t pos = 0; pos < toolbar.GetToolsCount(); ++pos) {
            const wxToolBarToolBase* tool = toolbar.GetToolByPos(pos);
            SCOPED_TRACE(tool->GetLabel().utf8_string() + " with image " + std::to_string(session));
            EXPECT_EQ(tool->GetNormalBitmapBundle().GetDefaultSize(), wxSize(16, 16));
            testsupport::ExpectSharpAndSeenOnLightAndDark(tool->GetNormalBitmapBundle());
        }
    }
    // The rest of the toolbar's art: the generator's key.
    testsupport::ExpectSharpAndSeenOnLightAndDark(LoadToolbarIcon(IDI_GENERATE));
}

TEST_F(ToolbarWindowTest, SessionImageAndFormListsAtCreation) {
    struct Case {
        bool loggedOn, host, database;
        int image;
    };
    // The rows show which answer wins. A missing database gives no image even when logged on, and
    // a readable host session leaves the image locked while nobody is logged on.
    for (const Case& c : std::vector<Case>{{false, false, true, kImageLocked},
                                           {true, false, true, kImageUnlocked},
                                           {false, true, true, kImageLocked},
                                           {true, true, false, kNoImage}}) {
        observed_.loggedOn = c.loggedOn;
        observed_.hostSession = c.host;
        observed_.databaseAvailable = c.database;
        observed_.calls.clear();
        // Built here and not through MakeToolbar, which would clear the very calls that are
        // checked below.
        auto* toolbar = new CMFToolbar(
            frame_,
            [this](CMFToolbar& t) { return std::make_unique<ObservedCommands>(t, observed_); },
            &CReflectionWnd::TooltipText);
        EXPECT_EQ(toolbar->SessionImage(), c.image)
            << "logged on " << c.loggedOn << ", host " << c.host << ", database " << c.database;
        EXPECT_EQ(observed_.calls, (std::vector<std::string>{"RefillAllForms", "RefillPageForms"}));
        // Removes this round's toolbar so that the next one is again the only one in the frame.
        toolbar->Destroy();
    }
}

// The padlock follows the session as every command leaves it, and Lock is offered exactly
// while it shows open.
TEST_F(ToolbarWindowTest, ThePadlockFollowsTheSessionAfterEachCommand) {
    observed_.loggedOn = false;
    CMFToolbar& toolbar = MakeToolbar();
    // Makes sure that the first step, which opens the padlock, is a real change.
    ASSERT_EQ(toolbar.SessionImage(), kImageLocked);
    struct Step {
        bool loggedOn, database;
        int image;
    };
    // Each step differs in its image from the one before, locked to unlocked, locked, none and
    // unlocked again, so an image that was left standing fails at once.
    for (const Step& step : std::vector<Step>{{true, true, kImageUnlocked},
                                              {false, true, kImageLocked},
                                              {true, false, kNoImage},
                                              {true, true, kImageUnlocked}}) {
        observed_.loggedOn = step.loggedOn;  // what the command did to the session
        observed_.databaseAvailable = step.database;
        // The observed Save changes no state itself, which is why the new state is set before the
        // click: the toolbar finds it when it looks again after the command.
        ClickButton(ID_SAVE);
        EXPECT_EQ(toolbar.SessionImage(), step.image)
            << "logged on " << step.loggedOn << ", database " << step.database;
    }
}

TEST_F(ToolbarWindowTest, CommandIdsReachTheirCommands) {
    CMFToolbar& toolbar = MakeToolbar();
    // The context menu of form 42 was the last one opened.
    observed_.allForms = {{42, "Mail"}};
    // The toolbar was created with an empty list, so the form is put in directly. The observed
    // list holds the same form, so a refill would change nothing.
    toolbar.AllForms() = observed_.allForms;
    PopupMenus menus(&toolbar);
    // Position 2 is the first form, after "Edit..." and the separator. The right-click opens the
    // context menu, which takes the second script and is closed without a choice. What remains is
    // the form id, which the action commands below need because their own ids don't carry one.
    menus.Then([](wxMenu& menu) { PopupMenus::ClickItem(menu, 2, wxMOUSE_BTN_RIGHT); });
    menus.Then([](wxMenu& menu) { PopupMenus::Close(menu); });
    ClickButton(ID_WEB_FORMS);
    testsupport::Pump(50);
    ASSERT_EQ(toolbar.ContextFormId(), 42);
    // Drops the DefaultAction call made when the context menu opened.
    TakeCalls();

    // Ranges are tried at their ends. Context actions have ids two apart, 110 + 2 * (action - 1),
    // so 120 is action 6 and 122 is action 7; 115, 117 and 121 between them are other commands.
    // Default actions run from 220, so 226 is action 7. Page forms count from 501 and stored forms
    // from 601: 600 - 501 = 99 and 800 - 601 = 199. These indexes are passed on even though the
    // lists are shorter.
    const std::vector<std::pair<int, std::string>> table{
        {105, "OpenDatabase"},
        {109, "StartHostProgram"},
        {110, "RunFormAction(42,1)"},
        {112, "RunFormAction(42,2)"},
        {120, "RunFormAction(42,6)"},
        {122, "RunFormAction(42,7)"},
        {115, "OpenHelp(1040)"},
        {1004, "OpenHelp(1544)"},
        {117, "SaveWebForm"},
        {121, "InformationRequest"},
        {126, "BugReport"},
        {127, "FillPageForm(0)"},
        {131, "RunPasswordGenerator"},
        {142, "Lock"},
        {209, "NewDatabase"},
        {220, "SetDefaultAction(42,1)"},
        {226, "SetDefaultAction(42,7)"},
        {501, "FillPageForm(0)"},
        {600, "FillPageForm(99)"},
        {601, "RunStoredForm(0)"},
        {800, "RunStoredForm(199)"},
        {1005, "ShowAbout"},
        {1007, "EditWebForms"},
        {107, "ShowProperties"},
    };
    for (const auto& [id, call] : table) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&toolbar);
        toolbar.ProcessWindowEvent(event);
        // Exactly one call per id, so a command that also caused a refill would fail here.
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{call}) << "command " << id;
    }
    // Ids between and beyond the table's ranges, and the items that are not built yet.
    for (int id : {113, 219, 227, 500, 801}) {
        // 219 and 227 lie just outside the default actions 220 to 226; 500 lies just before the
        // first page form and 801 just after the last stored form.
        wxCommandEvent event(wxEVT_MENU, id);
        toolbar.ProcessWindowEvent(event);
        EXPECT_TRUE(TakeCalls().empty()) << "command " << id;
        // Dispatch tells whether it took the id, so an unknown id must give false as well as leave
        // no call.
        EXPECT_FALSE(toolbar.Dispatch(id)) << "command " << id;
    }
}

TEST_F(ToolbarWindowTest, HideToolbarAsksTheBrowserToHideTheBand) {
    CMFToolbar& toolbar = MakeToolbar();
    auto browser = platform::PageBrowser::Create();
    const std::string clsid = platform::FormatGuid(CLSID_ZiruvUro);
    // The band is shown first and that is asserted, otherwise the check after the command would
    // pass without the toolbar doing anything.
    browser->ShowBrowserBar(platform::Variant::Text(clsid), platform::Variant::Bool(true), {});
    ASSERT_TRUE(browser->IsBrowserBarShown(CLSID_ZiruvUro));
    toolbar.SetBrowser(browser.Get());
    EXPECT_TRUE(toolbar.Dispatch(ID_HIDE_TOOLBAR));
    EXPECT_FALSE(browser->IsBrowserBarShown(CLSID_ZiruvUro));
    // The toolbar lives until TearDown, longer than the local browser, so the pointer is taken
    // back here. This also sets up the last check.
    toolbar.SetBrowser(nullptr);
    // The result is still true: the id is known and counts as handled, though there is nothing to
    // hide.
    EXPECT_TRUE(toolbar.Dispatch(ID_HIDE_TOOLBAR)) << "without a browser it does nothing";
}

TEST_F(ToolbarWindowTest, MainMenuHoldsItsItemsAndGraysLockWithoutASession) {
    CMFToolbar& toolbar = MakeToolbar();
    PopupMenus menus(&toolbar);
    const std::vector<ShownItem> help{{115, "Help"},           {1004, "Toolbar Help"},
                                      {wxID_SEPARATOR, "---"}, {121, "Information Request"},
                                      {126, "Bug Report"},     {wxID_SEPARATOR, "---"},
                                      {1005, "About..."}};
    // Properties... shows while there is a database file.
    int round = 0;
    for (auto [loggedOn, database] : {std::pair{true, true}, {false, true}, {false, false}}) {
        observed_.loggedOn = loggedOn;
        observed_.databaseAvailable = database;
        std::vector<ShownItem> shown, shownHelp;
        OpenMenu(ID_MAIN_MENU, menus, [&](wxMenu& menu) {
            shown = toolbartest::ItemsOf(menu);
            // Help stands at position 8 when "Properties..." is in the menu and at 7 when it is
            // not. If no submenu is found there, shownHelp stays empty and the comparison below
            // fails, without a null pointer being followed.
            if (wxMenuItem* sub = menu.FindItemByPosition(database ? 8 : 7);
                sub && sub->GetSubMenu())
                shownHelp = toolbartest::ItemsOf(*sub->GetSubMenu());
            // A right-click on a main menu item opens no context menu and chooses nothing.
            PopupMenus::ClickItem(menu, 3, wxMOUSE_BTN_RIGHT);
            // Closing is delayed to give a context menu time to appear, so that the count of
            // opened menus below would catch it. The menu stays open until then, so holding it by
            // reference is sound.
            toolbartest::After(600, [&menu] { PopupMenus::Close(menu); });
        });
        // Must hold before shown is indexed at 7 or 8 below.
        ASSERT_EQ(shown.size(), database ? 11u : 10u);
        // The submenu's id is taken from the menu itself, so for Help the label, state and place
        // are compared but not the number. Lock is enabled just when someone is logged on and
        // there is a database.
        std::vector<ShownItem> expected{{109, "Zorvane Vidazave Dodazid"},
                                        {wxID_SEPARATOR, "---"},
                                        {209, "New..."},
                                        {105, "Open..."},
                                        {wxID_SEPARATOR, "---"},
                                        {142, "Lock", loggedOn && database},
                                        {131, "Password Generator..."},
                                        {shown[database ? 8 : 7].id, "Help"},
                                        {wxID_SEPARATOR, "---"},
                                        {1006, "Hide Toolbar"}};
        // Index 7 is the place after "Password Generator...", which moves Help from 7 to 8.
        if (database) expected.insert(expected.begin() + 7, {107, "Properties..."});
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(shownHelp, help);
        // The counter runs over the whole test, one menu per round, so a single extra menu makes
        // it too high.
        EXPECT_EQ(menus.Opened(), ++round) << "no context menu opened";
        EXPECT_TRUE(TakeCalls().empty());
    }
}

// Each drop-down opens with its top-left corner at its button's bottom-left corner, wherever
// the pointer is.
TEST_F(ToolbarWindowTest, DropDownMenusOpenUnderTheirButton) {
    CMFToolbar& toolbar = MakeToolbar();
    toolbar.SetFillButton(CMFToolbar::FillButton::DropDown);
    testsupport::Pump(100);
    // A menu that opened at the pointer would then land far outside the tolerance of 4 pixels.
    wxUIActionSimulator().MouseMove(1200, 1000);  // far from the toolbar
    testsupport::Pump(100);
    PopupMenus menus(&toolbar);
    for (int id : {ID_MAIN_MENU, ID_WEB_FORMS, ID_FILL}) {
        SCOPED_TRACE(id);
        // ToolRect takes a position and not an id. Its result is relative to the toolbar, so the
        // corner is converted to screen coordinates below, to match the origin that GDK reports.
        const wxRect button = native::ToolRect(toolbar, toolbar.GetToolPos(id));
        ASSERT_FALSE(button.IsEmpty());
        const wxPoint under = toolbar.ClientToScreen(button.GetBottomLeft());
        wxPoint opened;
        OpenMenu(id, menus, [&opened](wxMenu& menu) {
            // The menu's window has a place on the screen just while it is open, so it is read
            // inside the script, before the close.
            gdk_window_get_origin(gtk_widget_get_window(menu.m_menu), &opened.x, &opened.y);
            PopupMenus::Close(menu);
        });
        EXPECT_NEAR(opened.x, under.x, 4);
        EXPECT_NEAR(opened.y, under.y, 4);
    }
}

TEST_F(ToolbarWindowTest, WebFormsMenuListsEveryStoredFormAfterEdit) {
    CMFToolbar& toolbar = MakeToolbar();
    PopupMenus menus(&toolbar);
    std::vector<ShownItem> shown;
    // Empty list: "Edit..." and a separator.
    OpenMenu(ID_WEB_FORMS, menus, [&](wxMenu& menu) {
        shown = toolbartest::ItemsOf(menu);
        PopupMenus::Close(menu);
    });
    EXPECT_EQ(shown, (std::vector<ShownItem>{{1007, "Edit..."}, {wxID_SEPARATOR, "---"}}));
    EXPECT_FALSE(toolbar.IsTrackingWebFormsMenu());

    // Each form is a submenu of its actions, the default one first and in bold; a click on
    // one of them runs it.
    toolbar.AllForms() = {{7, "Bank"}, {12, "Mail & News"}};
    observed_.defaultAction = 6;
    std::vector<ShownItem> actions;
    std::vector<bool> bold;
    bool tracking = false;
    OpenMenu(ID_WEB_FORMS, menus, [&](wxMenu& menu) {
        shown = toolbartest::ItemsOf(menu);
        tracking = toolbar.IsTrackingWebFormsMenu();
        wxMenu* sub = menu.FindItemByPosition(3)->GetSubMenu();
        ASSERT_NE(sub, nullptr);
        actions = toolbartest::ItemsOf(*sub);
        for (const wxMenuItem* item : sub->GetMenuItems())
            bold.push_back(toolbartest::ShownBold(*item));
        PopupMenus::ClickItem(menu, 3, wxMOUSE_BTN_LEFT);  // opens the submenu
        toolbartest::After(600, [sub] { PopupMenus::ClickItem(*sub, 1, wxMOUSE_BTN_LEFT); });
    });
    testsupport::Pump(1200);
    EXPECT_EQ(
        shown,
        (std::vector<ShownItem>{
            {1007, "Edit..."}, {wxID_SEPARATOR, "---"}, {601, "Bank"}, {602, "Mail & News"}}));
    EXPECT_TRUE(tracking);
    const int base = ID_FIRST_STORED_FORM_ACTION + 8;  // the second form's actions
    EXPECT_EQ(actions, (std::vector<ShownItem>{{base + 5, "Fill Current Form"},
                                               {base + 0, "Go & Login"},
                                               {base + 1, "Login in New Window"},
                                               {base + 2, "Go & Fill"},
                                               {base + 3, "Fill in New Window"},
                                               {base + 4, "Login Current Form"},
                                               {base + 6, "Go to"}}));
    EXPECT_EQ(bold, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"DefaultAction(7)", "DefaultAction(12)",
                                                     "RunFormAction(12,1)"}));
}

// Without a passwords file (nor a host program's session to take one from) the menu leads to one.
TEST_F(ToolbarWindowTest, WebFormsMenuWithoutADatabaseOffersToOpenOrCreateOne) {
    observed_.databaseAvailable = false;
    CMFToolbar& toolbar = MakeToolbar();
    PopupMenus menus(&toolbar);
    for (int position : {0, 1}) {
        std::vector<ShownItem> shown;
        OpenMenu(ID_WEB_FORMS, menus, [&](wxMenu& menu) {
            shown = toolbartest::ItemsOf(menu);
            PopupMenus::ClickItem(menu, position, wxMOUSE_BTN_LEFT);
        });
        testsupport::Pump(100);
        EXPECT_EQ(shown, (std::vector<ShownItem>{{ID_OPEN, "Open a passwords file…"},
                                                 {ID_NEW, "Create a new passwords file…"}}));
        EXPECT_EQ(TakeCalls(),
                  std::vector<std::string>{position == 0 ? "OpenDatabase" : "NewDatabase"});
    }
}

TEST_F(ToolbarWindowTest, RightClickOnAStoredFormOpensItsContextMenu) {
    CMFToolbar& toolbar = MakeToolbar();
    toolbar.AllForms() = {{7, "Bank"}, {12, "Mail"}};
    observed_.defaultAction = 6;
    PopupMenus menus(&toolbar);
    std::vector<ShownItem> shown, defaults;
    menus.Then([](wxMenu& menu) { PopupMenus::ClickItem(menu, 3, wxMOUSE_BTN_RIGHT); });
    menus.Then([&](wxMenu& menu) {
        shown = toolbartest::ItemsOf(menu);
        if (wxMenuItem* sub = menu.FindItemByPosition(8); sub && sub->GetSubMenu())
            defaults = toolbartest::ItemsOf(*sub->GetSubMenu());
        PopupMenus::ClickItem(menu, 0, wxMOUSE_BTN_LEFT);  // Go && Login
    });
    ClickButton(ID_WEB_FORMS);
    testsupport::Pump(300);
    EXPECT_EQ(toolbar.ContextFormId(), 12);
    const std::vector<std::string> texts{
        "Go & Login",         "Login in New Window", "Go & Fill", "Fill in New Window",
        "Login Current Form", "Fill Current Form",   "Go to"};
    ASSERT_EQ(shown.size(), 9u);
    ASSERT_EQ(defaults.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(shown[i], (ShownItem{110 + 2 * i, texts[i]}));
        EXPECT_EQ(defaults[i], (ShownItem{220 + i, texts[i], true, i == 5}));
    }
    EXPECT_EQ(shown[7].label, "---");
    EXPECT_EQ(shown[8].label, "Set Default Action");
    // The menu asks each form's default action for its submenu, the context menu once more.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"DefaultAction(7)", "DefaultAction(12)",
                                                     "DefaultAction(12)", "RunFormAction(12,1)"}));
}

TEST_F(ToolbarWindowTest, RightClickOnEditOrTheSeparatorOpensNoContextMenu) {
    CMFToolbar& toolbar = MakeToolbar();
    toolbar.AllForms() = {{7, "Bank"}};
    PopupMenus menus(&toolbar);
    for (int position : {0, 1}) {
        OpenMenu(ID_WEB_FORMS, menus, [position](wxMenu& menu) {
            PopupMenus::ClickItem(menu, position, wxMOUSE_BTN_RIGHT);
            toolbartest::After(600, [&menu] { PopupMenus::Close(menu); });
        });
        EXPECT_EQ(menus.Opened(), position + 1) << "position " << position;
    }
    EXPECT_EQ(toolbar.ContextFormId(), -1);
    // Only the form's submenu asked for its default action, once for each menu.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"DefaultAction(7)", "DefaultAction(7)"}));
}

TEST_F(ToolbarWindowTest, FillMenuShowsThePageFormsInListOrder) {
    CMFToolbar& toolbar = MakeToolbar();
    // The order tells list order from a sorted one: sorting by id, or by name with capitals first,
    // would put "Beta" on top.
    toolbar.PageForms() = {{9, "alpha"}, {3, "Beta"}, {5, "gamma"}};
    toolbar.SetFillButton(CMFToolbar::FillButton::DropDown);
    PopupMenus menus(&toolbar);
    std::vector<ShownItem> shown;
    OpenMenu(ID_FILL, menus, [&](wxMenu& menu) {
        shown = toolbartest::ItemsOf(menu);
        // This menu starts with the forms, without "Edit..." or a separator, so position 1 is
        // already the second form, id 502 and index 502 - 501 = 1.
        PopupMenus::ClickItem(menu, 1, wxMOUSE_BTN_LEFT);
    });
    testsupport::Pump(100);
    EXPECT_EQ(shown, (std::vector<ShownItem>{{501, "alpha"}, {502, "Beta"}, {503, "gamma"}}));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"FillPageForm(1)"});
}

}  // namespace

// The toolbar between two other controls, used with the keyboard only.
TEST_F(ToolbarWindowTest, TabReachesTheButtonsAndKeysOpenTheirMenus) {
    // MakeToolbar puts the toolbar straight into the frame, so the window is built by hand here.
    // Tab order in a wxPanel follows the order of creation, so the text field, the toolbar and the
    // button must be created in just this sequence.
    auto* panel = new wxPanel(frame_);
    auto* before = new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "before");
    toolbar_ = new CMFToolbar(
        panel, [this](CMFToolbar& t) { return std::make_unique<ObservedCommands>(t, observed_); },
        &CReflectionWnd::TooltipText);
    CMFToolbar& toolbar = *toolbar_;
    auto* after = new wxButton(panel, wxID_ANY, "after");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(before, wxSizerFlags().Expand());
    column->Add(&toolbar, wxSizerFlags().Expand());
    column->Add(after);
    panel->SetSizer(column);
    frame_->Layout();
    // Keys go to the window under the pointer on a display without a window manager.
    wxUIActionSimulator keys;
    keys.MouseMove(before->GetScreenRect().GetPosition() + wxPoint(5, 5));
    before->SetFocus();
    testsupport::Pump(300);
    // Without the focus on the first control the Tab presses below would start from an unknown
    // place, so the test stops here.
    ASSERT_EQ(wxWindow::FindFocus(), before);
    // Simulated keys travel through the display and not by a direct call, so events are pumped
    // after each one before its effect can be checked.
    const auto press = [&keys](int key, int modifiers = wxMOD_NONE) {
        keys.Char(key, modifiers);
        testsupport::Pump(150);
    };

    // Removes the refills made at creation, as MakeToolbar does for the other tests.
    observed_.calls.clear();

    press(WXK_TAB);
    EXPECT_EQ(native::FocusedToolPosition(toolbar), 0) << "Tab skipped the toolbar";

    // Enter opens the main menu; the keyboard chooses its first item.
    PopupMenus menus(&toolbar);
    // The menu's own event loop is running by now, so the keys are sent without the pump in press.
    // Down selects the first item and Return chooses it, id 109.
    menus.Then([&keys](wxMenu&) {
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    press(WXK_RETURN);
    // Unlike ClickButton, press may return while the menu is still at work, so more time is given
    // for the script and the chosen command to finish.
    testsupport::Pump(800);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"StartHostProgram"});

    // Right moves to Save, which Space presses; Down on Web Forms opens its menu.
    press(WXK_RIGHT);
    EXPECT_EQ(native::FocusedToolPosition(toolbar), 1);
    press(WXK_SPACE);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"SaveWebForm"});
    press(WXK_RIGHT);
    std::vector<ShownItem> shown;
    menus.Then([&shown](wxMenu& menu) {
        shown = toolbartest::ItemsOf(menu);
        PopupMenus::Close(menu);
    });
    press(WXK_DOWN);
    testsupport::Pump(800);
    // Counts the main menu and this one.
    EXPECT_EQ(menus.Opened(), 2);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().id, ID_EDIT_FORMS);

    // Tab leaves the toolbar for the next control, Shift+Tab comes back to it.
    press(WXK_TAB);
    // A single Tab leaves the whole toolbar, whichever button has the focus; the arrow keys move
    // between the buttons.
    EXPECT_EQ(wxWindow::FindFocus(), after);
    press(WXK_TAB, wxMOD_SHIFT);
    // Position 2 is Web Forms, the button that had the focus when Tab left the toolbar.
    EXPECT_EQ(native::FocusedToolPosition(toolbar), 2);
}
