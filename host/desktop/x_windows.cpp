/*
 * Finds, names and activates top-level windows on an X display. Each task prefers the properties a
 * window manager keeps on the root window or on the clients, and falls back to plain Xlib calls
 * where they are missing. The fallbacks go through TopLevel, so that they too yield client windows
 * and not frames or inner widgets. ActivateWindow relies on this when it compares its target with
 * what ActiveWindow reports.
 */
#include "host/desktop/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace host {

namespace {

// The values of a property of 32-bit items (windows, atoms, cardinals).
std::vector<unsigned long> LongProperty(Display* d, Window w, const char* name, Atom type) {
    // The result is empty when the property is missing, has another type or is not of format 32,
    // so callers test for emptiness only. At most 4096 items are read.
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 4096, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands out format 32 items as C longs, even where a long has 64 bits; reading them
        // as 32-bit integers would split each value.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

bool HasProperty(Display* d, Window w, const char* name) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A read of length 0 fetches no data but still reports the type, which stays None when the
    // property does not exist.
    XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 0, False, AnyPropertyType, &actual,
                       &format, &count, &after, &data);
    if (data != nullptr) XFree(data);
    return actual != None;
}

bool Supported(Display* d, const char* name) {
    const Atom wanted = XInternAtom(d, name, False);
    for (unsigned long atom : LongProperty(d, DefaultRootWindow(d), "_NET_SUPPORTED", XA_ATOM))
        if (atom == wanted) return true;
    return false;
}

// The top-level window holding `w` (a child of the root), or its client inside a window
// manager's frame.
Window TopLevel(Display* d, Window w) {
    const Window root = DefaultRootWindow(d);
    for (;;) {
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // The root itself, no window, or one the server cannot query has no top-level window.
        if (w == root || w == None || !XQueryTree(d, w, &rootOut, &parent, &children, &count))
            return None;
        if (children != nullptr) XFree(children);
        if (parent == root) break;
        w = parent;
    }
    // Window managers set WM_STATE on the client window and not on the frame they put round it, so
    // this property tells the two apart.
    if (HasProperty(d, w, "WM_STATE")) return w;
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Without a marked child the outer window stands for itself, as it does when no window manager
    // runs. Only direct children are searched, and the last marked one wins, which is the topmost.
    Window client = w;
    if (XQueryTree(d, w, &rootOut, &parent, &children, &count))
        for (unsigned int i = 0; i < count; ++i)
            if (HasProperty(d, children[i], "WM_STATE")) client = children[i];
    if (children != nullptr) XFree(children);
    return client;
}

// A window without these properties counts as shown; only hidden windows, docks and the desktop
// are refused.
bool IsShownClient(Display* d, Window w) {
    for (unsigned long state : LongProperty(d, w, "_NET_WM_STATE", XA_ATOM))
        if (state == XInternAtom(d, "_NET_WM_STATE_HIDDEN", False)) return false;
    for (unsigned long type : LongProperty(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM))
        if (type == XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False) ||
            type == XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False))
            return false;
    return true;
}

}  // namespace

// A window that does not state its process id counts as foreign.
bool IsOurWindow(Display* d, XWindowId window) {
    const auto pid = LongProperty(d, window, "_NET_WM_PID", XA_CARDINAL);
    return !pid.empty() && pid[0] == static_cast<unsigned long>(getpid());
}

XWindowId ActiveWindow(Display* d) {
    if (Supported(d, "_NET_ACTIVE_WINDOW")) {
        const auto active = LongProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active.empty() ? None : active[0];
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // In this mode the keyboard follows the pointer, so the child of the root under the pointer is
    // taken instead.
    if (focus == PointerRoot) {
        Window root = 0, child = None;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask);
        focus = child;
    }
    return TopLevel(d, focus);
}

XWindowId PreviousWindow(Display* d) {
    const Window root = DefaultRootWindow(d);
    const auto stacking = LongProperty(d, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (!stacking.empty()) {
        // The list runs from bottom to top, so reading it backwards meets the uppermost window
        // first. If it holds no foreign shown window the answer is None, and the tree below is not
        // searched.
        for (auto w = stacking.rbegin(); w != stacking.rend(); ++w)
            if (!IsOurWindow(d, *w) && IsShownClient(d, *w)) return *w;
        return None;
    }
    // No window manager: the root's children, bottom to top.
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(d, root, &rootOut, &parent, &children, &count)) {
        // Counts down through the children: with three it looks at 2, 1 and 0, and it stops at the
        // first hit.
        for (unsigned int i = count; i-- > 0 && found == None;) {
            XWindowAttributes a{};
            // Leaves out unmapped windows, pop-ups such as menus, which set override_redirect, and
            // input-only windows that show nothing.
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable ||
                a.override_redirect || a.c_class != InputOutput)
                continue;
            const Window client = TopLevel(d, children[i]);
            if (client != None && !IsOurWindow(d, client)) found = client;
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

std::string WindowTitle(Display* d, XWindowId window) {
    std::string title;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 bytes of the title are read.
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &actual, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr) XFree(data);
    if (!title.empty()) return title;
    // Older programs set only WM_NAME, in an encoding of their own; the Xutf8 call converts it,
    // and the first string of the list is used.
    XTextProperty name{};
    if (XGetWMName(d, window, &name) && name.value != nullptr) {
        char** list = nullptr;
        int n = 0;
        // Negative results are errors; a positive one counts characters that could not be
        // converted, and the text is still usable.
        if (Xutf8TextPropertyToTextList(d, &name, &list, &n) >= Success && n > 0 && list)
            title = list[0];
        if (list != nullptr) XFreeStringList(list);
        XFree(name.value);
    }
    return title;
}

bool ActivateWindow(Display* d, XWindowId window) {
    const Window root = DefaultRootWindow(d);
    if (Supported(d, "_NET_ACTIVE_WINDOW")) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // asked for by the user's tool, not the window itself
        event.xclient.data.l[1] = CurrentTime;
        // The message goes to the root window with these masks because the window manager listens
        // there; it carries out the request, or declines it.
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(d, window);
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
    }
    XSync(d, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Activation happens later and in another process, so the active window is polled every 20 ms
    // for about a second. False means it was not seen active in that time.
    while (ActiveWindow(d) != window) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace host
