#pragma once
// The compiled values of the cipher's constants. Every reader and writer of a database, the
// template database included, must use the same values. Code asks BuiltInKey() and
// CheckPhrase() (encryption.h), which apply a setting's override; the IV has no override.
#include <cstddef>

namespace vc {

constexpr size_t kCipherIVSize = 16;

// 32 printable ASCII characters: the passphrase of everything stored "plain".
extern const char kBuiltInKeyDefault[];
// 32 printable ASCII characters whose enciphered form under a master key is the check string.
extern const char kCheckPhraseDefault[];
// The one initialisation vector of every field encryption.
extern const unsigned char kCipherIV[kCipherIVSize];

}  // namespace vc
