#include "core/storage/encryption.h"

#include "core/storage/cipher_constants.h"

#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/files.h>
#include <crypto++/filters.h>
#include <crypto++/hex.h>
#include <crypto++/misc.h>
#include <crypto++/modes.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>
#include <crypto++/sha.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vc {
namespace {

constexpr int kLineLength = 72;

// Standard base64 with a line feed after every 72 characters when more follow and one at the
// very end.
std::string Base64Lines(const std::string& bytes) {
    std::string out;
    CryptoPP::StringSource(
        bytes, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), true, kLineLength));
    return out;
}

// Skips every character outside the base64 alphabet.
std::string Base64Bytes(const std::string& text) {
    std::string out;
    CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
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
    if (digits.empty() || digits.size() % 2 != 0) return false;
    bytes.clear();
    CryptoPP::StringSource(digits, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(bytes)));
    return true;
}

// A text from the environment, or the compiled value.
std::string Overridable(const char* variable, const char* compiled) {
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : std::string(compiled);
}

}  // namespace

const char kOpenKeyFailure[] = "{53FE2281-3471-43ac-9648-C7C3F61324BB}";

// --- CEncryption ---------------------------------------------------------------------------

CEncryption::~CEncryption() {
    CryptoPP::SecureWipeArray(key_, sizeof(key_));
}

void CEncryption::SetKey(const std::string& passphrase) {
    CryptoPP::SHA256().CalculateDigest(
        key_, reinterpret_cast<const CryptoPP::byte*>(passphrase.data()), passphrase.size());
    keyed_ = true;
}

std::string CEncryption::EncryptString(const std::string& plaintext) const {
    // CFB is a stream mode: the cipher text has exactly the plaintext's length, so the bytes
    // go straight through the mode object without a filter pipeline.
    std::string cipher(plaintext.size(), '\0');
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    aes.ProcessData(reinterpret_cast<CryptoPP::byte*>(cipher.data()),
                    reinterpret_cast<const CryptoPP::byte*>(plaintext.data()), plaintext.size());
    return Base64Lines(cipher);
}

std::string CEncryption::DecryptString(const std::string& stored) const {
    const std::string cipher = Base64Bytes(CutAtZero(stored));
    std::string plain(cipher.size(), '\0');
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    aes.ProcessData(reinterpret_cast<CryptoPP::byte*>(plain.data()),
                    reinterpret_cast<const CryptoPP::byte*>(cipher.data()), cipher.size());
    return CutAtZero(std::move(plain));
}

std::string CEncryption::Reencipher(const std::string& stored, const CEncryption& to) const {
    std::string bytes = Base64Bytes(CutAtZero(stored));
    if (bytes.empty()) return stored;
    auto* data = reinterpret_cast<CryptoPP::byte*>(bytes.data());
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption from(key_, sizeof(key_), kCipherIV,
                                                       CryptoPP::AES::BLOCKSIZE);
    from.ProcessData(data, data, bytes.size());
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption into(to.key_, sizeof(to.key_), kCipherIV,
                                                       CryptoPP::AES::BLOCKSIZE);
    into.ProcessData(data, data, bytes.size());
    return Base64Lines(bytes);
}

std::string CEncryption::EncryptInt(int value) const {
    return EncryptString(std::to_string(value));
}

int CEncryption::DecryptInt(const std::string& stored) const {
    return std::atoi(DecryptString(stored).c_str());
}

std::string CEncryption::EncryptFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open the file " + path + " for reading.");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Cannot read the file " + path + ".");
    return EncryptString(Base64Lines(bytes));
}

bool CEncryption::DecryptFile(const std::string& stored, const std::string& path) const {
    const std::string bytes = Base64Bytes(DecryptString(stored));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot open the file " + path + " for writing.");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("Cannot write the file " + path + ".");
    return true;
}

