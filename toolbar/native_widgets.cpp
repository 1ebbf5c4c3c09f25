#include "toolbar/native_widgets.h"

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <vector>

namespace formband::native {
namespace {

constexpr guint kRightButton = GDK_BUTTON_SECONDARY;
constexpr gboolean kStopEmission = GDK_EVENT_STOP;
constexpr gboolean kPassOn = GDK_EVENT_PROPAGATE;
constexpr guint kModifierMask = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;

// A right-click handler and the menu whose items it reports: a submenu that is open takes the
// pointer's events from its parent menu, so it hands them on to its parent's handler.
struct RightClick {
    std::function<void(int)> handler;
    GtkWidget* menu;
};

// The position of the selected item of `menuWidget` among its children, or -1.
int SelectedPosition(GtkWidget* menuWidget) {
    GtkWidget* selected = gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menuWidget));
    if (!selected || GTK_IS_SEPARATOR_MENU_ITEM(selected)) return -1;
    int position = -1;
    int index = 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menuWidget));
    for (GList* child = children; child; child = child->next, ++index) {
        if (child->data == selected) {
            position = index;
            break;
        }
    }
    g_list_free(children);
    return position;
}

gboolean OnButton(GtkWidget* menuWidget, GdkEvent* event, gpointer data) {
    guint button = 0;
    if (!gdk_event_get_button(event, &button) || button != kRightButton) return kPassOn;
    return kStopEmission;
}

gboolean OnButtonRelease(GtkWidget* menuWidget, GdkEvent* event, gpointer data) {
    guint button = 0;
    if (!gdk_event_get_button(event, &button) || button != kRightButton) return kPassOn;
    const auto* click = static_cast<RightClick*>(data);
    click->handler(SelectedPosition(click->menu));
    return kStopEmission;
}

void DeleteHandler(gpointer data, GClosure*) {
    delete static_cast<RightClick*>(data);
}

// Hands a focus move into wx's box around the GTK toolbar on to the toolbar, which gives it to
// its first (or, going backwards, last) button, and refuses it once a button has the focus.
gboolean OnBoxFocus(GtkWidget* box, GtkDirectionType direction, gpointer) {
    GtkWidget* bar = gtk_bin_get_child(GTK_BIN(box));
    return bar && gtk_widget_child_focus(bar, direction) ? kStopEmission : kPassOn;
}

using ToolKeyHandler = std::function<bool(int)>;

// The position of the tool that has the keyboard focus inside the GTK toolbar `bar`, or -1.
int FocusedPosition(GtkWidget* bar) {
    GtkWidget* item = gtk_container_get_focus_child(GTK_CONTAINER(bar));
    return item && GTK_IS_TOOL_ITEM(item)
               ? gtk_toolbar_get_item_index(GTK_TOOLBAR(bar), GTK_TOOL_ITEM(item))
               : -1;
}

// Down on a focused tool goes to the handler before the toolbar takes it as a focus move.
gboolean OnToolbarKey(GtkWidget* bar, GdkEvent* event, gpointer data) {
    guint key = 0;
    GdkModifierType state{};
    if (!gdk_event_get_keyval(event, &key) || (key != GDK_KEY_Down && key != GDK_KEY_KP_Down))
        return kPassOn;
    if (gdk_event_get_state(event, &state) && (state & kModifierMask)) return kPassOn;
    const int pos = FocusedPosition(bar);
    return pos >= 0 && (*static_cast<ToolKeyHandler*>(data))(pos) ? kStopEmission : kPassOn;
}

void DeleteToolKeyHandler(gpointer data, GClosure*) {
    delete static_cast<ToolKeyHandler*>(data);
}

// Every focusable widget below `widget` but the first stops taking the focus.
void KeepFirstFocusable(GtkWidget* widget, bool& seen) {
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next) {
        auto* part = static_cast<GtkWidget*>(child->data);
        if (GTK_IS_TOGGLE_BUTTON(part)) {
            if (seen) gtk_widget_set_can_focus(part, FALSE);
            seen = true;
        } else if (GTK_IS_BUTTON(part)) {
            seen = true;
        } else {
            KeepFirstFocusable(part, seen);
        }
    }
    g_list_free(children);
}

