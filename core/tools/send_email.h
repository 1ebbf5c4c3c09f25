#pragma once
// The mail sender: prepares a mail (one recipient, a subject, a body and attached files) in
// the user's mail program through Simple MAPI, which is loaded at run time from libmapi32.so
// in the library's own folder. The mail program shows the mail; the user sends or discards it
// there. Without the library, or without its send function, no mail is prepared; nothing is
// reported either way.
#include "exports/vault_core.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

// The file name of the Simple MAPI library, looked for in the library's own folder.
inline constexpr const auto& kMapiLibraryFileName = exports::kMapiLibraryFileName;

// SendEmail with the Simple MAPI library at `mapiLibraryPath`.
void SendEmailThrough(const std::string& mapiLibraryPath, void* ownerWindow,
                      const std::string& recipient, const std::string& subject,
                      const std::string& body, const std::vector<std::string>& attachments);

}  // namespace vc

extern "C" {

// `ownerWindow`: the caller's window (may be null), handed to the mail library as its window
// parameter. `attachments`: the paths of the files to attach, in order; null or empty for none.
void SendEmail(void* ownerWindow, std::string recipient, std::string subject, std::string body,
               const std::vector<std::string>* attachments);
}
