/*
 * Checks the cipher for stored texts and files, the RSA unwrapping of a master key and the packing
 * of files into temporary archives. The stored form is base64 of AES-256 in CFB mode under the
 * SHA-256 of the passphrase; fixed vectors and a second route through Crypto++ pin it, so that a
 * change which would make existing data unreadable fails here. The RSA tests wrap texts with a
 * public key made for the run and expect the text back, or a fixed marker on failure. The archive
 * tests point the temp folder at one of their own and restore the setting afterwards.
 */
#include "core/storage/cipher_constants.h"
#include "core/storage/encryption.h"
#include "tests/support/environment.h"

#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/files.h>
#include <crypto++/hex.h>
#include <crypto++/osrng.h>
#include <crypto++/modes.h>
#include <crypto++/rsa.h>
#include <crypto++/sha.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using vc::CEncryption;

// A cipher keyed at construction.
struct Keyed : CEncryption {
    // Setting the key here lets a test make and use a cipher in one expression, without a moment
    // in which it has no key.
    explicit Keyed(const std::string& passphrase) { SetKey(passphrase); }
};

// Stored forms made independently of this code: openssl enc -aes-256-cfb with
// K = SHA-256(passphrase) and the compiled IV, piped to base64 -w 72 (the empty text is a
// single line feed by the stored-form rule; base64 prints nothing for it).
constexpr const char kVectorPassphrase[] =
    "\xC3\x9Cn\xC3\xAF"
    "code pass 1";
struct Vector {
    std::string plain;
    std::string stored;
};
// CFB adds no padding, so the cipher text is as long as the plain text. The 13 bytes of
// "Administrator" give 20 characters, 54 bytes fill one line of 72 exactly, and the 55th starts a
// second line with 4 more.
const Vector kVectors[] = {
    {"", "\n"},
    {"Administrator", "8R8bOlJ11SeJ5pzyJw==\n"},
    {std::string(54, 'x'),  // exactly one full 72-character line, no empty line after it
     "yAMOK0Rk3iuD/5DlLeWGPbSqInzdkcgI+qpQ+rj4RXSll8lCIw0f5bFko+TUF6TSZtgQ4Qhd\n"},
    {"The quick brown fox jumps over the lazy dog, 55 bytes..",
     "5BMTc01pzzCQp4rvOuqQZQrBf/HOhT26YZjWygzwYjA/SvxN5vX5/qtiMP3BYWnHdE4n2LFk\nxQ==\n"},
};

TEST(EncryptionTest, StoredFormMatchesIndependentVectors) {
    // Stops at the first IV byte if that has changed, which explains the failure better than a row
    // of mismatched texts.
    ASSERT_EQ(vc::kCipherIV[0], 0x8A) << "the vectors were made with the compiled IV";
    const Keyed c(kVectorPassphrase);
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.plain.size());
        EXPECT_EQ(c.EncryptString(v.plain), v.stored);
        EXPECT_EQ(c.DecryptString(v.stored), v.plain);
    }
}

TEST(EncryptionTest, DecryptIgnoresNonAlphabetAndStopsAtZero) {
    const Keyed c("k");
    const std::string stored = c.EncryptString("secret value");
    struct Case {
        std::string input;
        std::string expected;
    };
    // The 12 bytes of text make 16 characters without padding, so whatever is added comes right
    // after whole groups. Characters outside the alphabet are skipped, but a zero byte ends the
    // input; without that stop "AAAA" would add three more bytes to the result.
    const Case cases[] = {
        {stored + "\n\n\n", "secret value"},
        {"\r\n" + stored.substr(0, 4) + " \r\n\t" + stored.substr(4), "secret value"},
        {stored + std::string(1, '\0') + "AAAA", "secret value"},
        {"", ""},
        {"\n", ""},
        {"*** ?? ***", ""},
    };
    for (const auto& k : cases) EXPECT_EQ(c.DecryptString(k.input), k.expected) << k.input;
}

