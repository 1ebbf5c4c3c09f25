// The enciphered-text decoders (old and sealed), the third scheme's wrapping parser and the key
// unwrapping of logon scheme 2: stored texts, hex
// texts and wrapped keys from a file are untrusted input.
#include "core/storage/encryption.h"
#include "core/storage/file_key.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string first = input.substr(0, split);
    const std::string second = split == std::string::npos ? "" : input.substr(split + 1);

    vc::CEncryption cipher;
    cipher.SetKey("fuzz key");
    cipher.DecryptString(input);
    cipher.DecryptInt(input);
    vc::DecryptPlain(input);
    vc::VerifyCheckString("fuzz key", input);
    // The sealed form and a user's wrapping of the file key (parsed and checked without the
    // key derivation, whose cost the text names).
    static const std::string fileKey = vc::NewFileKey();
    vc::CEncryption sealed;
    sealed.SetKey(fileKey);
    std::string plain;
    sealed.Decipher(input, plain);
    vc::VerifyCheckString(fileKey, input);
    vc::WrappingCost(input);
    // custom_4 (the private key enciphered under the password) and custom_5 (the wrapped key).
    vc::ResolveMasterKey(2, "password", first, second);
    vc::COpenKeyEncryption unwrap;
    unwrap.DecryptHex(first, second);
    return 0;
}
