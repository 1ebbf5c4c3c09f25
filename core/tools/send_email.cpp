#include "core/tools/send_email.h"

#include "exports/vault_core.h"
#include "mapi/mapi.h"
#include "platform/os/dynamic_library.h"
#include "platform/os/module_path.h"

namespace vc {
namespace {

// A text field of a Simple MAPI record: the records point into strings that outlive the call.
LPSTR Field(std::string& text) {
    return text.data();
}

}  // namespace

void SendEmailThrough(const std::string& mapiLibraryPath, void* ownerWindow,
                      const std::string& recipient, const std::string& subject,
                      const std::string& body, const std::vector<std::string>& attachments) {
    platform::ScopedLibrary mapi(mapiLibraryPath);
    if (!mapi) return;
    const auto sendMail = mapi.Get<LPMAPISENDMAIL>("MAPISendMail");
    const auto logon = mapi.Get<LPMAPILOGON>("MAPILogon");
    const auto logoff = mapi.Get<LPMAPILOGOFF>("MAPILogoff");
    const auto window = reinterpret_cast<ULONG_PTR>(ownerWindow);

    LHANDLE session = 0;
    // A missing or failed logon does not stop the mail: the session stays 0 and the send is still
    // tried with it.
    if (logon == nullptr || logon(window, nullptr, nullptr, MAPI_LOGON_UI | MAPI_NEW_SESSION, 0,
                                  &session) != SUCCESS_SUCCESS)
        session = 0;

    if (sendMail != nullptr) {
        // The whole address, however long: a cut one would go to somebody else.
        std::string name = recipient;
        // The prefix gives the address type; the display name above carries the recipient without
        // it. These copies exist because the records take pointers to writable text.
        std::string address = "SMTP:" + recipient;
        std::string subjectText = subject;
        std::string noteText = body;
        std::vector<std::string> paths = attachments;

        MapiRecipDesc to{};
        to.ulRecipClass = MAPI_TO;
        to.lpszName = Field(name);
        to.lpszAddress = Field(address);

        // Sized once, with one entry per path, and not resized later, so the pointer stored in the
        // message stays valid.
        std::vector<MapiFileDesc> files(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            files[i].flFlags = 0;
            files[i].nPosition = MAPI_NO_POSITION;
            files[i].lpszPathName = Field(paths[i]);
        }

        MapiMessage message{};
        message.lpszSubject = Field(subjectText);
        message.lpszNoteText = Field(noteText);
        message.flFlags = MAPI_RECEIPT_REQUESTED;
        message.nRecipCount = 1;
        message.lpRecips = &to;
        message.nFileCount = static_cast<ULONG>(files.size());
        // With no attachments the count is 0 and the pointer null.
        message.lpFiles = files.empty() ? nullptr : files.data();
        sendMail(session, window, &message, MAPI_DIALOG, 0);  // the result is not reported
    }

    if (logoff != nullptr) logoff(session, window, 0, 0);
}

}  // namespace vc

extern "C" void SendEmail(void* ownerWindow, std::string recipient, std::string subject,
                          std::string body, const std::vector<std::string>* attachments) {
    vc::exports::GuardExport([&] {
        // The function's own address identifies the module that contains it, which may be a shared
        // library and not the running program.
        const std::string folder =
            platform::ModuleFolderOf(reinterpret_cast<const void*>(&SendEmail));
        // With an empty folder the path would shrink to a bare file name, which the system loader
        // would look for in its own search path.
        if (folder.empty()) return;
        // The name is appended as it is, so the folder has to end with its separator.
        vc::SendEmailThrough(folder + vc::kMapiLibraryFileName, ownerWindow, recipient, subject,
                             body, attachments ? *attachments : std::vector<std::string>{});
    });
}

// The export above has the type the contract gives it.
VC_EXPORT_MATCHES(SendEmail);
