#pragma once
// host/desktop/ holds the desktop services on X11; it uses core/storage, core/tools, wx and Xtst.
//
// What Auto-Type types for a record, and which records a window's title names. A record's
// keystroke template (field 101, the DaduzUdara notation) is typed with every "<field name>"
// replaced by the record's value of that field; a record without a template types its user
// name, Tab, its password and Enter. Deciphered values live only in the keystrokes returned,
// which the caller wipes (WipeKeystrokes) once they are typed.
#include "host/desktop/key_typer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Milliseconds between keystrokes when the template sets no typing speed ("{DELAY=n}", n in
// milliseconds, at most kMaxTypingDelay).
inline constexpr int kDefaultTypingDelay = 10;
inline constexpr int kMaxTypingDelay = 1000;

// The keystrokes of a template. `valueOf` gives the value of a field by its name, nullopt for a
// name that no field has: such a placeholder is typed as written.
std::vector<Keystroke> TemplateKeystrokes(
    const std::string& text,
    const std::function<std::optional<std::string>(const std::string&)>& valueOf);

// The typing delay of a template, in milliseconds.
int TemplateDelay(const std::string& text);

// The keystrokes of a record (see above) read from the database with the master key, and the
// delay between them; empty when the record has nothing to type.
std::vector<Keystroke> RecordKeystrokes(int objectId, const std::string& dbPath,
                                        const std::string& masterKey, int& delayMs);

struct TitleMatch {
    int objectId = 0;
    std::string name;
};
// The records whose name (three characters or more) or whose address's host name the title
// contains, ignoring case; ordered by name.
std::vector<TitleMatch> RecordsForTitle(const std::string& title, const std::string& dbPath,
                                        const std::string& masterKey);

}  // namespace host
