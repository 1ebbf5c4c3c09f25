/*
 * Enciphers stored values and files, and resolves the keys they are stored under. SetKey prepares
 * a cipher and decides which form it writes: the sealed form (XChaCha20-Poly1305 with a mark in
 * front) when both sub keys can be derived, else the old form (AES in CFB mode with a fixed IV).
 * Reading goes by the mark, so a sealing cipher still reads old text. Values are handled whole in
 * memory, while files run through chained encoders fed piece by piece, whose Finish calls must
 * come from the innermost stage outwards. The functions at the end handle the built-in key, the
 * check string and the master key.
 */
#include "core/storage/encryption.h"

#include "core/storage/base64_text.h"
#include "core/storage/cipher_constants.h"
#include "core/storage/file_key.h"
#include "platform/win/private_profile.h"
#include "platform/os/settings_file_path.h"

#include <crypto++/aes.h>
#include <crypto++/files.h>
#include <crypto++/filters.h>
#include <crypto++/hex.h>
#include <crypto++/misc.h>
#include <crypto++/modes.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>
#include <crypto++/sha.h>
#include <sodium.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vc {
namespace {

// Must agree with the line length the base64 encoder writes, or StoredStreamLength gives a wrong
// size.
constexpr int kLineLength = 72;
// The sealed forms' marks: "$" is outside the base64 alphabet, so no old text starts so.
constexpr char kSealedValueMark[] = "$3$";
// Differs from the value mark in its third character, so neither mark is a prefix of the other and
// they can be tested in any order.
constexpr char kSealedFileMark[] = "$3s$";
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// A sealed file is cut into pieces of this many bytes, each sealed with its own tag.
constexpr size_t kSealedPiece = 64 * 1024;
// 17 bytes a piece: the 16 of the authenticator and one for the enciphered tag.
constexpr size_t kPieceTag = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr size_t kStreamHeader = crypto_secretstream_xchacha20poly1305_HEADERBYTES;

bool StartsWith(const std::string& text, const char* mark) {
    // compare clamps to the text's length, so a text shorter than the mark simply differs.
    return text.compare(0, std::strlen(mark), mark) == 0;
}

// A source that hands out `text` piece by piece, and a sink that appends to `text`.
ByteSource ReadingFrom(const std::string& text) {
    // Holds a reference, so `text` must outlive the source and stay unchanged. Once all is handed
    // out it returns 0, which the reading loops take as the end.
    return [&text, offset = size_t{0}](char* buffer, size_t size) mutable {
        const size_t n = std::min(size, text.size() - offset);
        std::memcpy(buffer, text.data() + offset, n);
        offset += n;
        return n;
    };
}
ByteSink AppendingTo(std::string& text) {
    return [&text](const char* data, size_t size) { text.append(data, size); };
}

// Gives the encoded size without encoding. 54 bytes make 72 characters and one line feed, 73 in
// all; 55 bytes make 76 characters on two lines, 78 in all. No bytes still give the one closing
// line feed.
uint64_t Base64LinesLength(uint64_t bytes) {
    const uint64_t chars = (bytes + 2) / 3 * 4;
    return chars + (chars == 0 ? 1 : (chars + kLineLength - 1) / kLineLength);
}

// Standard base64 with a line feed after every 72 characters when more follow and one at the
// very end.
std::string Base64Lines(const std::string& bytes) {
    return EncodeBase64Text(bytes, true);
}

// Skips every character outside the base64 alphabet.
std::string Base64Bytes(const std::string& text) {
    return DecodeBase64Text(text);
}

std::string CutAtZero(std::string text) {
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

// Strict hex: only hex digits (blanks and line breaks skipped), an even count of them.
bool HexToBytes(const std::string& hex, std::string& bytes) {
    std::string digits;
    for (unsigned char c : hex) {
        if (std::isxdigit(c))
            digits += static_cast<char>(c);
        else if (!std::isspace(c))
            return false;
    }
    // "0A 1" is refused, having three digits, and so is a text of blanks alone.
    if (digits.empty() || digits.size() % 2 != 0) return false;
    // StringSink appends, so earlier contents must go first. On the false returns above, `bytes`
    // keeps what it held.
    bytes.clear();
    // The source owns the decoder and sink made here and deletes them; `true` pumps the whole text
    // at once.
    CryptoPP::StringSource(digits, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(bytes)));
    return true;
}

// A value of the settings file's [Keys] section, or the compiled value.
std::string Overridable(const char* key, const char* compiled) {
    const std::string value = platform::GetPrivateProfileString(kKeySettingsSection, key, "",
                                                                platform::SettingsFilePath());
    // A setting that is present but empty counts as missing.
    return value.empty() ? std::string(compiled) : value;
}

}  // namespace

