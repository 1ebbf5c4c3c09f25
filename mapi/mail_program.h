#pragma once
// How libmapi32.so hands a mail to the desktop's mail program: the command line of xdg-email
// for a Simple MAPI message, and running it.
#include "mapi/mapi.h"

#include <string>
#include <vector>

namespace mapi32 {

// The program that opens the mail program's composer: $VAULTCORE_MAIL_PROGRAM when it is set
// and not empty, else "xdg-email" (looked for on the PATH).
std::string MailProgram();

// The arguments after the program name: "--utf8", "--cc"/"--bcc" with their addresses,
// "--subject", "--body", "--attach" for each file in order, then the "To" addresses.
// An address is the recipient's address without its "SMTP:" prefix, or its name when it has
// no address. Returns SUCCESS_SUCCESS, or the Simple MAPI error of a message that cannot be
// handed on (a missing or unreadable file, a recipient that is not one, an unknown class).
ULONG BuildMailArguments(const MapiMessage& message, std::vector<std::string>& arguments);

// Runs `program` with `arguments` (an argument list, no shell) and waits for it. Maps its
// exit status to a Simple MAPI result.
ULONG RunMailProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace mapi32
