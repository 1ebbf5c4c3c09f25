#pragma once
// Using the toolbar's popup menus as a user does, under Xvfb: a menu that opens is handed to a
// script (run inside the menu's own loop), which reads its items and moves the pointer onto an
// item and clicks it, left or right, through the X test extension. Menus still open after a
// few seconds are closed and fail the test, so a test never hangs.
#include "toolbar/native_widgets.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern "C" {
struct PopupMenusAllocation {
    int x, y, width, height;
};
typedef struct _GdkWindow GdkWindow;
GdkWindow* gtk_widget_get_window(GtkWidget* widget);
int gdk_window_get_origin(GdkWindow* window, int* x, int* y);
void gtk_widget_get_allocation(GtkWidget* widget, PopupMenusAllocation* allocation);
GtkWidget* gtk_bin_get_child(GtkWidget* bin);
typedef struct _GtkStyleContext GtkStyleContext;
GtkStyleContext* gtk_widget_get_style_context(GtkWidget* widget);
int gtk_widget_get_state_flags(GtkWidget* widget);
void gtk_style_context_get(GtkStyleContext* context, int state, const char* property, ...);
}

namespace toolbartest {

// Runs `work` once, `ms` milliseconds from now, from the event loop.
inline void After(int ms, std::function<void()> work) {
    class Once : public wxTimer {
    public:
        explicit Once(std::function<void()> work) : work_(std::move(work)) {}
        void Notify() override {
            auto work = std::move(work_);
            // The timer may not be deleted from inside its own notification.
            wxTheApp->CallAfter([this] { delete this; });
            work();
        }

    private:
        std::function<void()> work_;
    };
    (new Once(std::move(work)))->StartOnce(ms);
}

// One item of a menu as the user reads it (no mnemonic marks, "&&" shown as "&").
struct ShownItem {
    int id = 0;
    std::string label;  // "---" for a separator
    bool enabled = true;
    bool checked = false;
    bool operator==(const ShownItem&) const = default;
};

inline std::vector<ShownItem> ItemsOf(const wxMenu& menu) {
    std::vector<ShownItem> items;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) {
            items.push_back({item->GetId(), "---", true, false});
            continue;
        }
        items.push_back({item->GetId(), item->GetItemLabelText().utf8_string(), item->IsEnabled(),
                         item->IsCheckable() && item->IsChecked()});
    }
    return items;
}

// Whether the item's label is drawn in bold (the weight its style gives the label).
inline bool ShownBold(const wxMenuItem& item) {
    GtkWidget* widget = item.GetMenuItem();
    GtkWidget* label = widget ? gtk_bin_get_child(widget) : nullptr;
    if (!label) return false;
    int weight = 0;
    gtk_style_context_get(gtk_widget_get_style_context(label), gtk_widget_get_state_flags(label),
                          "font-weight", &weight, nullptr);
    return weight >= 700;
}

inline std::ostream& operator<<(std::ostream& out, const ShownItem& item) {
    return out << item.id << " '" << item.label << "'" << (item.enabled ? "" : " grayed")
               << (item.checked ? " checked" : "");
}

// Watches the popup menus `owner` opens and gives each to the next script.
class PopupMenus {
public:
    using Script = std::function<void(wxMenu&)>;

    explicit PopupMenus(wxWindow* owner) : owner_(owner) {
        owner_->Bind(wxEVT_MENU_OPEN, &PopupMenus::OnOpen, this);
        owner_->Bind(wxEVT_MENU_CLOSE, &PopupMenus::OnClose, this);
    }
    ~PopupMenus() {
        state_->open = nullptr;
        owner_->Unbind(wxEVT_MENU_OPEN, &PopupMenus::OnOpen, this);
        owner_->Unbind(wxEVT_MENU_CLOSE, &PopupMenus::OnClose, this);
        EXPECT_TRUE(scripts_.empty()) << scripts_.size() << " menu(s) expected but never opened";
    }

    // The script for the next menu that opens.
    void Then(Script script) { scripts_.push_back(std::move(script)); }
    int Opened() const { return state_->opened; }

    // Moves the pointer onto item `position` of the open `menu` and clicks `button` there.
    static void ClickItem(wxMenu& menu, int position, int button) {
        wxMenuItem* item = menu.FindItemByPosition(position);
        GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
        ASSERT_NE(widget, nullptr) << "no item at position " << position;
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
        PopupMenusAllocation box{};
        gtk_widget_get_allocation(widget, &box);
        const wxPoint target(x + box.x + box.width / 2, y + box.y + box.height / 2);
        wxUIActionSimulator().MouseMove(target);
        After(150, [button] { wxUIActionSimulator().MouseClick(button); });
    }
    // Closes the open `menu` without choosing anything.
    static void Close(wxMenu& menu) { formband::native::CloseMenu(menu); }

private:
    void OnOpen(wxMenuEvent& event) {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        // Submenus opening under the pointer are not the popups the scripts wait for.
        if (!menu || menu->GetParent()) return;
        const int n = ++state_->opened;
        state_->open = menu;
        if (scripts_.empty()) {
            ADD_FAILURE() << "an unexpected menu opened";
            After(0, [menu] { Close(*menu); });
            return;
        }
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        // Let the menu appear on screen before acting on it.
        After(200, [menu, script] { script(*menu); });
        After(5000, [menu, n, state = state_] {
            if (state->open == menu && state->opened == n) {
                ADD_FAILURE() << "menu still open after its script";
                Close(*menu);
            }
        });
    }
    void OnClose(wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() == state_->open) state_->open = nullptr;
    }

    wxWindow* owner_;
    std::deque<Script> scripts_;
    struct State {
        int opened = 0;
        wxMenu* open = nullptr;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace toolbartest
