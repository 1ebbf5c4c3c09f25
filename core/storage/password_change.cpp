#include "core/storage/password_change.h"

#include "core/storage/encryption.h"
#include "core/storage/file_key.h"
#include "core/storage/key_move.h"
#include "core/storage/user_keys.h"
#include "core/storage/users.h"
#include "platform/os/secret_string.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

namespace vc {

namespace {

UserKeyColumns ReadUserKeys(CppSQLite3DB& db, int userId) {
    std::optional<UserKeyColumns> keys = ReadUserKeyColumns(db, userId);
    if (!keys) throw UserRefused("The user no longer exists.");
    return std::move(*keys);
}

void MoveToNewKey(CppSQLite3DB& db, const std::string& checkString, const std::string& oldKey,
                  const std::string& newKey) {
    CEncryption from;
    from.SetKey(oldKey);
    CEncryption to;
    to.SetKey(newKey);
    // The users are found by the old check string, so the list must be taken before the loop below
    // overwrites it. They all receive one new check string and so still count as sharing a key
    // afterwards.
    const std::vector<int> users = SharingUsers(db, checkString);
    MoveValues(db, users, OwnRecords(db, from, nullptr), from, to);

    const std::string newCheck = to.EncryptString(CheckPhrase());
    for (int id : users)
        db.Execute("UPDATE user SET check_string = ? WHERE user_id = ?", {newCheck, id});
}

}  // namespace

PasswordChangePlan PlanPasswordChange(CppSQLite3DB& db, int userId, const std::string& masterKey) {
    PasswordChangePlan plan;
    const UserKeyColumns keys = ReadUserKeys(db, userId);
    plan.scheme = IsWrapping(keys.checkString) ? 3 : LogonScheme(db);
    // The other two schemes move no stored values, so the plan keeps its empty list and zero
    // counts.
    if (plan.scheme != 1) return plan;
    for (int id : SharingUsers(db, keys.checkString)) {
        if (id == userId) continue;
        auto q = db.Query("SELECT name FROM user WHERE user_id = ?", {id});
        plan.sharingUsers.push_back(DecryptPlain(q.GetText(0)));
    }
    CEncryption key;
    key.SetKey(masterKey);
    const std::vector<int> records = OwnRecords(db, key, &plan.otherRecords);
    plan.records = static_cast<int>(records.size());
    CppSQLite3Statement count(db, "SELECT count(*) FROM files WHERE object_id = ?");
    for (int id : records) plan.attachments += count.Query({id}).GetInt(0);
    return plan;
}

std::string ChangePassword(CppSQLite3DB& db, int userId, const std::string& oldPassword,
                           const std::string& newPassword) {
    if (newPassword.empty()) throw UserRefused("The new password is empty; every user needs one.");
    return InTransaction(db, [&] {
        UserKeyColumns keys = ReadUserKeys(db, userId);
        const int scheme = LogonScheme(db);
        std::optional<std::string> opened = OpenUserKey(scheme, keys, oldPassword);
        if (!opened) throw UserRefused("The old password is wrong.");
        std::string master = std::move(*opened);
        if (IsWrapping(keys.checkString)) {
            // The file key stays; only its wrapping changes, under a salt of its own.
            const std::string wrapping = WrapFileKey(master, newPassword, WrapSecret::Password);
            if (UnwrapFileKey(wrapping, newPassword) != master)
                throw std::runtime_error("The key does not unwrap under the new password.");
            db.Execute(
                "UPDATE user SET check_string = ?, custom_4 = '', custom_5 = '' WHERE user_id = ?",
                {wrapping, userId});
            return master;
        }
        if (scheme == 2) {
            CEncryption from;
            from.SetKey(oldPassword);
            CEncryption to;
            to.SetKey(newPassword);
            const std::string custom4 = from.Reencipher(keys.custom4, to);
            // Never store a private key the logon could not unwrap.
            if (ResolveMasterKey(2, newPassword, custom4, keys.custom5) != master)
                throw std::runtime_error("The private key does not unwrap under the new password.");
            db.Execute("UPDATE user SET custom_4 = ? WHERE user_id = ?", {custom4, userId});
            platform::WipeString(keys.custom4);
            return master;
        }
        MoveToNewKey(db, keys.checkString, master, newPassword);
        platform::WipeString(master);
        return newPassword;
    });
}

}  // namespace vc