// Stands in for the plain text when DecryptHex fails, so a caller must compare the result with it
// to notice a failure.
const char kOpenKeyFailure[] = "{53FE2281-3471-43ac-9648-C7C3F61324BB}";

// --- CEncryption ---------------------------------------------------------------------------

CEncryption::~CEncryption() {
    // SecureWipeArray is used because a plain memset just before the object ends may be optimised
    // away.
    CryptoPP::SecureWipeArray(key_, sizeof(key_));
    CryptoPP::SecureWipeArray(valueKey_, sizeof(valueKey_));
    CryptoPP::SecureWipeArray(streamKey_, sizeof(streamKey_));
}

// Keys all forms at once: key_, the SHA-256 digest of the passphrase, is needed even by a sealing
// cipher, which must still read old values.
void CEncryption::SetKey(const std::string& passphrase) {
    CryptoPP::SHA256().CalculateDigest(
        key_, reinterpret_cast<const CryptoPP::byte*>(passphrase.data()), passphrase.size());
    // Both sub keys or neither: if one cannot be derived the cipher keeps to the old form, so
    // values and files do not end up in different forms under one key.
    sealing_ = DeriveFileSubKey(passphrase, FileSubKey::Values, valueKey_) &&
               DeriveFileSubKey(passphrase, FileSubKey::Files, streamKey_);
    keyed_ = true;
}

// Looks at the mark alone; whether the content passes its check is not tested.
bool IsSealed(const std::string& stored) {
    return StartsWith(stored, kSealedValueMark) || StartsWith(stored, kSealedFileMark);
}

namespace {

// Lays out nonce, cipher text and tag in one buffer, so a value of 5 bytes takes 24 + 5 + 16 = 45
// before base64. The nonce is new on each call, and Unseal reads it back from the front.
std::string Seal(const unsigned char* key, const std::string& bytes) {
    std::string sealed(kNonceBytes + bytes.size() + kTagBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceBytes);
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonceBytes, nullptr,
                                               reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), nullptr, 0, nullptr, out, key);
    return kSealedValueMark + EncodeBase64Text(sealed, false);
}

// The sealed value's bytes, whole (no cut at a zero); false when it fails its check.
bool Unseal(const unsigned char* key, const std::string& stored, std::string& bytes) {
    bytes.clear();
    const std::string sealed = Base64Bytes(stored.substr(std::strlen(kSealedValueMark)));
    // Guards the subtraction below, which would wrap round for a short input. Exactly 40 bytes is
    // valid: an empty value.
    if (sealed.size() < kNonceBytes + kTagBytes) return false;
    std::string plain(sealed.size() - kNonceBytes - kTagBytes, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), nullptr, nullptr, in + kNonceBytes,
            sealed.size() - kNonceBytes, nullptr, 0, in, key) != 0)
        return false;
    // Handed over only once the tag has matched; on failure `bytes` stays empty.
    bytes = std::move(plain);
    return true;
}

}  // namespace

std::string CEncryption::EncryptString(const std::string& plaintext) const {
    // Sealing the same text twice gives different results because of the random nonce, so stored
    // texts can be compared for equality only in the old form.
    if (sealing_) return Seal(valueKey_, plaintext);
    // CFB is a stream mode: the cipher text has exactly the plaintext's length, so the bytes
    // go straight through the mode object without a filter pipeline.
    std::string cipher(plaintext.size(), '\0');
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    aes.ProcessData(reinterpret_cast<CryptoPP::byte*>(cipher.data()),
                    reinterpret_cast<const CryptoPP::byte*>(plaintext.data()), plaintext.size());
    return Base64Lines(cipher);
}

// A value that fails its check comes back as an empty string, just like a stored empty text; use
// Decipher where the two must be told apart.
std::string CEncryption::DecryptString(const std::string& stored) const {
    std::string plain;
    Decipher(stored, plain);
    return plain;
}

