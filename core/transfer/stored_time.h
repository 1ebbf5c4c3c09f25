#pragma once
// Times between our stored form (UTC, "%m/%d/%Y %H:%M:%S") and the ones the formats use.
#include <string>

namespace vc::transfer {

// KeePass's "2027-01-04T23:48:21Z", or the base64 count of seconds since 0001-01-01 that
// KDBX 4 files carry, as stored; "" when the text is neither.
std::string KeePassTimeToStored(const std::string& text);
// A stored time as KeePass writes it ("2027-01-04T23:48:21Z"); "" for an unreadable one.
std::string StoredTimeToKeePass(const std::string& stored);

}  // namespace vc::transfer
