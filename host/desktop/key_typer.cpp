/*
 * Types a list of keystrokes by sending synthetic key events to the X server. The constructor
 * opens the display, checks for XTEST and collects the key codes that carry no symbol. Type waits
 * for held keys, turns Caps Lock off, then looks up each symbol with Find; Borrow lends a spare
 * code to a symbol that Find misses, and Press sends the events. At the end ClearBorrowed empties
 * the lent codes and Caps Lock is put back. The pauses matter: programs look up a key's meaning in
 * the map on their own time, after the event was sent.
 */
#include "host/desktop/key_typer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace host {

namespace {

struct NamedKey {
    const char* name;
    KeySym keysym;
};
// Names are matched whole and with their case; the F keys are worked out in KeySymOfKeyName.
const NamedKey kNamedKeys[] = {
    {"ENTER", XK_Return},
    {"TAB", XK_Tab},
    {"BACKSPACE", XK_BackSpace},
    {"ESC", XK_Escape},
    {"CAPSLOCK", XK_Caps_Lock},
    {"NUMLOCK", XK_Num_Lock},
    {"INS", XK_Insert},
    {"DELETE", XK_Delete},
    {"HOME", XK_Home},
    {"END", XK_End},
    {"PGUP", XK_Prior},
    {"PGDN", XK_Next},
    {"UP", XK_Up},
    {"DOWN", XK_Down},
    {"RIGHT", XK_Right},
    {"LEFT", XK_Left},
    {"PRTSC", XK_Print},
    {"SCROLL", XK_Scroll_Lock},
    {"BREAK", XK_Pause},
};

// The key symbol of a character: Latin-1 has its own symbols, the rest of Unicode the
// Unicode range; line breaks and tabs are the keys that make them.
KeySym KeySymOfCharacter(char32_t c) {
    if (c == '\n' || c == '\r') return XK_Return;
    if (c == '\t') return XK_Tab;
    // Control characters and values past the end of Unicode have no key; Type skips them.
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c > 0x10ffff) return NoSymbol;
    if (c < 0x100) return c;
    // U+20AC, the euro sign, becomes 0x010020AC.
    return 0x01000000 | c;
}

void Sleep(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

unsigned long KeySymOfKeyName(const std::string& name) {
    for (const NamedKey& key : kNamedKeys)
        if (name == key.name) return key.keysym;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const int n = std::atoi(name.c_str() + 1);
        // "F5" gives XK_F1 + 5 - 1, which is XK_F5; "F13" is out of range and gives 0.
        if (n >= 1 && n <= 12) return XK_F1 + n - 1;
    }
    return 0;
}

void WipeKeystrokes(std::vector<Keystroke>& strokes) {
    std::fill(strokes.begin(), strokes.end(), Keystroke{});
    strokes.clear();
}

CKeyTyper::CKeyTyper() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        error_ = wayland && *wayland
                     ? "This Wayland session does not let programs type into other windows. "
                       "Auto-Type needs an X session (or X windows, with DISPLAY set)."
                     : "Auto-Type needs an X display, and none is set (DISPLAY).";
        return;
    }
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        error_ = std::string("The X display \"") + display + "\" cannot be opened.";
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // On failure the display stays open for the destructor to close, while error_ makes Type
    // refuse.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        error_ = "The X server does not allow synthetic input (it has no XTEST extension).";
        return;
    }
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor);
    // Keys the map leaves empty can carry characters that no key has.
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(display_, &min, &max);
    KeySym* map = XGetKeyboardMapping(display_, min, max - min + 1, &per);
    if (map != nullptr) {
        // X key codes lie between 8 and 255, so they fit the unsigned char. The highest free codes
        // come first and are the first to be lent.
        for (int code = max; code >= min; --code) {
            const KeySym* syms = map + (code - min) * per;
            if (std::all_of(syms, syms + per, [](KeySym s) { return s == NoSymbol; }))
                spare_.push_back(static_cast<unsigned char>(code));
        }
        XFree(map);
        perCode_ = per;
    }
    // Runs parallel to spare_: the same index means the same key code in both.
    borrowed_.assign(spare_.size(), 0);
    shiftCode_ = XKeysymToKeycode(display_, XK_Shift_L);
}

CKeyTyper::~CKeyTyper() {
    if (display_ == nullptr) return;
    ClearBorrowed();
    XCloseDisplay(display_);
}

