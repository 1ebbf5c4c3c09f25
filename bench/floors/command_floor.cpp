// The floor of the host program's window-less commands: a minimal program that does only the
// necessary work of a command with the same libraries (SQLite, Crypto++), for the side-by-side
// timing of bench/commands_bench.cpp.
//
//   command_floor forms DB HOST       lists the web forms whose address (field 100) belongs to a
//                                     host ending in HOST, one "id<TAB>name" line each
#include "core/storage/cipher_constants.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One key, derived once: SHA-256 of the passphrase, AES-256-CFB, base64 in lines of 72.
class Cipher {
public:
    explicit Cipher(const std::string& passphrase) {
        CryptoPP::SHA256().CalculateDigest(
            key_, reinterpret_cast<const CryptoPP::byte*>(passphrase.data()), passphrase.size());
        dec_.SetKeyWithIV(key_, sizeof key_, vc::kCipherIV, vc::kCipherIVSize);
    }
    std::string Decrypt(const std::string& stored) {
        std::string bytes;
        CryptoPP::StringSource(stored, true,
                               new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes)));
        dec_.Resynchronize(vc::kCipherIV);
        dec_.ProcessString(reinterpret_cast<CryptoPP::byte*>(bytes.data()), bytes.size());
        return bytes;
    }

private:
    CryptoPP::byte key_[32];
    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption dec_;
};

std::string Column(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string();
}

int Forms(sqlite3* db, const std::string& host) {
    Cipher builtIn(vc::kBuiltInKeyDefault);
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* name = nullptr;
    sqlite3_prepare_v2(db, "SELECT object_id, value FROM object_data WHERE field_id = 100", -1,
                       &scan, nullptr);
    sqlite3_prepare_v2(db, "SELECT value FROM object_data WHERE field_id = 1 AND object_id = ?", -1,
                       &name, nullptr);
    while (sqlite3_step(scan) == SQLITE_ROW) {
        const std::string url = builtIn.Decrypt(Column(scan, 1));
        const size_t hostStart = url.find("://");
        const size_t from = hostStart == std::string::npos ? 0 : hostStart + 3;
        const std::string urlHost = url.substr(from, url.find('/', from) - from);
        if (!urlHost.ends_with(host)) continue;
        sqlite3_bind_int(name, 1, sqlite3_column_int(scan, 0));
        if (sqlite3_step(name) == SQLITE_ROW)
            std::printf("%d\t%s\n", sqlite3_column_int(scan, 0),
                        builtIn.Decrypt(Column(name, 0)).c_str());
        sqlite3_reset(name);
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(command == "forms" && argc == 4)) {
        std::fputs("usage: command_floor forms DB HOST\n", stderr);
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "command_floor: cannot open %s\n", argv[2]);
        sqlite3_close_v2(db);
        return 1;
    }
    const int status = Forms(db, argv[3]);
    sqlite3_close_v2(db);
    return status;
}
