/*
 * Walks a registry key depth first and flattens its values and subkeys into one sorted set of
 * lines.
 */
#include "tests/support/registry_dump.h"

namespace testsupport {

namespace registry = platform::registry;

std::set<std::string> DumpRegistry(platform::Hive hive, const std::string& path) {
    std::set<std::string> lines;
    for (const std::string& name : registry::ValueNames(hive, path)) {
        std::string value;
        // Text is tried first, then a number; a value that is neither leaves nothing after the
        // "=".
        if (auto text = registry::GetString(hive, path, name))
            value = "'" + *text + "'";
        else if (auto number = registry::GetDword(hive, path, name))
            value = std::to_string(*number);
        lines.insert(path + "|" + name + "=" + value);
    }
    for (const std::string& sub : registry::SubKeys(hive, path)) {
        // An empty `path` adds no leading backslash: "A" stays "A", then its subkey "B" becomes
        // "A\B".
        const std::string subPath = path.empty() ? sub : path + "\\" + sub;
        lines.insert(subPath);
        lines.merge(DumpRegistry(hive, subPath));
    }
    return lines;
}

}  // namespace testsupport