// Reads the map anew on each call, so a symbol Borrow has just placed is found here and typed
// again without taking another spare code. Only the first two columns count, plain and shifted; a
// character found only in a later column goes through Borrow. The lowest matching key code wins,
// and code 0 means none.
CKeyTyper::Key CKeyTyper::Find(unsigned long keysym) {
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(display_, &min, &max);
    KeySym* map = XGetKeyboardMapping(display_, min, max - min + 1, &per);
    Key found;
    for (int code = min; map != nullptr && code <= max && found.code == 0; ++code) {
        const KeySym* syms = map + (code - min) * per;
        KeySym plain = syms[0], shifted = per > 1 ? syms[1] : NoSymbol;
        // A key listing a single letter stands for both cases under X rules: "a" alone means "a"
        // plain and "A" with Shift. XConvertCase supplies the pair, and symbols without case keep
        // an empty second column.
        if (shifted == NoSymbol) {
            KeySym lower = 0, upper = 0;
            XConvertCase(plain, &lower, &upper);
            if (lower != upper) plain = lower, shifted = upper;
        }
        if (plain == keysym)
            found = {static_cast<unsigned char>(code), false};
        else if (shifted == keysym && shiftCode_ != 0)
            found = {static_cast<unsigned char>(code), true};
    }
    if (map != nullptr) XFree(map);
    return found;
}

CKeyTyper::Key CKeyTyper::Borrow(unsigned long keysym) {
    if (spare_.empty()) return {};
    // Spare codes are used in turn, so a code rests as long as possible before its meaning
    // changes. With three of them, the fourth borrowed character takes the first code again.
    const size_t i = nextSpare_++ % spare_.size();
    const int per = perCode_;
    if (borrowed_[i] != 0) {
        // The code typed another character a moment ago: give the program that received it
        // time to read it under the old meaning.
        XSync(display_, False);
        Sleep(50);
    }
    std::vector<KeySym> syms(per, NoSymbol);
    syms[0] = keysym;
    // With the symbol in both columns, the key means the same with and without Shift.
    if (per > 1) syms[1] = keysym;
    XChangeKeyboardMapping(display_, spare_[i], per, syms.data(), 1);
    XSync(display_, False);
    Sleep(20);  // programs read the new map before the key arrives
    borrowed_[i] = keysym;
    return {spare_[i], false};
}

// Type calls this after typing and the destructor once more; with nothing lent it neither waits
// nor changes the map.
void CKeyTyper::ClearBorrowed() {
    bool any = false;
    for (size_t i = 0; i < spare_.size(); ++i) {
        if (borrowed_[i] == 0) continue;
        if (!any) {
            XSync(display_, False);
            Sleep(100);  // the last keys are read with the characters they carried
            any = true;
        }
        std::vector<KeySym> none(perCode_, NoSymbol);
        XChangeKeyboardMapping(display_, spare_[i], perCode_, none.data(), 1);
        borrowed_[i] = 0;
    }
    nextSpare_ = 0;
    if (any) XSync(display_, False);
}

void CKeyTyper::Press(const Key& key, int delayMs) {
    // Shift goes down before the key and up after it, so that both key events carry it.
    if (key.shift) XTestFakeKeyEvent(display_, shiftCode_, True, CurrentTime);
    XTestFakeKeyEvent(display_, key.code, True, CurrentTime);
    XTestFakeKeyEvent(display_, key.code, False, CurrentTime);
    if (key.shift) XTestFakeKeyEvent(display_, shiftCode_, False, CurrentTime);
    // The events would otherwise stay in Xlib's buffer during the pause, and the keystrokes would
    // arrive bunched together.
    XFlush(display_);
    Sleep(delayMs);
}

void CKeyTyper::WaitForKeysReleased() {
    // The keys of a hotkey may still be down, and the grab that reported them lasts until the
    // key is released: typing waits for the user's hands, three seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        // One bit for each of the 256 key codes; all 32 bytes zero means that no key is down.
        char keys[32];
        XQueryKeymap(display_, keys);
        if (std::all_of(keys, keys + 32, [](char bits) { return bits == 0; }) ||
            std::chrono::steady_clock::now() > deadline)
            return;
        Sleep(20);
    }
}

bool CKeyTyper::Type(const std::vector<Keystroke>& strokes, int delayMs) {
    if (!error_.empty()) return false;
    WaitForKeysReleased();
    // Only a locked Caps Lock is noted, so that it is switched back on afterwards just where it
    // was on.
    XkbStateRec state{};
    const bool capsLocked = XkbGetState(display_, XkbUseCoreKbd, &state) == Success &&
                            (state.locked_mods & LockMask) != 0;
    if (capsLocked) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, 0);
    for (const Keystroke& stroke : strokes) {
        const KeySym keysym =
            stroke.character != 0 ? KeySymOfCharacter(stroke.character) : stroke.keysym;
        // A keystroke without a key symbol is passed over and the rest are still typed; the result
        // remains true.
        if (keysym == NoSymbol) continue;
        Key key = Find(keysym);
        if (key.code == 0) key = Borrow(keysym);
        if (key.code != 0) Press(key, delayMs);
    }
    // The server must have taken all key events before the map entries they rely on are cleared.
    XSync(display_, False);
    ClearBorrowed();
    if (capsLocked) XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, LockMask);
    XSync(display_, False);
    return true;
}

}  // namespace host
