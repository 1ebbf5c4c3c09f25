// The pieces of Auto-Type: templates turned into keystrokes, hotkey texts, and the message
// where no X display allows synthetic input.
#include "host/desktop/auto_type.h"
#include "host/desktop/global_hotkey.h"
#include "host/desktop/key_typer.h"
#include "tests/support/environment.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Xlib last: its macros (None, Status) would rename what other headers declare.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using host::Keystroke;

// Strings the parts together in the order given, so that an expected value can mix runs of text
// with single keys: with T named by the caller, a part such as {tab} becomes a vector of one
// stroke.
template <class T>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(AutoTypeTemplate, PlaceholdersKeysAndLiterals) {
    // Gives the three answers a lookup can have: a value, a known but empty field, and nullopt for
    // an unknown name. The last two differ: "<Empty>" disappears from the typed text, while "<b>"
    // stays in it as written.
    const auto valueOf = [](const std::string& name) -> std::optional<std::string> {
        if (name == "Login") return "marge";
        if (name == "Empty") return "";
        return std::nullopt;
    };
    // One stroke for each byte, which is right for ASCII only. A multibyte character would come
    // out as several strokes, so the UTF-8 case below spells out its code points instead.
    const auto text = [](const std::string& s) {
        std::vector<Keystroke> strokes;
        for (char c : s) strokes.push_back({static_cast<char32_t>(c), 0});
        return strokes;
    };
    // A stroke carries either a character or a keysym, with 0 in the other place.
    const Keystroke tab{0, XK_Tab}, enter{0, XK_Return};
    struct Case {
        const char* what;
        std::string tmpl;
        std::vector<Keystroke> strokes;
    };
    // The first case makes ten strokes: five for "marge", Tab, three for "<b>" and Return. In the
    // last one, c3 a9 decodes to 0xc0 + 0x29 = 0xe9, and e2 82 ac to 0x2000 + 0x80 + 0x2c =
    // 0x20ac.
    const Case cases[] = {
        {"field, key, unknown name as written", "<Login>{TAB}<b>{ENTER}",
         Join<Keystroke>({text("marge"), {tab}, text("<b>"), {enter}})},
        {"an empty field types nothing", "a<Empty>b", text("ab")},
        {"the delay is not typed", "{DELAY=50}x", text("x")},
        {"unknown braces are text", "{NOPE}", text("{NOPE}")},
        {"UTF-8 as code points", "\xc3\xa9\xe2\x82\xac", {{0xe9, 0}, {0x20ac, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::TemplateKeystrokes(c.tmpl, valueOf), c.strokes);
    }
    // The delay is read from the same template by a function of its own, with a default when none
    // is given and a cap for one that is too long.
    EXPECT_EQ(host::TemplateDelay("{DELAY=50}x"), 50);
    EXPECT_EQ(host::TemplateDelay("x"), host::kDefaultTypingDelay);
    EXPECT_EQ(host::TemplateDelay("{DELAY=99999}x"), host::kMaxTypingDelay);
}

// A file that is not a database: what to type and the records a title names are nothing, after
// the database error of the function that read them.
TEST(AutoTypeRecords, ADatabaseErrorGivesNothingAfterItsBox) {
    // The file must not be empty: SQLite takes an empty file for an empty database and would not
    // answer SQLITE_NOTADB.
    const std::string path = testsupport::MakeTempDir("auto_type_notes") + "/notes.spm";
    ASSERT_TRUE(testsupport::WriteFile(path, std::string(4096, 'n')));
    const struct {
        const char* function;
        std::function<bool()> givesNothing;
    } cases[] = {
        {"RecordKeystrokes",
         [&] {
             // Starts at a value other than the default, so the check below shows that the
             // function sets the delay even when reading fails.
             int delay = 0;
             const bool none = host::RecordKeystrokes(1, path, "key", delay).empty();
             return none && delay == host::kDefaultTypingDelay;
         }},
        {"RecordsForTitle",
         [&] { return host::RecordsForTitle("Bank of Springfield", path, "key").empty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        testsupport::MessageRecorder boxes;
        EXPECT_TRUE(c.givesNothing());
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(boxes.texts().empty());
        EXPECT_EQ(boxes.texts().back(),
                  std::string(
                      "ERROR \xE2\x84\x96 SQLITE_NOTADB[26]: file is not a database in function ") +
                      c.function);
    }
}

TEST(AutoTypeHotkey, TextsAndHotkeyPageRows) {
    using host::Hotkey;
    struct Case {
        const char* text;
        Hotkey hotkey;
    };
    // Letters give the lower-case keysym, and modifier names are accepted in lower case too. A
    // text with an unknown or absent part gives an empty hotkey, not one that holds just the
    // modifiers.
    const Case cases[] = {
        {"Ctrl+Alt+A", {XK_a, ControlMask | Mod1Mask}},
        {"shift+F9", {XK_F9, ShiftMask}},
        {"Super+7", {XK_7, Mod4Mask}},
        {"", {}},
        {"Ctrl+", {}},
        {"Hyper+A", {}},
        {"Ctrl+NoSuchKey", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(host::ParseHotkey(c.text), c.hotkey);
    }
    // The hotkey page's rows: virtual keys and flags 1 Shift, 2 Control, 4 Alt.
    EXPECT_EQ(host::HotkeyOfVirtualKey('A', 3), (Hotkey{XK_a, ShiftMask | ControlMask}));
    EXPECT_EQ(host::HotkeyOfVirtualKey(0x71, 4), (Hotkey{XK_F2, Mod1Mask}));
    // 0x0d is the Return key, which gives no hotkey here even with Control.
    EXPECT_EQ(host::HotkeyOfVirtualKey(0x0d, 2), Hotkey{});
}

// Where no X display allows synthetic input, the user is told why.
TEST(AutoTypeDisplay, SaysWhyNothingCanBeTyped) {
    const char* display = std::getenv("DISPLAY");
    // Copied, because changing the environment may invalidate the pointer from getenv. Afterwards
    // the pointer only tells a variable that was unset from one set to "".
    const std::string saved = display ? display : "";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    // Three states follow: Wayland alone, no display at all, and a DISPLAY that names a server
    // nobody runs.
    unsetenv("DISPLAY");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    const std::string onWayland = host::CKeyTyper().Error();
    unsetenv("WAYLAND_DISPLAY");
    std::string none;
    {
        host::CKeyTyper typer;
        none = typer.Error();
        EXPECT_FALSE(typer.Type({{'x', 0}}, 0));
    }
    setenv("DISPLAY", ":4711", 1);
    const std::string unreachable = host::CKeyTyper().Error();
    // The environment belongs to the whole process, so it is put back for the tests that run
    // later.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    EXPECT_NE(onWayland.find("Wayland"), std::string::npos) << onWayland;
    EXPECT_NE(none.find("DISPLAY"), std::string::npos) << none;
    EXPECT_NE(unreachable.find(":4711"), std::string::npos) << unreachable;
}

}  // namespace
