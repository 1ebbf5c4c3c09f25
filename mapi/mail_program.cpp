/*
 * Turns a Simple MAPI message into an argument list and runs a mail program with it, translating
 * every failure into a MAPI result code. BuildMailArguments checks the whole message before it
 * writes its output, so nothing is started for a message with a bad recipient or attachment.
 * RunMailProgram then blocks until the started program exits.
 */
#include "mapi/mail_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <strings.h>

extern char** environ;

namespace mapi32 {
namespace {

// The message's strings may be null pointers, from which a std::string must not be built; null and
// empty count as the same from here on.
std::string Text(const char* text) {
    return text ? text : "";
}

// The address a recipient is mailed at, or "" when it has none.
std::string AddressOf(const MapiRecipDesc& recipient) {
    std::string address = Text(recipient.lpszAddress);
    // The prefix is matched in any case: "smtp:ann" becomes "ann". A bare "SMTP:" becomes empty
    // and so falls back to the name.
    if (address.size() >= 5 && strncasecmp(address.c_str(), "SMTP:", 5) == 0) address.erase(0, 5);
    return address.empty() ? Text(recipient.lpszName) : address;
}

}  // namespace

std::string MailProgram() {
    const char* program = std::getenv("VAULTCORE_MAIL_PROGRAM");
    return program != nullptr && *program != '\0' ? program : "xdg-email";
}

ULONG BuildMailArguments(const MapiMessage& message, std::vector<std::string>& arguments) {
    // A null array is accepted as long as its count is 0.
    if ((message.nRecipCount > 0 && message.lpRecips == nullptr) ||
        (message.nFileCount > 0 && message.lpFiles == nullptr))
        return MAPI_E_INVALID_MESSAGE;

    std::vector<std::string> copies, to;
    for (ULONG i = 0; i < message.nRecipCount; ++i) {
        const MapiRecipDesc& recipient = message.lpRecips[i];
        const std::string address = AddressOf(recipient);
        // xdg-email would read an address starting with "-" as one of its options.
        if (address.empty() || address.front() == '-') return MAPI_E_INVALID_RECIPS;
        switch (recipient.ulRecipClass) {
            case MAPI_TO:
                to.push_back(address);
                break;
            case MAPI_CC:
                copies.insert(copies.end(), {"--cc", address});
                break;
            case MAPI_BCC:
                copies.insert(copies.end(), {"--bcc", address});
                break;
            default:
                return MAPI_E_BAD_RECIPTYPE;
        }
    }

    std::vector<std::string> files;
    for (ULONG i = 0; i < message.nFileCount; ++i) {
        const std::string path = Text(message.lpFiles[i].lpszPathName);
        // Existence is tested before readability because the two failures have different MAPI
        // codes. An empty path counts as not found.
        if (path.empty() || access(path.c_str(), F_OK) != 0) return MAPI_E_ATTACHMENT_NOT_FOUND;
        if (access(path.c_str(), R_OK) != 0) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
        files.insert(files.end(), {"--attach", path});
    }

    // `arguments` is first touched here, so an error leaves it as the caller passed it. For a mail
    // to ann with a copy to bob and the subject Hi the list is --utf8, --cc, bob, --subject, Hi,
    // ann.
    arguments = {"--utf8"};
    arguments.insert(arguments.end(), copies.begin(), copies.end());
    if (const std::string subject = Text(message.lpszSubject); !subject.empty())
        arguments.insert(arguments.end(), {"--subject", subject});
    if (const std::string body = Text(message.lpszNoteText); !body.empty())
        arguments.insert(arguments.end(), {"--body", body});
    arguments.insert(arguments.end(), files.begin(), files.end());
    arguments.insert(arguments.end(), to.begin(), to.end());
    return SUCCESS_SUCCESS;
}

ULONG RunMailProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> texts;
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into `texts`, so they are taken after its last insertion; growing the
    // vector later would leave them dangling. The closing null ends the list for the new process.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return MAPI_E_NOT_SUPPORTED;
    int status = 0;
    // A signal arriving during the wait interrupts it without ending the child, so the wait is
    // repeated.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return MAPI_E_FAILURE;
    // A program killed by a signal has no exit status to map.
    if (!WIFEXITED(status)) return MAPI_E_FAILURE;
    // xdg-email: 0 done, 2 a file does not exist, 3 no mail program, 5 a file is not readable.
    switch (WEXITSTATUS(status)) {
        case 0:
            return SUCCESS_SUCCESS;
        case 2:
            return MAPI_E_ATTACHMENT_NOT_FOUND;
        case 3:
            return MAPI_E_NOT_SUPPORTED;
        case 5:
            return MAPI_E_ATTACHMENT_OPEN_FAILURE;
        default:
            return MAPI_E_FAILURE;
    }
}

}  // namespace mapi32