TEST(EncryptionTest, DeterministicAndKeyedByExactPassphrase) {
    const std::string text = "same text";
    // Equal key and text must always give equal stored text. The check string relies on this, as
    // it is compared in its stored form.
    EXPECT_EQ(Keyed("Pass").EncryptString(text), Keyed("Pass").EncryptString(text));
    EXPECT_NE(Keyed("Pass").EncryptString(text), Keyed("pass").EncryptString(text));
    EXPECT_NE(Keyed("").EncryptString(text), Keyed("Pass").EncryptString(text));
    // A wrong key brings no error, only other bytes. Code that must notice a wrong passphrase
    // needs the check string for it.
    EXPECT_NE(Keyed("other").DecryptString(Keyed("Pass").EncryptString(text)), text);

    // SetKey replaces the earlier key.
    Keyed c("first");
    c.SetKey("Pass");
    EXPECT_EQ(c.EncryptString(text), Keyed("Pass").EncryptString(text));
}

TEST(EncryptionTest, ZeroByteCutsThePlaintext) {
    const Keyed c("k");
    // Five bytes go in and two come back, since the result ends at the first zero. Binary data
    // therefore has to be turned into text first, as the file form does with base64.
    EXPECT_EQ(c.DecryptString(c.EncryptString(std::string("ab\0cd", 5))), "ab");
}

TEST(EncryptionTest, IntegersFollowPrintfAndAtoi) {
    const Keyed c("k");
    EXPECT_EQ(c.DecryptString(c.EncryptInt(-7)), "-7");
    // A number is stored as its decimal text, so both ways of writing it can be read by either way
    // of reading.
    EXPECT_EQ(c.EncryptInt(2147483647), c.EncryptString("2147483647"));
    struct Case {
        std::string text;
        int value;
    };
    // Text that doesn't start with a number gives 0 and no error, so a damaged value can't be told
    // from a stored zero.
    const Case cases[] = {{"42abc", 42}, {"", 0}, {"  12", 12}, {"-3x", -3}, {"x5", 0}};
    for (const auto& k : cases) EXPECT_EQ(c.DecryptInt(c.EncryptString(k.text)), k.value) << k.text;
}

TEST(EncryptionTest, CheckStringComparesStoredTexts) {
    const Keyed master("master key");
    const std::string check = master.EncryptString(vc::CheckPhrase());
    EXPECT_EQ(vc::CheckPhrase().size(), 32u);
    EXPECT_TRUE(vc::VerifyCheckString("master key", check));
    EXPECT_FALSE(vc::VerifyCheckString("Master key", check));
    EXPECT_FALSE(vc::VerifyCheckString("", check));
    // Decrypting would skip the extra line feed. That it counts here shows that the stored texts
    // are compared, and so a check string must be kept exactly as written.
    EXPECT_FALSE(vc::VerifyCheckString("master key", check + "\n"));
}

TEST(EncryptionTest, PlainValuesUseTheBuiltInKey) {
    EXPECT_EQ(vc::BuiltInKey().size(), 32u);
    // The same cipher under a fixed key, so such values can also be read with an ordinary cipher
    // object given that key.
    EXPECT_EQ(vc::EncryptPlain("name"), Keyed(vc::BuiltInKey()).EncryptString("name"));
    EXPECT_EQ(vc::DecryptPlain(vc::EncryptPlain("name")), "name");
}

// --- RSA unwrapping --------------------------------------------------------------------------

std::string Hex(const std::string& bytes) {
    std::string out;
    // Each Crypto++ filter owns the one attached to it, so the bare new needs no delete. The true
    // makes the source push all its data through at once, which means that the result is complete
    // after this statement.
    CryptoPP::StringSource(bytes, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out)));
    return out;
}

struct KeyPair {
    std::string privateHex;  // DER PKCS #8, hex
    CryptoPP::RSA::PublicKey publicKey;
};

