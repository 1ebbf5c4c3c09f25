// Every window fits a small screen, 1280 x 800 pixels, at scale 1 and at scale 2, in the light
// and in the dark theme: each opens wholly on the screen, centred on the window it was opened
// from, with its OK / Cancel buttons in view and its list columns as wide as their texts.
// The checks run in a program of their own on an X server of that size (xvfb-run).
#include "core/dialogs/records/choose_icon_dlg.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/records/template_pg_details.h"
#include "core/dialogs/art/tree_icons.h"
#include "core/dialogs/tools/tool_icons.h"
#include "core/dialogs/session/logon_dlg.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "host/main_window/first_run_dlg.h"
#include "host/main_window/main_wnd.h"
#include "platform/ui/screen_fit.h"
#include "tests/host/logged_on_database.h"
#include "tests/support/build_folders.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/icon_checks.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <wx/html/helpfrm.h>
#include <wx/listctrl.h>
#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/scrolwin.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>

namespace {

using host::CMainWnd;
using testsupport::FindByName;

constexpr char kPassword[] = "correct horse battery";

std::string Text(const wxRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
           "+" + std::to_string(r.y);
}

// The whole screen, pixel for pixel (at any scale).
wxImage Screen() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return wxImage();
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* shot =
        XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    wxImage image;
    if (shot != nullptr) {
        image.Create(attributes.width, attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

void SaveScreen(const std::string& path) {
    const wxImage image = Screen();
    ASSERT_TRUE(image.IsOk());
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}

// The picture the user sees in `area` of `window` (in the window's own units) on a screen scaled
// twice is drawn for that scale: one drawn at the normal scale and doubled would be made of
// uniform 2 x 2 blocks.
void ExpectDrawnTwiceAsFine(wxWindow* window, const wxRect& area) {
    const wxImage screen = Screen();
    ASSERT_TRUE(screen.IsOk());
    const wxRect shown((window->GetScreenPosition() + area.GetPosition()) * 2, area.GetSize() * 2);
    if (!wxRect(screen.GetSize()).Contains(shown)) {
        ADD_FAILURE() << "the icon at " << Text(shown) << " is off the screen";
        return;
    }
    const wxImage icon = screen.GetSubImage(shown);
    int mixedBlocks = 0;
    for (int y = 0; y + 1 < icon.GetHeight(); y += 2)
        for (int x = 0; x + 1 < icon.GetWidth(); x += 2) {
            // A difference of a few levels is the theme's shading, not the icon.
            int low = 255 * 3, high = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sum = icon.GetRed(x + dx, y + dy) + icon.GetGreen(x + dx, y + dy) +
                                    icon.GetBlue(x + dx, y + dy);
                    low = std::min(low, sum);
                    high = std::max(high, sum);
                }
            if (high - low > 48) ++mixedBlocks;
        }
    EXPECT_GT(mixedBlocks, 8) << "drawn at the normal scale and doubled";
}

// Each column of every report list in `root` holds its header and the texts of its first rows.
void ExpectColumnsFit(wxWindow* root) {
    for (wxWindow* child : root->GetChildren()) {
        ExpectColumnsFit(child);
        auto* list = dynamic_cast<wxListCtrl*>(child);
        if (list == nullptr || !list->InReportView() || !list->IsShownOnScreen()) continue;
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem header;
            header.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, header);
            const int width = list->GetColumnWidth(column);
            EXPECT_GE(width, list->GetTextExtent(header.GetText()).x)
                << list->GetName() << ": header \"" << header.GetText() << "\" cut";
            for (long row = 0; row < std::min(list->GetItemCount(), 50); ++row) {
                const wxString text = list->GetItemText(row, column);
                // The first column's text follows the row's icon.
                wxListItem item;
                item.SetId(row);
                item.SetMask(wxLIST_MASK_IMAGE);
                const bool hasIcon = column == 0 && list->GetItem(item) && item.GetImage() >= 0;
                const int icon = hasIcon ? list->FromDIP(24) : 0;
                EXPECT_GE(width, list->GetTextExtent(text).x + icon)
                    << list->GetName() << ": \"" << text << "\" cut";
            }
        }
    }
}