bool CEncryption::Decipher(const std::string& stored, std::string& plaintext) const {
    if (StartsWith(stored, kSealedValueMark)) {
        // A sealed value read by a cipher without sub keys fails here too, rather than being taken
        // for old base64.
        if (!sealing_ || !Unseal(valueKey_, stored, plaintext)) {
            plaintext.clear();
            return false;
        }
        plaintext = CutAtZero(std::move(plaintext));
        return true;
    }
    // Files have their own layout and key and are read by DecryptStream.
    if (StartsWith(stored, kSealedFileMark)) {
        plaintext.clear();
        return false;
    }
    // From here on nothing can fail: CFB carries no check, so a wrong key yields other bytes and
    // still returns true.
    const std::string cipher = Base64Bytes(CutAtZero(stored));
    std::string plain(cipher.size(), '\0');
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    aes.ProcessData(reinterpret_cast<CryptoPP::byte*>(plain.data()),
                    reinterpret_cast<const CryptoPP::byte*>(cipher.data()), cipher.size());
    plaintext = CutAtZero(std::move(plain));
    return true;
}

// Moves a value from this key to that of `to`, which also decides the form written. The bytes are
// not cut at a zero as in Decipher, so the whole content is carried over.
std::string CEncryption::Reencipher(const std::string& stored, const CEncryption& to) const {
    std::string bytes;
    if (StartsWith(stored, kSealedValueMark)) {
        // Throws instead of going on with an empty text, which would be stored in place of the
        // damaged value.
        if (!sealing_ || !Unseal(valueKey_, stored, bytes))
            throw std::runtime_error("A stored value is damaged: it fails its check.");
    } else {
        bytes = Base64Bytes(CutAtZero(stored));
        // With no cipher text there is nothing to convert between old forms, and the stored text
        // stays exactly as it was. A sealing target goes on and seals the empty value.
        if (bytes.empty() && !to.sealing_) return stored;
        auto* data = reinterpret_cast<CryptoPP::byte*>(bytes.data());
        CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption from(key_, sizeof(key_), kCipherIV,
                                                           CryptoPP::AES::BLOCKSIZE);
        // Works in place: input and output are the same buffer, as the lengths are equal.
        from.ProcessData(data, data, bytes.size());
    }
    if (to.sealing_) return Seal(to.valueKey_, bytes);
    auto* data = reinterpret_cast<CryptoPP::byte*>(bytes.data());
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption into(to.key_, sizeof(to.key_), kCipherIV,
                                                       CryptoPP::AES::BLOCKSIZE);
    into.ProcessData(data, data, bytes.size());
    return Base64Lines(bytes);
}

// Holds the plain file in memory between the two passes, and clears it before returning.
std::string CEncryption::ReencipherFile(const std::string& stored, const CEncryption& to) const {
    std::string file;
    DecryptStream(ReadingFrom(stored), AppendingTo(file));
    std::string out;
    to.EncryptStream(ReadingFrom(file), AppendingTo(out));
    sodium_memzero(file.data(), file.size());
    return out;
}

std::string CEncryption::EncryptInt(int value) const {
    return EncryptString(std::to_string(value));
}

// atoi gives 0 for text that does not begin with a number, so a value that fails its check also
// reads as 0.
int CEncryption::DecryptInt(const std::string& stored) const {
    return std::atoi(DecryptString(stored).c_str());
}

namespace {

// How much is asked of a source at a time. It is independent of kSealedPiece: a full read fills
// four sealed pieces.
constexpr size_t kStreamPiece = 256 * 1024;

// Hands a source's pieces to an encoder or decoder and finishes it.
template <class Text>
void Pump(const ByteSource& source, Text& into) {
    std::vector<char> buffer(kStreamPiece);
    for (size_t got; (got = source(buffer.data(), buffer.size())) > 0;)
        into.Put(buffer.data(), got);
    // Passes on what the coder still holds, such as an incomplete base64 group.
    into.Finish();
}

}  // namespace

namespace {

// Seals a file in pieces of kSealedPiece bytes; the last piece (possibly empty) carries the
// final tag, so a file cut short or lengthened fails its check.
class StreamSealer {
public:
    // init_push makes a new random header, which has to go out ahead of the pieces because the
    // opener cannot start without it.
    StreamSealer(const unsigned char* key, Base64TextEncoder& out) : out_(out) {
        unsigned char header[kStreamHeader];
        crypto_secretstream_xchacha20poly1305_init_push(&state_, header, key);
        out_.Put(reinterpret_cast<const char*>(header), sizeof header);
    }
    ~StreamSealer() { sodium_memzero(&state_, sizeof state_); }

