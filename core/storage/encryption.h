#pragma once
// The field cipher. Every user-visible value is stored as "enciphered text", in one of two forms:
//
// - The sealed form, written under a file key (file_key.h, the third logon scheme): "$3$" and
//   the base64 of a fresh random 24-byte nonce and the XChaCha20-Poly1305 cipher text of the
//   value under a key derived from the file key. Equal values look different, and a value that
//   was changed or belongs to another key fails its check instead of deciphering to garbage.
//   Files are sealed in pieces (crypto_secretstream): "$3s$" and base64 lines.
// - The old form, written under every other passphrase (the built-in key, the passwords of the
//   older schemes): AES-256-CFB (feedback 16, no padding, one fixed IV) under SHA-256 of the
//   passphrase, as base64 with a line feed after every 72 characters and one at the end. It is
//   deterministic, so values under the built-in key (names, template numbers) are still looked
//   up by their stored text. Every key reads it, so old files stay readable.
//
// One CEncryption is made, keyed, used and dropped per operation; its key bytes are wiped on
// destruction.
#include <cstdint>
#include <functional>
#include <string>

namespace vc {

// Pieces of bytes in and out of the streamed file operations: a source fills the buffer and
// returns how much it gave, 0 at the end; a sink takes each piece as it comes.
using ByteSource = std::function<size_t(char* buffer, size_t size)>;
using ByteSink = std::function<void(const char* data, size_t size)>;

class CEncryption {
public:
    CEncryption() = default;
    ~CEncryption();
    CEncryption(const CEncryption&) = delete;
    CEncryption& operator=(const CEncryption&) = delete;

    // A file key's text (file_key.h) seals; any other passphrase keys the old form with
    // SHA-256(passphrase bytes). Replaces any earlier key.
    void SetKey(const std::string& passphrase);
    // Whether this key writes the sealed form.
    bool Seals() const { return sealing_; }

    std::string EncryptString(const std::string& plaintext) const;
    // Never fails: characters outside base64 are skipped, the result is cut at its first zero.
    // A sealed value that fails its check gives "" (Decipher tells it apart).
    std::string DecryptString(const std::string& stored) const;
    // DecryptString that says whether the value was readable: false (and "") for a sealed value
    // that fails its check (changed, damaged, or sealed under another key).
    bool Decipher(const std::string& stored, std::string& plaintext) const;
    // The same bytes enciphered under `to`'s key instead of this one: every byte is kept (no cut
    // at a zero). The result is the canonical stored form (what `to` would write); a value
    // holding no bytes is returned as it stands unless `to` seals (an empty value is sealed
    // too, so that empty fields do not stand out). Throws std::runtime_error for
    // a sealed value that fails its check.
    std::string Reencipher(const std::string& stored, const CEncryption& to) const;
    // Reencipher for a stored file (EncryptStream's text): read whole into memory.
    std::string ReencipherFile(const std::string& stored, const CEncryption& to) const;
    // "%d" of the value, enciphered.
    std::string EncryptInt(int value) const;
    // Deciphers and reads the text as atoi does (no digits: 0).
    int DecryptInt(const std::string& stored) const;
    // The file's stored text, as EncryptStream writes it: in the old form its bytes as base64
    // (same line rules), enciphered. Throws std::runtime_error when the file cannot be read.
    std::string EncryptFile(const std::string& path) const;
    // Inverse of EncryptFile: writes the bytes to `path` (created or truncated). Throws
    // std::runtime_error when the file cannot be written; returns true otherwise.
    bool DecryptFile(const std::string& stored, const std::string& path) const;
    // EncryptFile and DecryptFile in pieces: the same stored text, produced from (or read back
    // into) a stream of bytes, with only small buffers in memory. Whatever the source or sink
    // throws goes through to the caller. DecryptStream reads either form; a sealed file that
    // fails its check throws std::runtime_error.
    void EncryptStream(const ByteSource& file, const ByteSink& stored) const;
    void DecryptStream(const ByteSource& stored, const ByteSink& file) const;
    // The length of the text EncryptStream writes for a file of `bytes` bytes under this key.
    uint64_t StoredStreamLength(uint64_t bytes) const;

private:
    unsigned char key_[32] = {};        // the old form's key
    unsigned char valueKey_[32] = {};   // sealed values
    unsigned char streamKey_[32] = {};  // sealed files
    bool keyed_ = false;
    bool sealing_ = false;
};

// Whether a stored text is in the sealed form (a value or a file).
bool IsSealed(const std::string& stored);

// RSA-OAEP (SHA-1, MGF1) unwrapping of the second logon scheme.
class COpenKeyEncryption {
public:
    // The private key is the hex form of a DER PKCS #8 key, the ciphertext hex as well. Any
    // failure returns kOpenKeyFailure instead of a plaintext.
    std::string DecryptHex(const std::string& privateKeyHex, const std::string& cipherHex);
};

// Returned by DecryptHex in place of a plaintext when anything fails.
extern const char kOpenKeyFailure[];

// The settings that override the compiled keys: [Keys] of the settings file
// (platform/os/settings_file_path.h), read once per process.
inline constexpr char kKeySettingsSection[] = "Keys";
inline constexpr char kBuiltInKeySetting[] = "builtinkey";
inline constexpr char kCheckPhraseSetting[] = "checkphrase";

// The built-in key (enciphers names, rights, "plain" values) and the check phrase (whose
// enciphered form under a user's master key is user.check_string). Each has one compiled
// definition (cipher_constants.cpp); the settings above may override it.
const std::string& BuiltInKey();
const std::string& CheckPhrase();

// Convenience: enciphers / deciphers under the built-in key.
std::string EncryptPlain(const std::string& plaintext);
std::string DecryptPlain(const std::string& stored);

// True when `masterKey` enciphers the check phrase to exactly `checkString` (byte compare), or,
// for a user of the third scheme, when it is the file key their wrapping holds (file_key.h).
bool VerifyCheckString(const std::string& masterKey, const std::string& checkString);

// The master key a typed password yields. Scheme 2 deciphers `custom4` with the password and
// unwraps `custom5` with the private key found there; every other scheme is the password
// itself. A wrong password gives a key that fails VerifyCheckString.
std::string ResolveMasterKey(int scheme, const std::string& password, const std::string& custom4,
                             const std::string& custom5);

// A new zip archive in the temporary folder (name prefix "AES") holding the source file as its
// one deflated entry, named without folders. Returns the archive's path; "" (and no archive left
// behind) when the source cannot be read or the archive cannot be written.
std::string PackFileToTemp(const std::string& sourcePath);
// Packs the source into a new archive at `archivePath` (as PackFileToTemp does), telling
// `progress` the bytes read so far after every piece; progress returning false cancels.
enum class PackResult { Packed, Failed, Cancelled };
PackResult PackFile(const std::string& sourcePath, const std::string& archivePath,
                    const std::function<bool(uint64_t read)>& progress);
// Extracts every entry into `destFolder` (entries whose stored name is absolute or climbs out
// with ".." are skipped), then deletes the archive. Always true.
bool UnpackArchive(const std::string& archivePath, const std::string& destFolder);

}  // namespace vc
