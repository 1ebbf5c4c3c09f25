#include "toolbar/native_widgets.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

// The GTK and GLib functions used here, declared with opaque pointers: the library reaches
// them through wx's own GTK libraries.
extern "C" {
typedef struct _GList {
    void* data;
    _GList* next;
    _GList* prev;
} GList;
typedef struct _GdkEvent GdkEvent;
struct GtkAllocationRect {
    int x, y, width, height;
};
using GCallback = void (*)();
using GClosureNotify = void (*)(void* data, void* closure);

unsigned long g_signal_connect_data(void* instance, const char* signal, GCallback handler,
                                    void* data, GClosureNotify destroy, int flags);
void g_list_free(GList* list);
int gdk_event_get_button(const GdkEvent* event, unsigned* button);
GList* gtk_container_get_children(void* container);
GtkWidget* gtk_menu_shell_get_selected_item(void* menuShell);
void gtk_menu_shell_deactivate(void* menuShell);
int gtk_widget_get_visible(GtkWidget* widget);
void* gtk_toolbar_get_nth_item(void* toolbar, int n);
int gtk_widget_translate_coordinates(GtkWidget* src, GtkWidget* dest, int srcX, int srcY,
                                     int* destX, int* destY);
void gtk_widget_get_allocation(GtkWidget* widget, GtkAllocationRect* allocation);
int g_type_check_instance_is_a(void* instance, unsigned long type);
unsigned long gtk_toolbar_get_type();
unsigned long gtk_bin_get_type();
GtkWidget* gtk_bin_get_child(void* bin);
unsigned long gtk_separator_menu_item_get_type();
int gtk_widget_child_focus(GtkWidget* widget, int direction);
GtkWidget* gtk_container_get_focus_child(void* container);
int gtk_toolbar_get_item_index(void* toolbar, void* item);
int gdk_event_get_keyval(const GdkEvent* event, unsigned* keyval);
int gdk_event_get_state(const GdkEvent* event, unsigned* state);
void gtk_widget_set_can_focus(GtkWidget* widget, int canFocus);
unsigned long gtk_toggle_button_get_type();
unsigned long gtk_button_get_type();
unsigned long gtk_container_get_type();
int gtk_toolbar_get_n_items(void* toolbar);
unsigned g_signal_lookup(const char* name, unsigned long type);
unsigned long gtk_widget_get_type();
unsigned g_signal_handlers_disconnect_matched(void* instance, int mask, unsigned signalId,
                                              unsigned detail, void* closure, void* func,
                                              void* data);
}

