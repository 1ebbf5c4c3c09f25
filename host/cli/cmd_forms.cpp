// VaultCore forms DB [URL]: the web forms the toolbar offers for the page at URL (every web form
// without one), one "id<TAB>name" line each, in the order the core library lists them. With a
// URL each line has a third column: "fills" when the toolbar fills the page without asking,
// "asks" when it asks first; a form the page gets nothing from is left out.
#include "core/webforms/form_matching.h"
#include "core/webforms/web_form_store.h"
#include "host/commands/commands.h"
#include "host/commands/terminal_text.h"
#include "host/commands/messages.h"
#include "platform/win/message_box.h"

#include <cstdio>
#include <string>
#include <vector>

namespace host {

namespace {

// Splits the library's lists: each name follows a tab, line feed, carriage return; each id a
// comma.
std::vector<std::string> SplitAfter(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    for (size_t at = text.find(separator); at != std::string::npos;) {
        const size_t next = text.find(separator, at + separator.size());
        pieces.push_back(text.substr(at + separator.size(), next - at - separator.size()));
        at = next;
    }
    return pieces;
}

// A name on one line: tabs and line breaks become blanks.
std::string OneLine(std::string name) {
    for (char& c : name)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return name;
}

}  // namespace

int RunForms(const Args& args) {
    if (args.empty() || args.size() > 2) {
        return Fail("forms", "expected a database path and a page address (see VaultCore --help)");
    }
    // The library reports database errors in a message box: here they become the error line.
    std::string error;
    const platform::MessageBoxBackend previous =
        platform::SetMessageBoxBackend([&error](const std::string& text, const std::string&, long) {
            if (error.empty()) error = text;
            return static_cast<int>(platform::IDOK);
        });
    const bool forPage = args.size() == 2;
    std::string names, ids;
    std::vector<std::string> nameList, idList, columns;
    // What the toolbar's GetCurrentWebForms lists, without loading the core library, and for a
    // page what the toolbar's fill does there.
    try {
        vc::ListPageWebForms(forPage ? args[1] : "", args[0], &names, &ids);
        nameList = SplitAfter(names, "\t\n\r");
        idList = SplitAfter(ids, ",");
        for (size_t i = 0; forPage && error.empty() && i < idList.size(); ++i) {
            std::string address;
            vc::GetWebFormAddress(std::stoi(idList[i]), args[0], &address);
            const vc::FillOrigin origin = vc::FillOriginOf(address, args[1]);
            columns.push_back(origin == vc::FillOrigin::Fills  ? "\tfills"
                              : origin == vc::FillOrigin::Asks ? "\tasks"
                                                               : "");
        }
    } catch (...) {
        if (error.empty()) error = "the forms could not be read";
    }
    platform::SetMessageBoxBackend(previous);
    if (!error.empty()) {
        return Fail("forms", "cannot read \"" + args[0] + "\": " + ForTerminal(error));
    }
    for (size_t i = 0; i < idList.size() && i < nameList.size(); ++i) {
        if (forPage && columns[i].empty()) continue;  // the page gets nothing from this form
        std::printf("%s\t%s%s\n", idList[i].c_str(), ForTerminal(OneLine(nameList[i])).c_str(),
                    forPage ? columns[i].c_str() : "");
    }
    return 0;
}

}  // namespace host