// What the user notices of a window opened from `owner`: it lies on the screen, centred on
// `owner` as far as the screen allows, its buttons can be seen and clicked, its columns are
// whole. Saves a screenshot as `name`.
void ExpectFitted(wxTopLevelWindow& window, wxWindow* owner, const std::string& name) {
    SCOPED_TRACE(name);
    testsupport::Pump(150);
    const wxRect area = platform::WorkAreaOf(&window);
    const wxRect rect = window.GetScreenRect();
    EXPECT_TRUE(area.Contains(rect)) << Text(rect) << " is not within the screen " << Text(area);
    if (owner != nullptr) {
        const wxRect around = owner->GetScreenRect();
        const int x = std::clamp(around.x + (around.width - rect.width) / 2, area.x,
                                 area.GetRight() + 1 - rect.width);
        const int y = std::clamp(around.y + (around.height - rect.height) / 2, area.y,
                                 area.GetBottom() + 1 - rect.height);
        EXPECT_NEAR(rect.x, x, 2) << "not centred on " << Text(around);
        EXPECT_NEAR(rect.y, y, 2) << "not centred on " << Text(around);
    }
    // A button is in view when every window around it shows all of it.
    for (int id : {wxID_OK, wxID_CANCEL, wxID_CLOSE}) {
        wxWindow* button = window.FindWindow(id);
        if (button == nullptr || !button->IsShown()) continue;
        const wxRect at = button->GetScreenRect();
        for (wxWindow* p = button->GetParent(); p != nullptr && p != &window; p = p->GetParent())
            EXPECT_TRUE(wxRect(p->GetScreenPosition(), p->GetClientSize()).Contains(at))
                << "button " << id << " at " << Text(at) << " hidden in " << p->GetName();
        EXPECT_TRUE(area.Contains(at)) << "button " << id << " off the screen";
    }
    ExpectColumnsFit(&window);
    if (const char* out = std::getenv("VC_SCREENSHOT_DIR")) {
        const char* tag = std::getenv("VC_FIT_TAG");
        SaveScreen(std::string(out) + "/fit_" + name + "_" + (tag ? tag : "") + ".png");
    }
}

// The logon dialog's options button shows its menu glyph clearly on the theme's buttons.
void ExpectOptionsGlyphStandsOut(wxDialog& logon) {
    auto* button = dynamic_cast<wxBitmapButton*>(logon.FindWindow(vc::CLogOnDlg::IDC_OPTIONS));
    ASSERT_NE(button, nullptr);
    const wxImage glyph = button->GetBitmap().ConvertToImage();
    ASSERT_TRUE(glyph.HasAlpha());
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const auto lum = [](int r, int g, int b) { return 0.3 * r + 0.59 * g + 0.11 * b; };
    const double background = lum(face.Red(), face.Green(), face.Blue());
    int ink = 0, clear = 0;
    for (int y = 0; y < glyph.GetHeight(); ++y)
        for (int x = 0; x < glyph.GetWidth(); ++x) {
            if (glyph.GetAlpha(x, y) < 200) continue;
            ++ink;
            if (std::abs(lum(glyph.GetRed(x, y), glyph.GetGreen(x, y), glyph.GetBlue(x, y)) -
                         background) > 90)
                ++clear;
        }
    ASSERT_GT(ink, 0);
    EXPECT_EQ(clear, ink) << "the menu glyph fades into the button";
}

