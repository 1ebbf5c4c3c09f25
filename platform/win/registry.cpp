#include "platform/win/registry.h"

#include "platform/os/locked_file.h"
#include "platform/os/same_name.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace platform {
namespace registry {

const char kRunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

// ---- The hive in memory -------------------------------------------------------------------

struct Value {
    std::string name;
    bool isDword = false;
    std::string text;
    uint32_t dword = 0;
};

struct Key {
    std::string name;
    std::vector<Value> values;
    std::vector<Key> subkeys;
};

// "A\\B\\\\C\\" -> {"A", "B", "C"}: empty names between separators are ignored.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

Key* Child(Key& key, const std::string& name) {
    for (Key& sub : key.subkeys)
        if (SameName(sub.name, name)) return &sub;
    return nullptr;
}

Key* Find(Key& root, const std::string& path) {
    Key* key = &root;
    for (const std::string& part : SplitPath(path)) {
        key = Child(*key, part);
        if (key == nullptr) return nullptr;
    }
    return key;
}

Key& Create(Key& root, const std::string& path) {
    Key* key = &root;
    for (const std::string& part : SplitPath(path)) {
        Key* sub = Child(*key, part);
        if (sub == nullptr) {
            key->subkeys.push_back(Key{part, {}, {}});
            sub = &key->subkeys.back();
        }
        key = sub;
    }
    return *key;
}

Value* FindValue(Key& key, const std::string& name) {
    for (Value& value : key.values)
        if (SameName(value.name, name)) return &value;
    return nullptr;
}

// ---- The hive file ------------------------------------------------------------------------
// One line per item, fields separated by tabs, every key listed by its full path:
//   K <path>            a key (the values that follow belong to it; "" is the hive's root)
//   S <name> <text>     a string value
//   D <name> <number>   a 32-bit value
// '%', tab, CR and LF inside fields are written as %25, %09, %0D and %0A.

const char kHeader[] = "VaultCore registry hive 1";

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '%':
                out += "%25";
                break;
            case '\t':
                out += "%09";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(Unescape(line.substr(start, tab - start)));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

Key Parse(const std::string& content) {
    Key root;
    Key* current = &root;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::vector<std::string> f = SplitFields(content.substr(start, end - start));
        start = end + 1;
        if (f.size() == 2 && f[0] == "K") {
            current = &Create(root, f[1]);
        } else if (f.size() == 3 && (f[0] == "S" || f[0] == "D")) {
            Value value{
                f[1], f[0] == "D", f[0] == "S" ? f[2] : std::string(),
                f[0] == "D" ? static_cast<uint32_t>(std::strtoul(f[2].c_str(), nullptr, 10)) : 0u};
            if (Value* old = FindValue(*current, value.name))
                *old = value;
            else
                current->values.push_back(value);
        }
    }
    return root;
}

void Serialize(const Key& key, const std::string& path, std::string& out) {
    out += "K\t" + Escape(path) + "\n";
    for (const Value& v : key.values) {
        if (v.isDword)
            out += "D\t" + Escape(v.name) + "\t" + std::to_string(v.dword) + "\n";
        else
            out += "S\t" + Escape(v.name) + "\t" + Escape(v.text) + "\n";
    }
    for (const Key& sub : key.subkeys)
        Serialize(sub, path.empty() ? sub.name : path + "\\" + sub.name, out);
}

std::string Serialize(const Key& root) {
    std::string out = std::string(kHeader) + "\n";
    Serialize(root, "", out);
    return out;
}

