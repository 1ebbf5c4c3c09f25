#pragma once
// CGlobalHotkeys: key combinations that reach this program whichever window is active, grabbed
// on the X display's root window through a connection of their own, which the GLib main loop
// (and so the wx event loop) watches. Each press calls the handler on the main loop, from
// inside that watch: a handler that opens windows defers its work (CallAfter).
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace host {

struct Hotkey {
    unsigned long keysym = 0;
    unsigned int modifiers =
        0;  // X modifier masks: ShiftMask, ControlMask, Mod1Mask (Alt), Mod4Mask
    bool operator==(const Hotkey&) const = default;
};

// "Ctrl+Alt+A", "Shift+F9": modifiers (Ctrl, Shift, Alt, Super) and one key, ignoring case;
// keysym 0 for an empty or unreadable text.
Hotkey ParseHotkey(const std::string& text);
// A hotkey of the options' hotkey page: a Windows virtual-key code (letters, digits, F1-F24)
// and its flags (1 Shift, 2 Control, 4 Alt); keysym 0 for a code that has no X key.
Hotkey HotkeyOfVirtualKey(int virtualKey, int flags);

class CGlobalHotkeys {
public:
    explicit CGlobalHotkeys(std::function<void()> onPress);
    ~CGlobalHotkeys();
    CGlobalHotkeys(const CGlobalHotkeys&) = delete;
    CGlobalHotkeys& operator=(const CGlobalHotkeys&) = delete;

    // Grabs the hotkeys (whatever the state of Caps Lock and Num Lock), releasing those grabbed
    // before. Returns why one could not be had, one line each ("" when all were).
    std::string Grab(const std::vector<Hotkey>& hotkeys);

    // Reads what the display sent; called by the main loop when the connection has news.
    void ProcessEvents();

private:
    void Release();

    _XDisplay* display_ = nullptr;
    std::function<void()> onPress_;
    std::vector<std::pair<unsigned char, unsigned int>> grabbed_;  // key code, modifiers
    unsigned int watch_ = 0;
};

}  // namespace host