    void Put(const char* data, size_t size) {
        while (size > 0) {
            // A full piece waits until more bytes arrive, as it may turn out to be the last. With
            // 65,537 bytes, the first 65,536 are pushed when the final byte comes, and that byte
            // waits for Finish; with 65,536, the full piece itself gets the final tag.
            if (piece_.size() == kSealedPiece) Push(0);
            const size_t n = std::min(size, kSealedPiece - piece_.size());
            piece_.insert(piece_.end(), data, data + n);
            data += n;
            size -= n;
        }
    }
    void Finish() {
        // Runs even with nothing waiting, so an empty file still has one piece to carry the final
        // tag.
        Push(crypto_secretstream_xchacha20poly1305_TAG_FINAL);
        out_.Finish();
    }

private:
    // Seals the waiting bytes as one piece. The state moves on with each call, so pieces open only
    // in the order they were pushed.
    void Push(unsigned char tag) {
        sealed_.resize(piece_.size() + kPieceTag);
        crypto_secretstream_xchacha20poly1305_push(
            &state_, sealed_.data(), nullptr, reinterpret_cast<const unsigned char*>(piece_.data()),
            piece_.size(), nullptr, 0, tag);
        out_.Put(reinterpret_cast<const char*>(sealed_.data()), sealed_.size());
        sodium_memzero(piece_.data(), piece_.size());
        piece_.clear();
    }

    Base64TextEncoder& out_;
    crypto_secretstream_xchacha20poly1305_state state_;
    std::vector<char> piece_;
    std::vector<unsigned char> sealed_;
};

// The inverse, fed the sealed bytes in any pieces.
class StreamOpener : public CryptoPP::Bufferless<CryptoPP::Sink> {
public:
    // Keeps a pointer and a reference, so the key and the sink must outlive the opener.
    StreamOpener(const unsigned char* key, const ByteSink& file) : key_(key), file_(file) {}
    ~StreamOpener() override { sodium_memzero(&state_, sizeof state_); }

    // Collects bytes until a header or a whole piece is there. For a file of 65,537 bytes, 24 +
    // 65,553 + 18 bytes arrive: the loop opens the 65,553, and the last 18 are opened at the
    // message end, giving one byte.
    size_t Put2(const CryptoPP::byte* data, size_t length, int messageEnd, bool) override {
        buffer_.insert(buffer_.end(), data, data + length);
        if (!started_ && buffer_.size() >= kStreamHeader) {
            if (crypto_secretstream_xchacha20poly1305_init_pull(&state_, buffer_.data(), key_) != 0)
                Damaged();
            buffer_.erase(buffer_.begin(), buffer_.begin() + kStreamHeader);
            started_ = true;
        }
        // A whole piece is opened once more bytes follow it: only the last may be shorter.
        while (started_ && !finished_ && buffer_.size() > kSealedPiece + kPieceTag)
            Pull(kSealedPiece + kPieceTag);
        if (messageEnd) {
            if (!started_ || finished_ || buffer_.size() < kPieceTag) Damaged();
            Pull(buffer_.size());
            // The last piece must bear the final tag; this catches a file cut exactly between two
            // pieces, where each remaining piece still passes its own check.
            if (!finished_) Damaged();
        }
        return 0;
    }

private:
    [[noreturn]] static void Damaged() {
        throw std::runtime_error("The stored file is damaged: it fails its check.");
    }
    void Pull(size_t size) {
        if (finished_) Damaged();
        plain_.resize(size - kPieceTag);
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(&state_, plain_.data(), nullptr, &tag,
                                                       buffer_.data(), size, nullptr, 0) != 0)
            Damaged();
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size));
        finished_ = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        // The sink gets a piece once that piece has passed, before later ones are checked. If
        // damage is found further on, earlier bytes have already been handed out.
        if (!plain_.empty()) file_(reinterpret_cast<const char*>(plain_.data()), plain_.size());
        sodium_memzero(plain_.data(), plain_.size());
    }

    const unsigned char* key_;
    const ByteSink& file_;
    crypto_secretstream_xchacha20poly1305_state state_{};
    std::vector<unsigned char> buffer_;
    std::vector<unsigned char> plain_;
    bool started_ = false;
    bool finished_ = false;
};

}  // namespace

