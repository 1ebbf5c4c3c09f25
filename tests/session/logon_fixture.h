#pragma once
// Databases and settings for the logon tests: a fresh copy of the template database (user 1
// "Administrator", password "admin", logon scheme 1), users added straight into it, parameters,
// and the Logon events it holds.
#include "core/settings/ini.h"
#include "core/settings/settings_file.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <crypto++/filters.h>
#include <crypto++/hex.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace logontest {

inline constexpr char kAdminPassword[] = "admin";

inline std::string NewDatabase(const std::string& name = "logon.spm") {
    return testsupport::NewTemplateCopy("logon", name);
}

inline void Exec(const std::string& path, const std::string& sql,
                 const vc::SqlParams& params = {}) {
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute(sql, params);
}

inline int QueryInt(const std::string& path, const std::string& sql,
                    const vc::SqlParams& params = {}) {
    vc::CppSQLite3DB db;
    db.Open(path);
    return db.QueryInt(sql, params);
}

inline std::string QueryText(const std::string& path, const std::string& sql,
                             const vc::SqlParams& params = {}) {
    vc::CppSQLite3DB db;
    db.Open(path);
    auto q = db.Query(sql, params);
    return q.AtEnd() ? "" : q.GetText(0);
}

inline std::string Encrypt(const std::string& key, const std::string& text) {
    vc::CEncryption cipher;
    cipher.SetKey(key);
    return cipher.EncryptString(text);
}

// Sets a parameter stored under the built-in key.
inline void SetPlainParam(const std::string& path, const std::string& id,
                          const std::string& value) {
    Exec(path, "DELETE FROM param WHERE param_id = ?", {id});
    Exec(path, "INSERT INTO param (param_id, value, is_encrypted) VALUES (?, ?, 0)",
         {id, vc::EncryptPlain(value)});
}

// Makes the user's master key `key` (scheme 1: the password is the key).
inline void SetUserKey(const std::string& path, int userId, const std::string& key) {
    Exec(path, "UPDATE user SET check_string = ? WHERE user_id = ?",
         {Encrypt(key, vc::CheckPhrase()), userId});
}

// Adds a scheme-1 user and returns its id.
inline int AddUser(const std::string& path, const std::string& name, const std::string& password,
                   int icon = 0, const std::string& custom1 = "0", const std::string& custom4 = "",
                   const std::string& custom5 = "") {
    vc::CppSQLite3DB db;
    db.Open(path);
    db.Execute(
        "INSERT INTO user (name, check_string, computer, is_registered, custom_1, custom_2, "
        "custom_3, custom_4, custom_5, icon) VALUES (?, ?, '', 0, ?, ?, '', ?, ?, ?)",
        {vc::EncryptPlain(name), Encrypt(password, vc::CheckPhrase()), custom1,
         vc::EncryptPlain("0/1/0/1/0/0/0/0/0/0/0"), custom4, custom5, icon});
    return static_cast<int>(db.LastInsertId());
}

inline std::string Hex(const std::string& bytes) {
    std::string out;
    CryptoPP::StringSource(bytes, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out)));
    return out;
}

// Gives user `userId` the scheme-2 columns for `password` wrapping `masterKey`, makes the
// check string match `masterKey`, and switches the file to scheme 2.
inline void MakeScheme2User(const std::string& path, int userId, const std::string& password,
                            const std::string& masterKey) {
    CryptoPP::AutoSeededRandomPool rng;
    CryptoPP::RSA::PrivateKey privateKey;
    privateKey.GenerateRandomWithKeySize(rng, 1024);
    std::string der;
    CryptoPP::StringSink derSink(der);
    privateKey.Save(derSink);
    CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor{CryptoPP::RSA::PublicKey(privateKey)};
    std::string wrapped;
    CryptoPP::StringSource(
        masterKey, true,
        new CryptoPP::PK_EncryptorFilter(rng, encryptor, new CryptoPP::StringSink(wrapped)));
    Exec(
        path, "UPDATE user SET check_string = ?, custom_4 = ?, custom_5 = ? WHERE user_id = ?",
        {Encrypt(masterKey, vc::CheckPhrase()), Encrypt(password, Hex(der)), Hex(wrapped), userId});
    SetPlainParam(path, "autversion", "2");
}

// (user id, information) of every Logon event, oldest first.
inline std::vector<std::pair<int, std::string>> LogonEvents(const std::string& path) {
    std::vector<std::pair<int, std::string>> events;
    vc::CppSQLite3DB db;
    db.Open(path);
    for (auto q = db.Query("SELECT User, Event, Information FROM logfile ORDER BY event_id");
         !q.AtEnd(); q.Next())
        if (vc::DecryptPlain(q.GetText(1)) == "Logon")
            events.emplace_back(q.GetInt(0), vc::DecryptPlain(q.GetText(2)));
    return events;
}

inline vc::CIni GeneralSettings() {
    return vc::CIni(vc::SettingsFilePath(), "General");
}

// Puts the logon settings back to a known state before each test.
inline void ResetLogonSettings(int lastUserId = 1, int showKeyboard = 0, int showPassword = 0) {
    vc::CIni settings = GeneralSettings();
    settings.WriteInt("lastuserid", lastUserId);
    settings.WriteInt("showkeyboard", showKeyboard);
    settings.WriteInt("showp", showPassword);
    vc::Session() = {};
}

// A test with wx started, the logon settings reset and a fresh database at path_.
class LogonDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        VC_REQUIRE_DISPLAY_FOR(testsupport::StartWx(), "no display (use xvfb-run)");
        ResetLogonSettings();
        path_ = NewDatabase();
    }
    std::string path_;
};

}  // namespace logontest