// The GTK toolbar inside wx's tool bar window, or null.
GtkWidget* ToolbarWidget(wxToolBar& toolbar) {
    GtkWidget* bar = toolbar.GetHandle();
    if (bar && !GTK_IS_TOOLBAR(bar) && GTK_IS_BIN(bar)) bar = gtk_bin_get_child(GTK_BIN(bar));
    return bar && GTK_IS_TOOLBAR(bar) ? bar : nullptr;
}

}  // namespace

void LetTabReachTools(wxToolBar& toolbar) {
    GtkWidget* box = toolbar.GetHandle();
    if (!box || box == ToolbarWidget(toolbar)) return;
    // A tool bar refuses the focus when wx creates it, so wx stops every focus move into its
    // box (a window without wx children, to wx); that handler, which wx connects with the
    // window as its data, goes.
    const guint focusSignal = g_signal_lookup("focus", GTK_TYPE_WIDGET);
    g_signal_handlers_disconnect_matched(
        box, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA), focusSignal, 0, nullptr,
        nullptr, static_cast<wxWindow*>(&toolbar));
    g_signal_connect_data(box, "focus", G_CALLBACK(&OnBoxFocus), nullptr, nullptr, GConnectFlags());
}

int FocusedToolPosition(wxToolBar& toolbar) {
    GtkWidget* bar = ToolbarWidget(toolbar);
    return bar ? FocusedPosition(bar) : -1;
}

void OneFocusStopPerTool(wxToolBar& toolbar) {
    GtkWidget* bar = ToolbarWidget(toolbar);
    if (!bar) return;
    for (int pos = 0, n = gtk_toolbar_get_n_items(GTK_TOOLBAR(bar)); pos < n; ++pos) {
        bool seen = false;
        KeepFirstFocusable(GTK_WIDGET(gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), pos)), seen);
    }
}

void OnToolDownKey(wxToolBar& toolbar, std::function<bool(int position)> handler) {
    GtkWidget* bar = ToolbarWidget(toolbar);
    if (!bar) return;
    g_signal_connect_data(bar, "key-press-event", G_CALLBACK(&OnToolbarKey),
                          new ToolKeyHandler(std::move(handler)), &DeleteToolKeyHandler,
                          GConnectFlags());
}

wxRect ToolRect(wxToolBar& toolbar, int pos) {
    // wx puts the GTK toolbar inside a box of its own (the window's handle), whose
    // coordinates are the toolbar window's client coordinates.
    GtkWidget* widget = toolbar.GetHandle();
    GtkWidget* bar = ToolbarWidget(toolbar);
    if (!bar) return {};
    GtkToolItem* tool = gtk_toolbar_get_nth_item(GTK_TOOLBAR(bar), pos);
    if (!tool) return {};
    GtkWidget* item = GTK_WIDGET(tool);
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(item, widget, 0, 0, &x, &y)) return {};
    GtkAllocation allocation{};
    gtk_widget_get_allocation(item, &allocation);
    return wxRect(x, y, allocation.width, allocation.height);
}

void OnItemRightClick(wxMenu& menu, std::function<void(int position)> handler) {
    // The press is swallowed too, so that it neither opens nor closes anything.
    std::vector<GtkWidget*> widgets{menu.m_menu};
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (item->GetSubMenu()) widgets.push_back(item->GetSubMenu()->m_menu);
    for (GtkWidget* widget : widgets) {
        g_signal_connect_data(widget, "button-press-event", G_CALLBACK(&OnButton), nullptr, nullptr,
                              GConnectFlags());
        g_signal_connect_data(widget, "button-release-event", G_CALLBACK(&OnButtonRelease),
                              new RightClick{handler, menu.m_menu}, &DeleteHandler,
                              GConnectFlags());
    }
}

void CloseMenu(wxMenu& menu) {
    if (menu.m_menu && gtk_widget_get_visible(menu.m_menu))
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu.m_menu));
}

void ShowBold(wxMenuItem& item) {
    // A style class rather than markup in the label: wx sets the label's text again when the
    // menu is shown.
    static GtkCssProvider* const provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, ".vaultcore-bold label { font-weight: bold; }", -1,
                                        nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return css;
    }();
    (void)provider;
    if (GtkWidget* widget = item.GetMenuItem())
        gtk_style_context_add_class(gtk_widget_get_style_context(widget), "vaultcore-bold");
}

}  // namespace formband::native