void CEncryption::EncryptStream(const ByteSource& file, const ByteSink& stored) const {
    if (sealing_) {
        // The mark bypasses the encoder and stays readable, since DecryptStream tells the form by
        // it.
        stored(kSealedFileMark, std::strlen(kSealedFileMark));
        Base64TextEncoder encoder(stored, true);
        StreamSealer sealer(streamKey_, encoder);
        std::vector<char> buffer(kStreamPiece);
        for (size_t got; (got = file(buffer.data(), buffer.size())) > 0;)
            sealer.Put(buffer.data(), got);
        sealer.Finish();
        return;
    }
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    // The old form: base64 of the enciphered base64 of the bytes.
    Base64TextEncoder outer(stored, true);
    std::vector<CryptoPP::byte> enciphered;
    Base64TextEncoder inner(
        [&](const char* data, size_t size) {
            enciphered.resize(size);
            // One cipher object serves all chunks, since CFB carries its feedback from one to the
            // next; they must pass through in order.
            aes.ProcessData(enciphered.data(), reinterpret_cast<const CryptoPP::byte*>(data), size);
            outer.Put(reinterpret_cast<const char*>(enciphered.data()), size);
        },
        true);
    // Pump finishes `inner`, which may still send text through the cipher into `outer`; `outer`
    // can therefore be finished only afterwards.
    Pump(file, inner);
    outer.Finish();
}

void CEncryption::DecryptStream(const ByteSource& stored, const ByteSink& file) const {
    // The form is told by the first bytes.
    const size_t markLength = std::strlen(kSealedFileMark);
    std::string start;
    {
        std::vector<char> buffer(markLength);
        // A source may give fewer bytes than asked, so it is read until the mark's length is
        // reached or the text ends.
        while (start.size() < markLength) {
            const size_t got = stored(buffer.data(), markLength - start.size());
            if (got == 0) break;
            start.append(buffer.data(), got);
        }
    }
    if (start == kSealedFileMark) {
        if (!sealing_) throw std::runtime_error("The stored file is sealed under another key.");
        StreamOpener opener(streamKey_, file);
        // The mark has been consumed, so the decoder sees only the base64 behind it.
        Base64TextDecoder text([&](const char* data, size_t size) {
            opener.Put(reinterpret_cast<const CryptoPP::byte*>(data), size);
        });
        Pump(stored, text);
        // Opens the last piece and tests for the final tag; without this call the end of the file
        // would be neither written nor checked.
        opener.MessageEnd();
        return;
    }
    // The old form: base64 of the enciphered base64 of the bytes.
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    Base64TextDecoder inner(file);
    std::vector<CryptoPP::byte> deciphered;
    Base64TextDecoder outer([&](const char* data, size_t size) {
        deciphered.resize(size);
        aes.ProcessData(deciphered.data(), reinterpret_cast<const CryptoPP::byte*>(data), size);
        inner.Put(reinterpret_cast<const char*>(deciphered.data()), size);
    });
    // The bytes read to look for the mark belong to the old text, so they go in before the rest.
    outer.Put(start.data(), start.size());
    Pump(stored, outer);
    inner.Finish();
}

std::string CEncryption::EncryptFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open the file " + path + " for reading.");
    std::string stored;
    EncryptStream(
        [&](char* buffer, size_t size) -> size_t {
            in.read(buffer, static_cast<std::streamsize>(size));
            // Only bad() is an error: the last read normally comes up short and sets the fail bit,
            // and gcount then gives the bytes that did arrive, 0 at the end.
            if (in.bad()) throw std::runtime_error("Cannot read the file " + path + ".");
            return static_cast<size_t>(in.gcount());
        },
        AppendingTo(stored));
    return stored;
}

bool CEncryption::DecryptFile(const std::string& stored, const std::string& path) const {
    std::string bytes;
    // Everything is deciphered before the path is opened, so a sealed file that fails its check
    // throws while an existing file there is still untouched.
    DecryptStream(ReadingFrom(stored), AppendingTo(bytes));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot open the file " + path + " for writing.");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test so that an error in writing out the last buffered bytes is noticed as
    // well.
    out.close();
    if (!out) throw std::runtime_error("Cannot write the file " + path + ".");
    return true;
}