// Both pairs are made on the first call and kept for the whole run, as generating RSA keys is
// slow. The argument must be 0 or 1; the second pair serves as a valid key that doesn't fit.
const KeyPair& TestKeys(int which) {
    static KeyPair pairs[2];
    static bool made = false;
    if (!made) {
        CryptoPP::AutoSeededRandomPool rng;
        for (auto& pair : pairs) {
            CryptoPP::RSA::PrivateKey key;
            key.GenerateRandomWithKeySize(rng, 1024);
            std::string der;
            CryptoPP::StringSink sink(der);
            key.Save(sink);  // PKCS #8 PrivateKeyInfo
            pair.privateHex = Hex(der);
            pair.publicKey = CryptoPP::RSA::PublicKey(key);
        }
        made = true;
    }
    return pairs[which];
}

// Makes the input that DecryptHex undoes: RSA with OAEP and SHA-1, then hex. OAEP mixes in random
// bytes, so wrapping the same text twice gives different results and a test has to keep the one it
// wants to alter.
std::string WrapHex(const CryptoPP::RSA::PublicKey& key, const std::string& plain) {
    CryptoPP::AutoSeededRandomPool rng;
    CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor(key);
    std::string cipher;
    CryptoPP::StringSource(
        plain, true,
        new CryptoPP::PK_EncryptorFilter(rng, encryptor, new CryptoPP::StringSink(cipher)));
    return Hex(cipher);
}

TEST(OpenKeyEncryptionTest, UnwrapsOaepSha1WithPkcs8Key) {
    const KeyPair& keys = TestKeys(0);
    const std::string wrapped = WrapHex(keys.publicKey, "Zk3pQ9mA7");
    vc::COpenKeyEncryption rsa;
    EXPECT_EQ(rsa.DecryptHex(keys.privateHex, wrapped), "Zk3pQ9mA7");
    // The hex encoder writes capitals by default, so the lower-case form has to be made by hand.
    std::string lower = wrapped;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(rsa.DecryptHex(keys.privateHex, lower), "Zk3pQ9mA7");
}

TEST(OpenKeyEncryptionTest, EveryFailureGivesTheMarker) {
    const KeyPair& keys = TestKeys(0);
    const std::string wrapped = WrapHex(keys.publicKey, "master");
    // Swaps one digit for a different one and keeps the text valid hex of the right length, so the
    // refusal has to come from the decryption itself.
    std::string flipped = wrapped;
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string key;
        std::string cipher;
    };
    // Leaving out the first digit of the key shifts every pair of digits after it. Cutting two
    // digits off the cipher text removes one byte, leaving 127 where a 1024-bit key needs 128.
    const Case cases[] = {
        {"empty key", "", wrapped},
        {"non-hex key", "not a key at all", wrapped},
        {"odd-length key", keys.privateHex.substr(1), wrapped},
        {"key of another pair", TestKeys(1).privateHex, wrapped},
        {"truncated key", keys.privateHex.substr(0, 200), wrapped},
        {"empty cipher", keys.privateHex, ""},
        {"non-hex cipher", keys.privateHex, "zz" + wrapped.substr(2)},
        {"altered cipher", keys.privateHex, flipped},
        {"short cipher", keys.privateHex, wrapped.substr(0, wrapped.size() - 2)},
    };
    for (const auto& k : cases)
        EXPECT_STREQ(vc::COpenKeyEncryption().DecryptHex(k.key, k.cipher).c_str(),
                     vc::kOpenKeyFailure)
            << k.what;
    // The literal is checked too, so that the constant can't change unnoticed together with the
    // code that returns it.
    EXPECT_STREQ(vc::kOpenKeyFailure, "{53FE2281-3471-43ac-9648-C7C3F61324BB}");
}

TEST(OpenKeyEncryptionTest, ResolveMasterKeyBySchemeAndPassword) {
    const KeyPair& keys = TestKeys(0);
    // Scheme 2 takes two steps: the password deciphers this text into the private key, and that
    // key unwraps the next text into the master key.
    const std::string custom4 = Keyed("typed password").EncryptString(keys.privateHex);
    const std::string custom5 = WrapHex(keys.publicKey, "the master key");
    EXPECT_EQ(vc::ResolveMasterKey(2, "typed password", custom4, custom5), "the master key");
    // With a wrong password the first step gives bytes that are no key, and the second turns them
    // into the marker. The caller has to compare with the marker before using the result as a key.
    EXPECT_EQ(vc::ResolveMasterKey(2, "wrong password", custom4, custom5), vc::kOpenKeyFailure);
    // Every other scheme uses the password itself.
    for (int scheme : {1, 0, 3, -1})
        EXPECT_EQ(vc::ResolveMasterKey(scheme, "typed password", custom4, custom5),
                  "typed password");
}