// Run by ScreenFit below on a 1280 x 800 X server at the scale GDK_SCALE says.
TEST(ScreenFitOn, DISABLED_ASmallScreen) {
    VC_REQUIRE_WX();
    const char* scaleText = std::getenv("GDK_SCALE");
    const int scale = scaleText ? std::atoi(scaleText) : 1;
    std::string path;
    vc::Rights rights{};
    vc::SessionValues session;
    ASSERT_NO_FATAL_FAILURE(
        testsupport::MakeLoggedOnDatabase("screen_fit", kPassword, path, rights, session));
    const std::string key = session.masterKey;
    const int login = vc::CreateNewObject(session, 2, 14);
    vc::SetObjectFieldValue(session, "Bank of Springfield", login, 1);
    vc::SetObjectFieldValue(session, "homer", login, 9);
    const int contact = vc::CreateNewObject(session, vc::kContactTemplate, 13);
    vc::SetObjectFieldValue(session, "Ned Flanders", contact, 1);

    auto* window = new CMainWnd(path, key, 2, rights);
    window->Show();
    testsupport::Pump(300);
    EXPECT_EQ(window->GetContentScaleFactor(), scale);
    const wxRect area = platform::WorkAreaOf(window);
    EXPECT_EQ(area.GetSize() * scale, wxSize(1280, 800)) << "not the screen asked for";
    ExpectFitted(*window, nullptr, "main_window");
    // Smaller than the screen, the window moves aside, so that centring on it shows.
    if (window->GetSize().x < area.width - 100) window->Move(area.x + 30, area.y + 20);
    testsupport::Pump(100);

    const auto command = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        testsupport::Pump(50);
    };
    const auto select = [&](const char* name) {
        testsupport::SetText(FindByName(window, "search"), name);
        auto* list = dynamic_cast<wxListCtrl*>(FindByName(window, "records"));
        ASSERT_EQ(list->GetItemCount(), 1);
        testsupport::SelectListItem(list, 0);
    };
    const struct {
        const char* name;
        std::function<void()> open;
    } kWindows[] = {
        {"about", [&] { command(wxID_ABOUT); }},
        {"properties", [&] { command(CMainWnd::ID_PROPERTIES); }},
        {"options", [&] { command(wxID_PREFERENCES); }},
        {"web_forms", [&] { command(CMainWnd::ID_WEB_FORMS); }},
        {"generator", [&] { command(CMainWnd::ID_PASSWORD_GENERATOR); }},
        {"users", [&] { command(CMainWnd::ID_USERS); }},
        {"change_password", [&] { command(CMainWnd::ID_CHANGE_PASSWORD); }},
        {"new_database", [&] { command(CMainWnd::ID_NEW_DATABASE); }},
        {"login_record",
         [&] {
             select("Bank of");
             command(CMainWnd::ID_OPEN_RECORD);
         }},
        {"contact_record",
         [&] {
             select("Flanders");
             command(CMainWnd::ID_OPEN_RECORD);
         }},
        {"first_run", [&] { host::CFirstRunDlg(window).ShowModal(); }},
        {"logon",
         [&] {
             window->Lock();
             testsupport::Click(FindByName(window, "logon"));
         }},
    };
    // The record dialog's Details page and the icon chooser it opens: their icons are drawn for
    // the screen's scale, not doubled from 16 pixels.
    {
        testsupport::DialogDriver driver;
        driver.OnDialog<vc::CChooseIconDlg>([&](vc::CChooseIconDlg& chooser) {
            ExpectFitted(chooser, chooser.GetParent(), "icon_chooser");
            auto* icons =
                dynamic_cast<wxListCtrl*>(chooser.FindWindow(vc::CChooseIconDlg::IDC_ICONS));
            // Its first row of icons, at the top left of the list.
            EXPECT_NE(icons, nullptr);
            if (scale == 2 && icons != nullptr)
                ExpectDrawnTwiceAsFine(icons, wxRect(0, 0, std::min(icons->GetClientSize().x, 80),
                                                     std::min(icons->GetClientSize().y, 30)));
            chooser.EndModal(wxID_CANCEL);
        });
        driver.OnDialog<vc::CTemplateDlg>([&](vc::CTemplateDlg& dialog) {
            for (size_t i = 0; i < dialog.Tab().Pages().size(); ++i)
                if (dynamic_cast<vc::CTemplatePgDetails*>(dialog.Tab().Pages()[i]))
                    dialog.Tab().SetSelection(i);
            ExpectFitted(dialog, window, "record_details");
            auto* icon =
                dynamic_cast<wxBitmapButton*>(dialog.FindWindow(vc::CTemplatePgDetails::IDC_ICON));
            if (icon != nullptr && icon->IsShownOnScreen()) {
                // The picture sits in the middle of the button.
                const wxSize size = icon->GetClientSize();
                if (scale == 2)
                    ExpectDrawnTwiceAsFine(icon,
                                           wxRect((size.x - 16) / 2, (size.y - 16) / 2, 16, 16));
                testsupport::Click(icon);
            } else {
                ADD_FAILURE() << "the Details page's icon is not shown";
            }
            dialog.EndModal(wxID_CANCEL);
        });
        select("Bank of");
        command(CMainWnd::ID_OPEN_RECORD);
        driver.Verify();
    }

    for (const auto& w : kWindows) {
        testsupport::DialogDriver driver;
        driver.OnDialog<wxDialog>([&](wxDialog& dialog) {
            ExpectFitted(dialog, window, w.name);
            if (std::string(w.name) == "logon") {
                ExpectOptionsGlyphStandsOut(dialog);
                // The banner's product name is drawn for the screen's scale.
                wxWindow* banner = dialog.FindWindow(vc::CLogOnDlg::IDC_BANNER);
                EXPECT_NE(banner, nullptr);
                if (banner != nullptr && scale == 2)
                    ExpectDrawnTwiceAsFine(banner, wxRect(50, 5, 100, 24));
            }
            dialog.EndModal(wxID_CANCEL);
        });
        w.open();
        driver.Verify();
    }

    // The help window (Unlock first: the help needs no logon, but F1 is the window's).
    command(wxID_HELP);
    testsupport::Pump(500);
    wxHtmlHelpFrame* help = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(top); frame && frame->IsShown())
            help = frame;
    ASSERT_NE(help, nullptr) << "no help window";
    ExpectFitted(*help, window, "help");
    help->Close();
    window->Destroy();
    testsupport::Pump(200);
}