std::string RegistryFolder() {
    if (const char* dir = std::getenv("VAULTCORE_REGISTRY_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/VaultCore/registry";
}

std::string HiveFile(Hive hive) {
    const char* name = hive == Hive::ClassesRoot   ? "HKEY_CLASSES_ROOT"
                       : hive == Hive::CurrentUser ? "HKEY_CURRENT_USER"
                                                   : "HKEY_LOCAL_MACHINE";
    return RegistryFolder() + "/" + name + ".hive";
}

Key Load(Hive hive) {
    std::optional<std::string> content = ReadTextFile(HiveFile(hive));
    return content ? Parse(*content) : Key{};
}

// ---- Autostart entries --------------------------------------------------------------------
// A string value under the current user's Run key is a program to start at logon: it is
// mirrored as an XDG autostart entry named after the value.

using RunValues = std::map<std::string, std::string>;  // value name -> command line

RunValues RunStrings(Key& root) {
    RunValues run;
    if (Key* key = Find(root, kRunKeyPath)) {
        for (const Value& v : key->values)
            if (!v.isDword && !v.name.empty()) run[v.name] = v.text;
    }
    return run;
}

std::string AutostartFile(const std::string& valueName) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    std::string file = valueName;
    for (char& c : file)
        if (c == '/') c = '_';  // a value name never reaches outside the folder
    return folder + "/autostart/" + file + ".desktop";
}

// The arguments of a command line as Windows splits it: blanks separate, double quotes group,
// backslashes are literal except before a quote. A command line that is not quoted and names an
// existing file as a whole is that one program (a path with blanks).
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    struct stat info {};
    if (!commandLine.empty() && commandLine.front() != '"' &&
        ::stat(commandLine.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return {commandLine};
    std::vector<std::string> args;
    std::string current;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        char c = commandLine[i];
        if (c == '\\') {
            size_t slashes = 0;
            while (i < commandLine.size() && commandLine[i] == '\\') ++slashes, ++i;
            if (i < commandLine.size() && commandLine[i] == '"') {
                current.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    current += '"';
                } else {
                    quoted = !quoted;
                }
            } else {
                current.append(slashes, '\\');
                --i;
            }
            inArg = true;
        } else if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg) args.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg) args.push_back(current);
    return args;
}

// The Exec line of a desktop entry: arguments quoted where they hold reserved characters,
// '%' doubled, then the desktop file's own escapes for backslashes and line breaks.
std::string ExecLine(const std::string& commandLine) {
    std::string exec;
    for (const std::string& arg : SplitCommandLine(commandLine)) {
        bool needsQuotes =
            arg.empty() || arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
        std::string quoted;
        for (char c : arg) {
            if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
            quoted += c;
            if (c == '%') quoted += '%';
        }
        if (!exec.empty()) exec += ' ';
        exec += needsQuotes ? "\"" + quoted + "\"" : quoted;
    }
    std::string escaped;
    for (char c : exec) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else
            escaped += c;
    }
    return escaped;
}

std::string DesktopEntry(const std::string& name, const std::string& commandLine) {
    std::string shownName;
    for (char c : name) shownName += (c == '\n' || c == '\r') ? ' ' : c;
    return "[Desktop Entry]\nType=Application\nName=" + shownName +
           "\nExec=" + ExecLine(commandLine) + "\nX-GNOME-Autostart-enabled=true\n";
}

void SyncAutostart(const RunValues& before, const RunValues& after) {
    std::error_code ignored;
    for (const auto& [name, command] : before)
        if (!after.count(name)) std::filesystem::remove(AutostartFile(name), ignored);
    for (const auto& [name, command] : after) {
        const std::string file = AutostartFile(name);
        const std::string entry = DesktopEntry(name, command);
        if (ReadTextFile(file) == entry) continue;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
        ReplaceTextFile(file, entry);
    }
}

// Applies `edit` to the hive under its lock and writes it when `edit` reports a change.
bool Modify(Hive hive, const std::function<bool(Key&)>& edit) {
    const std::string file = HiveFile(hive);
    std::error_code ignored;
    std::filesystem::create_directories(RegistryFolder(), ignored);
    RunValues before, after;
    bool ok = RewriteTextFile(file, [&](std::string& content) {
        Key root = Parse(content);
        before = RunStrings(root);
        bool changed = edit(root);
        after = RunStrings(root);
        if (!changed) return false;
        content = Serialize(root);
        return true;
    });
    if (ok && hive == Hive::CurrentUser && before != after) SyncAutostart(before, after);
    return ok;
}

}  // namespace

