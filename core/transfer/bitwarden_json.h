#pragma once
// Bitwarden's unencrypted JSON export: folders (a "/" in a name nests them), logins with
// their URIs, secure notes, cards, identities, each with notes and custom fields. An encrypted
// export, which only Bitwarden can read, is refused.
#include "core/transfer/transfer_entry.h"

#include <string_view>

namespace vc::transfer {

// Throws TransferError naming the item at fault.
ParsedFile ParseBitwardenJson(std::string_view json);

}  // namespace vc::transfer