namespace {

// Hands every piece on to a sink function.
class FunctionSink : public CryptoPP::Bufferless<CryptoPP::Sink> {
public:
    explicit FunctionSink(const ByteSink& sink) : sink_(sink) {}
    size_t Put2(const CryptoPP::byte* data, size_t length, int, bool) override {
        if (length > 0) sink_(reinterpret_cast<const char*>(data), length);
        return 0;
    }

private:
    const ByteSink& sink_;
};

// Runs every piece through a CFB mode object (which keeps its place between pieces) and hands
// it on.
template <class Mode>
class CfbFilter : public CryptoPP::Bufferless<CryptoPP::Filter> {
public:
    CfbFilter(Mode& mode, CryptoPP::BufferedTransformation* attachment) : mode_(mode) {
        Detach(attachment);
    }
    size_t Put2(const CryptoPP::byte* data, size_t length, int messageEnd, bool blocking) override {
        buffer_.resize(length);
        if (length > 0) mode_.ProcessData(buffer_.data(), data, length);
        return AttachedTransformation()->Put2(buffer_.data(), length, messageEnd, blocking);
    }

private:
    Mode& mode_;
    std::vector<CryptoPP::byte> buffer_;
};

constexpr size_t kStreamPiece = 256 * 1024;

void Pump(const ByteSource& source, CryptoPP::BufferedTransformation& into) {
    std::vector<char> buffer(kStreamPiece);
    for (size_t got; (got = source(buffer.data(), buffer.size())) > 0;)
        into.Put(reinterpret_cast<const CryptoPP::byte*>(buffer.data()), got);
    into.MessageEnd();
}

}  // namespace

void CEncryption::EncryptStream(const ByteSource& file, const ByteSink& stored) const {
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    CryptoPP::Base64Encoder chain(
        new CfbFilter(aes,
                      new CryptoPP::Base64Encoder(new FunctionSink(stored), true, kLineLength)),
        true, kLineLength);
    Pump(file, chain);
}

void CEncryption::DecryptStream(const ByteSource& stored, const ByteSink& file) const {
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption aes(key_, sizeof(key_), kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    CryptoPP::Base64Decoder chain(
        new CfbFilter(aes, new CryptoPP::Base64Decoder(new FunctionSink(file))));
    Pump(stored, chain);
}

// --- COpenKeyEncryption --------------------------------------------------------------------

std::string COpenKeyEncryption::DecryptHex(const std::string& privateKeyHex,
                                           const std::string& cipherHex) {
    try {
        std::string keyDer, cipher;
        if (!HexToBytes(privateKeyHex, keyDer) || !HexToBytes(cipherHex, cipher))
            return kOpenKeyFailure;
        CryptoPP::AutoSeededRandomPool rng;
        CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor;
        CryptoPP::StringSource keySource(keyDer, true);
        decryptor.AccessKey().Load(keySource);
        if (cipher.size() != decryptor.FixedCiphertextLength()) return kOpenKeyFailure;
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
    static const std::string key = Overridable("VAULTCORE_BUILTIN_KEY", kBuiltInKeyDefault);
    return key;
}

const std::string& CheckPhrase() {
    static const std::string phrase = Overridable("VAULTCORE_CHECK_PHRASE", kCheckPhraseDefault);
    return phrase;
}

std::string EncryptPlain(const std::string& plaintext) {
    CEncryption cipher;
    cipher.SetKey(BuiltInKey());
    return cipher.EncryptString(plaintext);
}

std::string DecryptPlain(const std::string& stored) {
    CEncryption cipher;
    cipher.SetKey(BuiltInKey());
    return cipher.DecryptString(stored);
}

bool VerifyCheckString(const std::string& masterKey, const std::string& checkString) {
    CEncryption cipher;
    cipher.SetKey(masterKey);
    return cipher.EncryptString(CheckPhrase()) == checkString;
}

std::string ResolveMasterKey(int scheme, const std::string& password, const std::string& custom4,
                             const std::string& custom5) {
    if (scheme != 2) return password;
    CEncryption cipher;
    cipher.SetKey(password);
    const std::string privateKeyHex = cipher.DecryptString(custom4);
    return COpenKeyEncryption().DecryptHex(privateKeyHex, custom5);
}

}  // namespace vc
