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
}

namespace formband::native {
namespace {

constexpr unsigned kRightButton = 3;
constexpr int kStopEmission = 1;
constexpr int kPassOn = 0;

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

}  // namespace

wxRect ToolRect(wxToolBar& toolbar, int pos) {
    // wx puts the GTK toolbar inside a box of its own (the window's handle), whose
    // coordinates are the toolbar window's client coordinates.
    GtkWidget* widget = toolbar.GetHandle();
    if (!widget) return {};
    GtkWidget* bar = widget;
    if (!g_type_check_instance_is_a(bar, gtk_toolbar_get_type()) &&
        g_type_check_instance_is_a(bar, gtk_bin_get_type()))
        bar = gtk_bin_get_child(bar);
    if (!bar || !g_type_check_instance_is_a(bar, gtk_toolbar_get_type())) return {};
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
