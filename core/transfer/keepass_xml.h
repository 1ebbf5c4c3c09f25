#pragma once
// KeePass 2 XML, the unencrypted export of KeePass and KeePassXC: groups become folder paths
// (the top group is the database itself and adds no folder), entries logins with their
// standard strings (Title, UserName, Password, URL, Notes), custom strings, attachments (the
// file's Meta/Binaries, gzip-compressed or not) and expiry. Earlier versions of entries
// (History) are counted as left out.
#include "core/transfer/transfer_entry.h"

#include <string>
#include <string_view>
#include <vector>

namespace vc::transfer {

// Throws TransferError naming the line and element at fault.
ParsedFile ParseKeePassXml(std::string_view xml);

// A KeePass 2 XML file that KeePassXC's import reads: one top group holding a group per
// folder path, each entry's standard and custom strings, expiry and attachments.
std::string WriteKeePassXml(const std::vector<TransferEntry>& entries);

}  // namespace vc::transfer
