// VaultCore import DB FILE [--format F] [--folder NAME] [--map MAPPING] [--skip-matches]
// VaultCore export DB FILE --format xml|csv
// (both [--user ID] [--key -]): moving entries in from another password manager or a browser,
// and out to a KeePass 2 XML file or the browsers' password CSV. Both log on as the other
// commands do; the key comes from the descriptor named by VAULTCORE_KEY_FD or the logon
// dialog, never from the command line. An import is one transaction: a file with a fault
// leaves the database as it was.
#include "core/storage/cppsqlite3.h"
#include "core/storage/session.h"
#include "core/transfer/database_export.h"
#include "core/transfer/database_import.h"
#include "core/transfer/import_file.h"
#include "core/records/folder_store.h"
#include "host/commands/command_line.h"
#include "host/commands/commands.h"
#include "host/commands/logon.h"
#include "host/commands/messages.h"
#include "host/commands/terminal_text.h"
#include "platform/win/message_box.h"
#include "platform/win/session_objects.h"

#include <cstdio>
#include <map>
#include <string>

namespace host {
namespace {

struct TransferRequest {
    std::string path;
    std::string file;
    std::string key;
    int32_t userId = 0;
    bool userKnown = false;
    std::map<std::string, std::string> options;  // --format, --folder, --map
    bool skipMatches = false;
    vc::SessionValues session;  // the logged-on user's, once LogOnFor has succeeded
};

// Reads "DB FILE" and the options; `allowed` lists the options that take a value.
bool ParseRequest(const char* command, const Args& args, std::initializer_list<const char*> allowed,
                  TransferRequest& request) {
    constexpr char kWrongWords[] = "expected a database path and a file (see VaultCore --help)";
    CommandLineRules rules;
    rules.valued.assign(allowed.begin(), allowed.end());
    if (std::string(command) == "import") rules.flags = {"--skip-matches"};
    rules.maxWords = 2;
    rules.tooMany = [&](const std::string&) { return std::string(kWrongWords); };
    rules.keyOnDescriptorOnly = true;
    CommandLine line;
    if (std::optional<std::string> fault = ReadCommandLine(args, rules, line)) {
        Fail(command, *fault);
        return false;
    }
    if (line.words.size() != 2) {
        Fail(command, kWrongWords);
        return false;
    }
    request.path = line.words[0];
    request.file = line.words[1];
    request.key = std::move(line.key);
    request.userId = line.userId;
    request.userKnown = line.userKnown;
    request.options = std::move(line.options);
    request.skipMatches = line.flags.count("--skip-matches") > 0;
    return true;
}

// Logs on and makes the user the request's session; the core code's message boxes become error
// lines.
bool LogOnFor(const char* command, TransferRequest& request) {
    std::vector<std::string> messages;
    const platform::MessageBoxBackend previous =
        platform::SetMessageBoxBackend([&](const std::string& text, const std::string&, long) {
            messages.push_back(text);
            return static_cast<int>(platform::IDOK);
        });
    const bool loggedOn = LogOn(request.path, request.key, request.userId, request.userKnown,
                                nullptr, &request.session);
    platform::SetMessageBoxBackend(previous);
    for (const std::string& text : messages)
        std::fprintf(stderr, "VaultCore: %s: %s\n", command, ForTerminal(text).c_str());
    if (!loggedOn) {
        Fail(command, "not logged on to \"" + request.path + "\"");
        return false;
    }
    return true;
}

// Database errors reach the commands as exceptions: the error box stays silent meanwhile.
template <class Work>
int Guarded(const char* command, Work&& work) {
    const platform::MessageBoxBackend previous = platform::SetMessageBoxBackend(
        [](const std::string&, const std::string&, long) { return int(platform::IDOK); });
    int status = 1;
    try {
        status = work();
    } catch (const vc::transfer::TransferError& e) {
        Fail(command, ForTerminal(e.what()));
    } catch (const vc::CppSQLite3Exception& e) {
        Fail(command, "database error, nothing changed: " + ForTerminal(e.Message()));
    } catch (const std::exception& e) {
        Fail(command, ForTerminal(e.what()));
    }
    platform::SetMessageBoxBackend(previous);
    return status;
}

}  // namespace

int RunImport(const Args& args) {
    constexpr char kCommand[] = "import";
    TransferRequest request;
    if (!ParseRequest(kCommand, args, {"--format", "--folder", "--map"}, request)) return 1;
    // The file is read before the logon: a file with a fault is named before any password.
    vc::transfer::ParsedFile file;
    const int read = Guarded(kCommand, [&] {
        const auto format = request.options.count("--format")
                                ? vc::transfer::ImportFormatNamed(request.options["--format"])
                                : vc::transfer::ImportFormat::Detect;
        file = vc::transfer::ReadImportFile(request.file, format, request.options["--map"]);
        return 0;
    });
    if (read != 0) return read;
    if (!LogOnFor(kCommand, request)) return 1;
    return Guarded(kCommand, [&] {
        vc::transfer::ImportOptions options;
        options.folder = request.options["--folder"];
        options.onMatch =
            request.skipMatches ? vc::transfer::OnMatch::Skip : vc::transfer::OnMatch::Update;
        const int user = request.userId;
        const auto summary = vc::transfer::ImportEntries(
            request.session, file, options,
            [user](vc::CppSQLite3DB& db, int parent, const std::string& name) {
                return FindOrCreateFolder(db, parent, name, user);
            });
        std::printf("Imported %d entries: %d logins, %d cards, %d identities, %d notes.\n",
                    summary.Created(), summary.created[0], summary.created[1], summary.created[2],
                    summary.created[3]);
        std::printf("Already stored: %d updated, %d skipped.\n", summary.updated, summary.skipped);
        std::printf("Kept in custom fields: %d values; attachments: %d.\n", summary.customFields,
                    summary.attachments);
        for (const std::string& line : summary.leftOut)
            std::printf("Left out: %s.\n", ForTerminal(line).c_str());
        return 0;
    });
}

int RunExport(const Args& args) {
    constexpr char kCommand[] = "export";
    TransferRequest request;
    if (!ParseRequest(kCommand, args, {"--format"}, request)) return 1;
    const std::string format = request.options["--format"];
    if (format != "xml" && format != "csv")
        return Fail(kCommand, "--format xml or --format csv is needed");
    std::fprintf(stderr,
                 "VaultCore: export: warning: \"%s\" will not be enciphered: whoever reads it "
                 "reads every password in it. It is made readable by you alone; delete it when "
                 "you are done with it.\n",
                 ForTerminal(request.file).c_str());
    if (!LogOnFor(kCommand, request)) return 1;
    return Guarded(kCommand, [&] {
        const auto entries = vc::transfer::ReadDatabaseEntries(request.session);
        const int leftOut =
            vc::transfer::WriteExportFile(request.file,
                                          format == "xml" ? vc::transfer::ExportFormat::KeePassXml
                                                          : vc::transfer::ExportFormat::BrowserCsv,
                                          entries);
        std::printf("Exported %d entries.\n", static_cast<int>(entries.size()) - leftOut);
        if (leftOut > 0)
            std::printf(
                "Left out %d entries without a web address (the browsers' CSV has no "
                "place for them).\n",
                leftOut);
        return 0;
    });
}

}  // namespace host