// The icons we draw ourselves are drawn for the size asked for (not a small picture doubled),
// and their outline stands out from a light and from a dark background alike: those of folders
// and records, and the tool dialogs' buttons.
TEST(TreeIcons, AreSharpAtTwiceTheSizeAndSeenOnLightAndDark) {
    VC_REQUIRE_WX();
    const struct {
        wxBitmapBundle icon;
        const char* what;
    } kIcons[] = {
        {vc::TreeIconBundle(61), "Trash"},   {vc::TreeIconBundle(162), "database"},
        {vc::TreeIconBundle(2), "key"},      {vc::TreeIconBundle(27), "person"},
        {vc::TreeIconBundle(39), "monitor"}, {vc::TreeIconBundle(190), "folder"},
        {vc::TreeIconBundle(5), "envelope"}, {vc::TreeIconBundle(70), "star"},
        {vc::CopyIcon(), "copy button"},     {vc::HelpIcon(), "help button"},
    };
    for (const auto& icon : kIcons) {
        SCOPED_TRACE(icon.what);
        testsupport::ExpectSharpAndSeenOnLightAndDark(icon.icon);
    }
}

TEST(ScreenFit, EveryWindowFitsA1280x800ScreenAtScale1And2LightAndDark) {
    const struct {
        const char* scale;
        const char* theme;
        const char* tag;
    } kScreens[] = {
        {"1", "Adwaita", "s1"},
        {"2", "Adwaita", "s2"},
        {"2", "Adwaita:dark", "s2_dark"},
        {"1", "Adwaita:dark", "s1_dark"},
    };
    for (const auto& screen : kScreens) {
        SCOPED_TRACE(screen.tag);
        const testsupport::ProgramRun run = testsupport::RunProgram(
            "xvfb-run",
            {"-a", "-s", "-screen 0 1280x800x24", testsupport::BinDir() + "/host_tests",
             "--gtest_also_run_disabled_tests", "--gtest_filter=ScreenFitOn.*"},
            testsupport::CurrentEnvironment(
                {std::string("GDK_SCALE=") + screen.scale, std::string("GTK_THEME=") + screen.theme,
                 std::string("VC_FIT_TAG=") + screen.tag},
                {"DISPLAY", "WAYLAND_DISPLAY", "GDK_DPI_SCALE"}));
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
    }
}

}  // namespace
