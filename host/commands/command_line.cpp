/*
 * Sorts a command's words into flags, valued options and plain words, testing them in that order,
 * so a name listed by the command is recognised before the word limit or the unknown-option test
 * applies. ReadCommandLine drives the loop and hands --user and --key to ReadLogonOption. Both
 * write straight into the caller's CommandLine, which after a fault still holds what was read
 * before it.
 */
#include "host/commands/command_line.h"

#include "host/commands/logon.h"
#include "platform/win/session_objects.h"

#include <algorithm>

namespace host {
namespace {

bool Listed(const std::vector<std::string>& names, const std::string& word) {
    return std::find(names.begin(), names.end(), word) != names.end();
}

// Reads the value of --user or --key into `line`: the fault's text, or nothing.
std::optional<std::string> ReadLogonOption(const std::string& option, const std::string& value,
                                           const CommandLineRules& rules, CommandLine& line) {
    if (option == "--key") {
        // The comparison comes first, so a key typed as a word is refused before ReadKeyArgument
        // could store it.
        if (rules.keyOnDescriptorOnly) {
            if (value != platform::kKeyFromDescriptor || !ReadKeyArgument(value, line.key))
                return std::string("--key takes \"-\" and the key on the descriptor named by ") +
                       platform::kKeyFdVariable;
        } else if (!ReadKeyArgument(value, line.key)) {
            return std::string("no key to read: \"-\" needs ") + platform::kKeyFdVariable;
        }
        return std::nullopt;
    }
    if (!ParseUserId(value, line.userId)) return std::string("--user takes a user id (a number)");
    line.userKnown = true;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadCommandLine(const Args& args, const CommandLineRules& rules,
                                           CommandLine& line) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool logon = word == "--user" || word == "--key";
        if (Listed(rules.flags, word)) {
            line.flags.insert(word);
        } else if (logon || Listed(rules.valued, word)) {
            if (i + 1 == args.size()) return word + " needs a value (see VaultCore --help)";
            // The next word is the value even if it begins with "--"; stepping i keeps it from
            // being read again.
            const std::string& value = args[++i];
            if (!logon)
                line.options[word] = value;
            else if (std::optional<std::string> fault = ReadLogonOption(word, value, rules, line))
                return fault;
        } else if (rules.nothingPastMaxWords && line.words.size() == rules.maxWords) {
            return rules.tooMany(word);
        } else if (word.rfind("--", 0) == 0) {
            return "unknown option \"" + word + "\" (see VaultCore --help)";
        } else if (line.words.size() == rules.maxWords) {
            // Calling an empty tooMany throws std::bad_function_call, so rules that lower maxWords
            // must set it.
            return rules.tooMany(word);
        } else {
            line.words.push_back(word);
        }
    }
    return std::nullopt;
}

}  // namespace host