// --- Files and archives ------------------------------------------------------------------------

const std::string kBinary = std::string("PK\0\x01\xFF\n\r", 7) + std::string(300, '\x7F');

TEST(EncryptionFileTest, FileRoundTripThroughDoubleBase64) {
    const std::string dir = testsupport::MakeTempDir("encfile");
    const Keyed c("k");
    // The binary sample holds a zero byte, 0xFF and line ends, which handling as text would
    // damage. The empty file must come back as an empty file, not as a missing one.
    for (const std::string& bytes : {kBinary, std::string("hello"), std::string()}) {
        ASSERT_TRUE(testsupport::WriteFile(dir + "/in", bytes));
        const std::string stored = c.EncryptFile(dir + "/in");
        ASSERT_TRUE(c.DecryptFile(stored, dir + "/out"));
        EXPECT_EQ(testsupport::ReadFile(dir + "/out"), bytes);
    }
    // The plaintext that gets enciphered is the file's base64 text.
    ASSERT_TRUE(testsupport::WriteFile(dir + "/in", "hello"));
    // The inner base64 has no zero bytes, so the cut at the first zero can't shorten a file.
    EXPECT_EQ(c.DecryptString(c.EncryptFile(dir + "/in")), "aGVsbG8=\n");
}

// A long file's old stored form as Crypto++'s encoders have always written it (base64 with line
// feeds of the AES-CFB of the file's base64): written and read byte for byte the same.
TEST(EncryptionFileTest, OldFormOfALongFileIsUnchanged) {
    // 716801 bytes leave two over after the last group of three, so the long text also ends in
    // padding.
    std::string bytes(700 * 1024 + 1, '\0');
    // The pattern can be repeated exactly and has a period of 251 bytes, which doesn't line up
    // with the 54 bytes of a line, so lines in the wrong order would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
    auto lines = [](const std::string& in) {
        std::string out;
        CryptoPP::StringSource(
            in, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), true, 72));
        return out;
    };
    // The digest covers the single byte of "k" without its closing zero, and its 32 bytes are the
    // AES-256 key.
    unsigned char key[32];
    CryptoPP::SHA256().CalculateDigest(key, reinterpret_cast<const CryptoPP::byte*>("k"), 1);
    std::string inner = lines(bytes);
    CryptoPP::CFB_Mode<CryptoPP::AES>::Encryption aes(key, sizeof key, vc::kCipherIV,
                                                      CryptoPP::AES::BLOCKSIZE);
    // Enciphers the inner base64 in place, line feeds included, which works because CFB keeps the
    // length. The second round of base64 then gives the stored form.
    aes.ProcessString(reinterpret_cast<CryptoPP::byte*>(inner.data()), inner.size());
    const std::string old = lines(inner);

    const std::string dir = testsupport::MakeTempDir("encfile");
    ASSERT_TRUE(testsupport::WriteFile(dir + "/in", bytes));
    const Keyed c("k");
    EXPECT_EQ(c.EncryptFile(dir + "/in"), old);
    ASSERT_TRUE(c.DecryptFile(old, dir + "/out"));
    EXPECT_EQ(testsupport::ReadFile(dir + "/out"), bytes);
}

TEST(EncryptionFileTest, UnreadableOrUnwritablePathsThrow) {
    const std::string dir = testsupport::MakeTempDir("encfile");
    const Keyed c("k");
    EXPECT_THROW(c.EncryptFile(dir + "/missing"), std::runtime_error);
    // The text is a valid stored form of "hello", so only the missing folder can be the cause of
    // the exception.
    EXPECT_THROW(c.DecryptFile(c.EncryptString("aGVsbG8="), dir + "/no/such/folder/out"),
                 std::runtime_error);
}

