/*
 * Turns hotkeys, written as text or as virtual-key codes, into X key symbols with modifier masks,
 * and grabs them on the root window. Grab replaces the previous set and records each key code and
 * modifier mask in grabbed_. When the connection becomes readable, the GLib watch calls
 * ProcessEvents, which compares key presses with grabbed_ and runs the handler. Grabbing,
 * releasing and reading share one display connection; if it could not be opened, there is no watch
 * and Grab reports the lack.
 */
#include "host/desktop/global_hotkey.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <glib-unix.h>

#include <algorithm>
#include <cctype>

namespace host {

namespace {

// An Xlib error handler gets no user pointer, so the count is a global that Grab zeroes before
// each hotkey.
int grabErrors = 0;
int CountError(Display*, XErrorEvent*) {
    ++grabErrors;
    return 0;
}

gboolean OnReadable(gint, GIOCondition, gpointer self) {
    static_cast<CGlobalHotkeys*>(self)->ProcessEvents();
    return G_SOURCE_CONTINUE;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The modifier mask of Num Lock on this display (usually Mod2).
unsigned int NumLockMask(Display* d) {
    unsigned int mask = 0;
    const KeyCode numLock = XKeysymToKeycode(d, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(d);
    if (map == nullptr) return 0;
    // The map has eight rows, one per modifier, of max_keypermod key codes each. Num Lock in row 4
    // gives 1 << 4, which is Mod2Mask; in no row, the mask stays 0.
    for (int m = 0; m < 8; ++m)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (numLock != 0 && map->modifiermap[m * map->max_keypermod + k] == numLock)
                mask = 1u << m;
    XFreeModifiermap(map);
    return mask;
}

}  // namespace

// Each part before a "+" must be a modifier, and the last part is the key. "Ctrl+Alt+A" splits at
// 4 and 8: ControlMask, then Mod1Mask, then "A", stored as the symbol of lower-case "a". An
// unknown modifier or key gives an empty Hotkey, without the modifiers read so far.
Hotkey ParseHotkey(const std::string& text) {
    Hotkey hotkey;
    size_t start = 0;
    for (;;) {
        const size_t plus = text.find('+', start + 1);  // "Ctrl++" is not a key we offer
        const std::string part =
            text.substr(start, plus == std::string::npos ? plus : plus - start);
        const std::string name = Upper(part);
        if (plus == std::string::npos) {
            if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0])))
                hotkey.keysym = static_cast<unsigned char>(std::tolower(part[0]));
            else if (!part.empty())
                hotkey.keysym = XStringToKeysym(part.c_str());
            if (hotkey.keysym == NoSymbol) return {};
            return hotkey;
        }
        if (name == "CTRL" || name == "CONTROL")
            hotkey.modifiers |= ControlMask;
        else if (name == "SHIFT")
            hotkey.modifiers |= ShiftMask;
        else if (name == "ALT")
            hotkey.modifiers |= Mod1Mask;
        else if (name == "SUPER" || name == "WIN")
            hotkey.modifiers |= Mod4Mask;
        else
            return {};
        start = plus + 1;
    }
}

// The ranges run in step with the X symbols, so an offset is enough: 0x78 is 8 past 0x70 and gives
// XK_F1 + 8, which is F9. Letters take the lower-case symbol, as in ParseHotkey.
Hotkey HotkeyOfVirtualKey(int virtualKey, int flags) {
    Hotkey hotkey;
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        hotkey.keysym = XK_a + (virtualKey - 'A');
    else if (virtualKey >= '0' && virtualKey <= '9')
        hotkey.keysym = XK_0 + (virtualKey - '0');
    else if (virtualKey >= 0x70 && virtualKey <= 0x87)
        hotkey.keysym = XK_F1 + (virtualKey - 0x70);
    else
        return {};
    if (flags & 1) hotkey.modifiers |= ShiftMask;
    if (flags & 2) hotkey.modifiers |= ControlMask;
    if (flags & 4) hotkey.modifiers |= Mod1Mask;
    return hotkey;
}

CGlobalHotkeys::CGlobalHotkeys(std::function<void()> onPress) : onPress_(std::move(onPress)) {
    display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr)
        watch_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, OnReadable, this);
}

CGlobalHotkeys::~CGlobalHotkeys() {
    // The watch goes before the connection, so the main loop does not poll a closed descriptor.
    if (watch_ != 0) g_source_remove(watch_);
    if (display_ == nullptr) return;
    Release();
    XCloseDisplay(display_);
}

// Needs an open display; both callers check that first.
void CGlobalHotkeys::Release() {
    const Window root = DefaultRootWindow(display_);
    for (const auto& [code, modifiers] : grabbed_) XUngrabKey(display_, code, modifiers, root);
    grabbed_.clear();
    XSync(display_, False);
}

std::string CGlobalHotkeys::Grab(const std::vector<Hotkey>& hotkeys) {
    if (display_ == nullptr) return hotkeys.empty() ? "" : "Global hotkeys need an X display.";
    Release();
    const Window root = DefaultRootWindow(display_);
    const unsigned int numLock = NumLockMask(display_);
    // X compares a grab's modifiers exactly, so the lock keys count as part of the combination.
    // With Num Lock on Mod2, Ctrl+A is also wanted as Ctrl+Lock, Ctrl+Mod2 and Ctrl+Lock+Mod2.
    const unsigned int locks[] = {0, LockMask, numLock, LockMask | numLock};
    std::string problems;
    for (const Hotkey& hotkey : hotkeys) {
        const KeyCode code = XKeysymToKeycode(display_, hotkey.keysym);
        const char* name = XKeysymToString(hotkey.keysym);
        if (hotkey.keysym == 0 || code == 0) {
            problems +=
                std::string("The key ") + (name ? name : "?") + " is not on this keyboard.\n";
            continue;
        }
        // Errors arrive asynchronously and the handler is process-wide. This sync lets errors of
        // earlier requests reach the old handler, so that they are not counted against this
        // hotkey.
        XSync(display_, False);
        grabErrors = 0;
        XErrorHandler previous = XSetErrorHandler(CountError);
        for (unsigned int lock : locks) {
            if (lock == numLock && numLock == 0) continue;
            XGrabKey(display_, code, hotkey.modifiers | lock, root, False, GrabModeAsync,
                     GrabModeAsync);
            grabbed_.emplace_back(code, hotkey.modifiers | lock);
        }
        // Waits until the server has answered the grabs; a refusal arriving after the old handler
        // is back would not be counted.
        XSync(display_, False);
        XSetErrorHandler(previous);
        if (grabErrors != 0)
            problems += std::string("The hotkey with ") + (name ? name : "?") +
                        " is taken by another program.\n";
    }
    // Each problem ends in a newline; the last one is dropped.
    if (!problems.empty()) problems.pop_back();
    return problems;
}

void CGlobalHotkeys::ProcessEvents() {
    bool pressed = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress) continue;
        // The lock bits are removed before comparing, so Ctrl+A pressed with Caps Lock on compares
        // as plain Ctrl.
        const unsigned int state = event.xkey.state & ~(LockMask | NumLockMask(display_));
        pressed = pressed || std::any_of(grabbed_.begin(), grabbed_.end(), [&](const auto& g) {
                      return g.first == event.xkey.keycode && g.second == state;
                  });
    }
    // Called once after the queue is drained, however many matching presses it held. By then the
    // loop has finished with grabbed_, which a handler calling Grab would change.
    if (pressed) onPress_();
}

}  // namespace host