// Predicts the length of what EncryptStream writes for a file of `bytes` bytes. In the old form
// the base64 is applied twice: 3 bytes become 5 characters, and those become 9.
uint64_t CEncryption::StoredStreamLength(uint64_t bytes) const {
    if (!sealing_) return Base64LinesLength(Base64LinesLength(bytes));
    // An empty file counts as one piece, as StreamSealer writes it: 24 + 17 = 41 bytes, 57
    // characters with the line feed, and 61 with the mark.
    const uint64_t pieces = bytes == 0 ? 1 : (bytes + kSealedPiece - 1) / kSealedPiece;
    return std::strlen(kSealedFileMark) +
           Base64LinesLength(kStreamHeader + bytes + pieces * kPieceTag);
}

// --- COpenKeyEncryption --------------------------------------------------------------------

std::string COpenKeyEncryption::DecryptHex(const std::string& privateKeyHex,
                                           const std::string& cipherHex) {
    // Each failure, from bad hex to an exception over a malformed key, ends in the same result, so
    // the caller does not learn which step failed.
    try {
        std::string keyDer, cipher;
        if (!HexToBytes(privateKeyHex, keyDer) || !HexToBytes(cipherHex, cipher))
            return kOpenKeyFailure;
        CryptoPP::AutoSeededRandomPool rng;
        CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor;
        CryptoPP::StringSource keySource(keyDer, true);
        decryptor.AccessKey().Load(keySource);
        // An RSA cipher text has exactly the length of the modulus, for example 256 bytes for a
        // 2048-bit key.
        if (cipher.size() != decryptor.FixedCiphertextLength()) return kOpenKeyFailure;
        // Sized for the longest possible message, and cut to the real length after decryption.
        std::string plain(decryptor.MaxPlaintextLength(cipher.size()), '\0');
        const CryptoPP::DecodingResult result =
            decryptor.Decrypt(rng, reinterpret_cast<const CryptoPP::byte*>(cipher.data()),
                              cipher.size(), reinterpret_cast<CryptoPP::byte*>(plain.data()));
        if (!result.isValidCoding) return kOpenKeyFailure;
        plain.resize(result.messageLength);
        return CutAtZero(std::move(plain));
    } catch (...) {
        return kOpenKeyFailure;
    }
}

// --- Key sources and the logon helpers -----------------------------------------------------

const std::string& BuiltInKey() {
    // Read once, at the first call; a later change of the setting has no effect until the program
    // starts again.
    static const std::string key = Overridable(kBuiltInKeySetting, kBuiltInKeyDefault);
    return key;
}

const std::string& CheckPhrase() {
    static const std::string phrase = Overridable(kCheckPhraseSetting, kCheckPhraseDefault);
    return phrase;
}

std::string EncryptPlain(const std::string& plaintext) {
    CEncryption cipher;
    // Derives the keys on each call; code that handles many rows should key one CEncryption and
    // reuse it.
    cipher.SetKey(BuiltInKey());
    return cipher.EncryptString(plaintext);
}

std::string DecryptPlain(const std::string& stored) {
    CEncryption cipher;
    cipher.SetKey(BuiltInKey());
    return cipher.DecryptString(stored);
}

bool VerifyCheckString(const std::string& masterKey, const std::string& checkString) {
    // A check string that wraps a file key is tested by unwrapping, not by comparison.
    if (IsWrapping(checkString)) return WrapsFileKey(checkString, masterKey);
    CEncryption cipher;
    cipher.SetKey(masterKey);
    // Enciphers the phrase again and compares stored texts, which works because the old form gives
    // the same text each time for one key.
    return cipher.EncryptString(CheckPhrase()) == checkString;
}

std::string ResolveMasterKey(int scheme, const std::string& password, const std::string& custom4,
                             const std::string& custom5) {
    // Only scheme 2 takes the detour over a private key; otherwise the password itself is the
    // master key.
    if (scheme != 2) return password;
    CEncryption cipher;
    cipher.SetKey(password);
    // The password opens `custom4`, the private key in hex, and that key opens `custom5`, the
    // master key. A wrong password usually yields text that is not hex, and the result is then
    // kOpenKeyFailure, not an exception.
    const std::string privateKeyHex = cipher.DecryptString(custom4);
    return COpenKeyEncryption().DecryptHex(privateKeyHex, custom5);
}

}  // namespace vc