// Lists the files whose names start with AES, as those of the packed archives do. Searching
// backwards from position 0 can match only at the very start.
std::vector<std::string> ArchivesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("AES", 0) == 0) names.push_back(e.path());
    return names;
}

// Archives are made in the folder named by TMPDIR, so pointing it at an own folder lets a test
// look for leftovers without seeing those of other programs.
class FilePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = testsupport::MakeTempDir("tmpdir");
        const char* old = std::getenv("TMPDIR");
        // Copied before setenv, which may make the pointer from getenv invalid. The flag beside it
        // is needed because an unset variable and an empty one are different things and must be
        // restored as they were.
        saved_ = old ? old : "";
        hadTmp_ = old != nullptr;
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_)
            setenv("TMPDIR", saved_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::string tmp_, saved_;
    bool hadTmp_ = false;
};

TEST_F(FilePackTest, PackThenUnpackRestoresTheFileUnderItsName) {
    const std::string src = testsupport::MakeTempDir("src") + "/report 2024.bin";
    ASSERT_TRUE(testsupport::WriteFile(src, kBinary));
    const std::string archive = vc::PackFileToTemp(src);
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(fs::path(archive).parent_path(), fs::path(tmp_));
    EXPECT_EQ(fs::path(archive).filename().string().substr(0, 3), "AES");

    const std::string dest = testsupport::MakeTempDir("dest");
    EXPECT_TRUE(vc::UnpackArchive(archive, dest));
    EXPECT_EQ(testsupport::ReadFile(dest + "/report 2024.bin"), kBinary);
    // Unpacking uses up the archive, so it can be done only once for each packed file.
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(FilePackTest, UnreadableSourceLeavesNoArchive) {
    EXPECT_EQ(vc::PackFileToTemp(tmp_ + "/does-not-exist"), "");
    EXPECT_EQ(vc::PackFileToTemp(tmp_), "");  // a folder is not a file
    // Failure is reported as an empty path, and no half-made archive may stay behind, since the
    // caller has no name by which to delete it.
    EXPECT_TRUE(ArchivesIn(tmp_).empty());
}

TEST_F(FilePackTest, UnpackSkipsEntriesThatLeaveTheFolder) {
    const std::string base = testsupport::MakeTempDir("unpack");
    // The target lies one level down, so that a name which climbs out of it lands in the base
    // folder, where the test can see it.
    const std::string dest = base + "/inner";
    fs::create_directories(dest);
    const std::string absolute = base + "/absolute.txt";
    const std::string archive = tmp_ + "/crafted.zip";
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // Three names leave the target in three ways: straight up, by an absolute path, and by going
    // into a folder and then up twice. The good one comes last, to show that a skipped entry
    // doesn't end the unpacking.
    for (const std::string& name : {std::string("../escaped.txt"), absolute,
                                    std::string("sub/../../up.txt"), std::string("ok.txt")}) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        zipWriteInFileInZip(zip, "data", 4);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);

    // Skipped entries don't turn the result into a failure, and the archive is deleted as usual.
    EXPECT_TRUE(vc::UnpackArchive(archive, dest));
    EXPECT_EQ(testsupport::ReadFile(dest + "/ok.txt"), "data");
    EXPECT_FALSE(fs::exists(base + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(base + "/up.txt"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(FilePackTest, UnpackOfNonArchiveStillDeletesIt) {
    const std::string bogus = tmp_ + "/AESbogus";
    ASSERT_TRUE(testsupport::WriteFile(bogus, "not a zip"));
    const std::string dest = testsupport::MakeTempDir("dest");
    // The result is true even though nothing was unpacked, so it doesn't tell a caller whether any
    // file was written.
    EXPECT_TRUE(vc::UnpackArchive(bogus, dest));
    EXPECT_FALSE(fs::exists(bogus));
    EXPECT_TRUE(fs::is_empty(dest));
}

}  // namespace