namespace formband::native {
namespace {

constexpr unsigned kRightButton = 3;
constexpr int kStopEmission = 1;
constexpr int kPassOn = 0;
constexpr unsigned kKeyDown = 0xff54;
constexpr unsigned kKeypadDown = 0xff99;
constexpr unsigned kModifierMask = 0x1 | 0x4 | 0x8;  // Shift, Control, Alt

using Handler = std::function<void(int)>;

// The position of the selected item of `menuWidget` among its children, or -1.
int SelectedPosition(GtkWidget* menuWidget) {
    GtkWidget* selected = gtk_menu_shell_get_selected_item(menuWidget);
    if (!selected || g_type_check_instance_is_a(selected, gtk_separator_menu_item_get_type()))
        return -1;
    int position = -1;
    int index = 0;
    GList* children = gtk_container_get_children(menuWidget);
    for (GList* child = children; child; child = child->next, ++index) {
        if (child->data == selected) {
            position = index;
            break;
        }
    }
    g_list_free(children);
    return position;
}

int OnButton(GtkWidget* menuWidget, GdkEvent* event, void* data) {
    unsigned button = 0;
    if (!gdk_event_get_button(event, &button) || button != kRightButton) return kPassOn;
    return kStopEmission;
}

int OnButtonRelease(GtkWidget* menuWidget, GdkEvent* event, void* data) {
    unsigned button = 0;
    if (!gdk_event_get_button(event, &button) || button != kRightButton) return kPassOn;
    (*static_cast<Handler*>(data))(SelectedPosition(menuWidget));
    return kStopEmission;
}

void DeleteHandler(void* data, void*) {
    delete static_cast<Handler*>(data);
}

// Hands a focus move into wx's box around the GTK toolbar on to the toolbar, which gives it to
// its first (or, going backwards, last) button, and refuses it once a button has the focus.
int OnBoxFocus(GtkWidget* box, int direction, void*) {
    GtkWidget* bar = gtk_bin_get_child(box);
    return bar && gtk_widget_child_focus(bar, direction) ? kStopEmission : kPassOn;
}

using ToolKeyHandler = std::function<bool(int)>;

// The position of the tool that has the keyboard focus inside the GTK toolbar `bar`, or -1.
int FocusedPosition(GtkWidget* bar) {
    GtkWidget* item = gtk_container_get_focus_child(bar);
    return item ? gtk_toolbar_get_item_index(bar, item) : -1;
}

// Down on a focused tool goes to the handler before the toolbar takes it as a focus move.
int OnToolbarKey(GtkWidget* bar, GdkEvent* event, void* data) {
    unsigned key = 0;
    unsigned state = 0;
    if (!gdk_event_get_keyval(event, &key) || (key != kKeyDown && key != kKeypadDown))
        return kPassOn;
    if (gdk_event_get_state(event, &state) && (state & kModifierMask)) return kPassOn;
    const int pos = FocusedPosition(bar);
    return pos >= 0 && (*static_cast<ToolKeyHandler*>(data))(pos) ? kStopEmission : kPassOn;
}

void DeleteToolKeyHandler(void* data, void*) {
    delete static_cast<ToolKeyHandler*>(data);
}

// Every focusable widget below `widget` but the first stops taking the focus.
void KeepFirstFocusable(GtkWidget* widget, bool& seen) {
    if (!g_type_check_instance_is_a(widget, gtk_container_get_type())) return;
    GList* children = gtk_container_get_children(widget);
    for (GList* child = children; child; child = child->next) {
        auto* part = static_cast<GtkWidget*>(child->data);
        if (g_type_check_instance_is_a(part, gtk_toggle_button_get_type())) {
            if (seen) gtk_widget_set_can_focus(part, 0);
            seen = true;
        } else if (g_type_check_instance_is_a(part, gtk_button_get_type())) {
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
    if (bar && !g_type_check_instance_is_a(bar, gtk_toolbar_get_type()) &&
        g_type_check_instance_is_a(bar, gtk_bin_get_type()))
        bar = gtk_bin_get_child(bar);
    return bar && g_type_check_instance_is_a(bar, gtk_toolbar_get_type()) ? bar : nullptr;
}

}  // namespace

void LetTabReachTools(wxToolBar& toolbar) {
    GtkWidget* box = toolbar.GetHandle();
    if (!box || box == ToolbarWidget(toolbar)) return;
    // A tool bar refuses the focus when wx creates it, so wx stops every focus move into its
    // box (a window without wx children, to wx); that handler, which wx connects with the
    // window as its data, goes.
    constexpr int kMatchId = 1 << 0;
    constexpr int kMatchData = 1 << 4;
    const unsigned focusSignal = g_signal_lookup("focus", gtk_widget_get_type());
    g_signal_handlers_disconnect_matched(box, kMatchId | kMatchData, focusSignal, 0, nullptr,
                                         nullptr, static_cast<wxWindow*>(&toolbar));
    g_signal_connect_data(box, "focus", reinterpret_cast<GCallback>(&OnBoxFocus), nullptr, nullptr,
                          0);
}

int FocusedToolPosition(wxToolBar& toolbar) {
    GtkWidget* bar = ToolbarWidget(toolbar);
    return bar ? FocusedPosition(bar) : -1;
}

void OneFocusStopPerTool(wxToolBar& toolbar) {
    GtkWidget* bar = ToolbarWidget(toolbar);
    if (!bar) return;
    for (int pos = 0, n = gtk_toolbar_get_n_items(bar); pos < n; ++pos) {
        bool seen = false;
        KeepFirstFocusable(static_cast<GtkWidget*>(gtk_toolbar_get_nth_item(bar, pos)), seen);
    }
}

void OnToolDownKey(wxToolBar& toolbar, std::function<bool(int position)> handler) {
    GtkWidget* bar = ToolbarWidget(toolbar);
    if (!bar) return;
    g_signal_connect_data(bar, "key-press-event", reinterpret_cast<GCallback>(&OnToolbarKey),
                          new ToolKeyHandler(std::move(handler)), &DeleteToolKeyHandler, 0);
}

wxRect ToolRect(wxToolBar& toolbar, int pos) {
    // wx puts the GTK toolbar inside a box of its own (the window's handle), whose
    // coordinates are the toolbar window's client coordinates.
    GtkWidget* widget = toolbar.GetHandle();
    GtkWidget* bar = ToolbarWidget(toolbar);
    if (!bar) return {};
    auto* item = static_cast<GtkWidget*>(gtk_toolbar_get_nth_item(bar, pos));
    if (!item) return {};
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(item, widget, 0, 0, &x, &y)) return {};
    GtkAllocationRect allocation{};
    gtk_widget_get_allocation(item, &allocation);
    return wxRect(x, y, allocation.width, allocation.height);
}

void OnItemRightClick(wxMenu& menu, std::function<void(int position)> handler) {
    // The press is swallowed too, so that it neither opens nor closes anything.
    g_signal_connect_data(menu.m_menu, "button-press-event", reinterpret_cast<GCallback>(&OnButton),
                          nullptr, nullptr, 0);
    g_signal_connect_data(menu.m_menu, "button-release-event",
                          reinterpret_cast<GCallback>(&OnButtonRelease),
                          new Handler(std::move(handler)), &DeleteHandler, 0);
}

void CloseMenu(wxMenu& menu) {
    if (menu.m_menu && gtk_widget_get_visible(menu.m_menu)) gtk_menu_shell_deactivate(menu.m_menu);
}

}  // namespace formband::native
