#pragma once
// CKeyTyper types keystrokes into whichever X window has the keyboard focus, through the X
// server's XTEST extension, on a connection of its own. A character found on the keyboard map
// is typed with its key (and Shift where the map wants it); any other character is typed through
// a spare key code that is given the character for the moment and cleared again afterwards.
// Keys the user still holds (a hotkey) are waited for, and Caps Lock is switched off while
// typing, so the characters arrive as they are written.
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace host {

// One keystroke: a character (a Unicode code point) or a special key (an X key symbol).
struct Keystroke {
    char32_t character = 0;
    unsigned long keysym = 0;  // used when character is 0
    bool operator==(const Keystroke&) const = default;
};

// The X key symbol of a special key of the template notation ("ENTER", "F5"); 0 for none.
unsigned long KeySymOfKeyName(const std::string& name);

// Overwrites and empties the keystrokes (they may spell a password).
void WipeKeystrokes(std::vector<Keystroke>& strokes);

class CKeyTyper {
public:
    // Opens the connection; Error() then says why typing is impossible, if it is.
    CKeyTyper();
    ~CKeyTyper();
    CKeyTyper(const CKeyTyper&) = delete;
    CKeyTyper& operator=(const CKeyTyper&) = delete;

    // "" when keys can be typed, else a message for the user (no X display, a Wayland session
    // without X, an X server without XTEST).
    const std::string& Error() const { return error_; }
    // The connection, for finding and activating windows on the same display.
    _XDisplay* Connection() const { return display_; }

    // Types the keystrokes, `delayMs` milliseconds apart. False when typing is impossible.
    bool Type(const std::vector<Keystroke>& strokes, int delayMs);

private:
    struct Key {
        unsigned char code = 0;
        bool shift = false;
    };
    Key Find(unsigned long keysym);
    Key Borrow(unsigned long keysym);
    void Press(const Key& key, int delayMs);
    void WaitForKeysReleased();
    void ClearBorrowed();

    _XDisplay* display_ = nullptr;
    std::string error_;
    std::vector<unsigned char> spare_;     // key codes without any symbol
    std::vector<unsigned long> borrowed_;  // the symbol each spare code holds now (0: none)
    size_t nextSpare_ = 0;
    int perCode_ = 0;  // key symbols per key code in the map
    unsigned char shiftCode_ = 0;
};

}  // namespace host