bool CreateKey(Hive hive, const std::string& path) {
    return Modify(hive, [&](Key& root) {
        if (Find(root, path) != nullptr) return false;
        Create(root, path);
        return true;
    });
}

bool KeyExists(Hive hive, const std::string& path) {
    Key root = Load(hive);
    return Find(root, path) != nullptr;
}

bool SetString(Hive hive, const std::string& path, const std::string& name,
               const std::string& value) {
    return Modify(hive, [&](Key& root) {
        Key& key = Create(root, path);
        if (Value* old = FindValue(key, name)) {
            old->isDword = false;
            old->text = value;
            old->dword = 0;
        } else {
            key.values.push_back(Value{name, false, value, 0});
        }
        return true;
    });
}

bool SetDword(Hive hive, const std::string& path, const std::string& name, uint32_t value) {
    return Modify(hive, [&](Key& root) {
        Key& key = Create(root, path);
        if (Value* old = FindValue(key, name)) {
            old->isDword = true;
            old->text.clear();
            old->dword = value;
        } else {
            key.values.push_back(Value{name, true, {}, value});
        }
        return true;
    });
}

std::optional<std::string> GetString(Hive hive, const std::string& path, const std::string& name) {
    Key root = Load(hive);
    Key* key = Find(root, path);
    Value* value = key ? FindValue(*key, name) : nullptr;
    if (value == nullptr || value->isDword) return std::nullopt;
    return value->text;
}

std::optional<uint32_t> GetDword(Hive hive, const std::string& path, const std::string& name) {
    Key root = Load(hive);
    Key* key = Find(root, path);
    Value* value = key ? FindValue(*key, name) : nullptr;
    if (value == nullptr || !value->isDword) return std::nullopt;
    return value->dword;
}

bool DeleteValue(Hive hive, const std::string& path, const std::string& name) {
    bool found = false;
    bool ok = Modify(hive, [&](Key& root) {
        Key* key = Find(root, path);
        if (key == nullptr) return false;
        for (auto it = key->values.begin(); it != key->values.end(); ++it) {
            if (SameName(it->name, name)) {
                key->values.erase(it);
                found = true;
                return true;
            }
        }
        return false;
    });
    return ok && found;
}

namespace {

// Removes the key at `path` when `allowed` accepts it; the hive's root is never removed.
bool RemoveKey(Hive hive, const std::string& path, const std::function<bool(const Key&)>& allowed) {
    std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) return false;
    bool removed = false;
    bool ok = Modify(hive, [&](Key& root) {
        Key* parent = &root;
        for (size_t i = 0; i + 1 < parts.size() && parent != nullptr; ++i)
            parent = Child(*parent, parts[i]);
        if (parent == nullptr) return false;
        for (auto it = parent->subkeys.begin(); it != parent->subkeys.end(); ++it) {
            if (SameName(it->name, parts.back())) {
                if (!allowed(*it)) return false;
                parent->subkeys.erase(it);
                removed = true;
                return true;
            }
        }
        return false;
    });
    return ok && removed;
}

}  // namespace

bool DeleteKey(Hive hive, const std::string& path) {
    return RemoveKey(hive, path, [](const Key& key) { return key.subkeys.empty(); });
}

bool DeleteTree(Hive hive, const std::string& path) {
    return RemoveKey(hive, path, [](const Key&) { return true; });
}

std::vector<std::string> SubKeys(Hive hive, const std::string& path) {
    Key root = Load(hive);
    std::vector<std::string> names;
    if (Key* key = Find(root, path))
        for (const Key& sub : key->subkeys) names.push_back(sub.name);
    return names;
}

std::vector<std::string> ValueNames(Hive hive, const std::string& path) {
    Key root = Load(hive);
    std::vector<std::string> names;
    if (Key* key = Find(root, path))
        for (const Value& value : key->values) names.push_back(value.name);
    return names;
}

std::string HiveFilePath(Hive hive) {
    return HiveFile(hive);
}

}  // namespace registry
}  // namespace platform
