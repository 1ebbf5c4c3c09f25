/*
 * Finds the master key behind a password from the form of the user's check string, and moves a
 * group of users from their shared old key to a new file key. The columns ReadUserKeyColumns
 * returns drive the rest: OpenUserKey yields the key at logon, NeedsMoveToFileKey tells whether
 * work is left, and MoveUserToFileKey takes that key and returns the one to use from then on. A
 * caller must go on with the returned key, because after a move the values no longer open with the
 * old one.
 */
#include "core/storage/user_keys.h"

#include "core/storage/encryption.h"
#include "core/storage/file_key.h"
#include "core/storage/key_move.h"
#include "core/storage/params.h"
#include "platform/os/secret_string.h"

#include <stdexcept>
#include <vector>

namespace vc {

std::optional<UserKeyColumns> ReadUserKeyColumns(CppSQLite3DB& db, int userId) {
    auto q =
        db.Query("SELECT check_string, custom_4, custom_5 FROM user WHERE user_id = ?", {userId});
    if (q.AtEnd()) return std::nullopt;
    return UserKeyColumns{q.GetText(0), q.GetText(1), q.GetText(2)};
}

// Decided per user: in a file with "autversion" 2, a moved user gives 3 while one who has not
// moved gives 2.
int UserScheme(int fileScheme, const UserKeyColumns& user) {
    return IsWrapping(user.checkString) ? 3 : fileScheme;
}

std::optional<std::string> OpenUserKey(int fileScheme, const UserKeyColumns& user,
                                       const std::string& password) {
    // The password does not open this form directly: it first resolves the old master key from
    // custom_4 and custom_5, and that key unwraps the file key. The scheme is a fixed 2 because
    // the move writes this form for second-scheme users only, and the file's own scheme may
    // already say 3.
    if (IsOldKeyWrapping(user.checkString)) {
        std::string oldKey = ResolveMasterKey(2, password, user.custom4, user.custom5);
        std::optional<std::string> key = UnwrapFileKey(user.checkString, oldKey);
        platform::WipeString(oldKey);
        return key;
    }
    if (IsWrapping(user.checkString)) return UnwrapFileKey(user.checkString, password);
    // The resolved key counts only once it passes the check string; one that fails is wiped before
    // nothing is returned.
    std::string key = ResolveMasterKey(fileScheme, password, user.custom4, user.custom5);
    if (VerifyCheckString(key, user.checkString)) return key;
    platform::WipeString(key);
    return std::nullopt;
}

// Also true for a wrapping under the old key, for which UserScheme already says 3; scheme 3 alone
// does not mean the move is finished.
bool NeedsMoveToFileKey(const UserKeyColumns& user) {
    return !IsWrapping(user.checkString) || IsOldKeyWrapping(user.checkString);
}

namespace {

// `dropOldKeys` may be true only for a wrapping under the password. A wrapping under the old
// master key still needs custom_4 and custom_5 to be opened.
void StoreWrapping(CppSQLite3DB& db, int userId, const std::string& wrapping, bool dropOldKeys) {
    if (dropOldKeys)
        db.Execute(
            "UPDATE user SET check_string = ?, custom_4 = '', custom_5 = '' WHERE user_id = ?",
            {wrapping, userId});
    else
        db.Execute("UPDATE user SET check_string = ? WHERE user_id = ?", {wrapping, userId});
}

// "autversion" becomes 3 once no user is left with a check string of the older schemes, and
// the cipher the properties name is the one every value is now under.
void MarkFileMovedWhenAllAre(CppSQLite3DB& db) {
    // A wrapping under an old master key counts as moved here, since its values are already under
    // the file key.
    for (auto q = db.Query("SELECT check_string FROM user"); !q.AtEnd(); q.Next())
        if (!IsWrapping(q.GetText(0))) return;
    WriteDBParam(db, "autversion", "3", "");
    WriteDBParam(db, "ciphername", "XChaCha20-Poly1305", "");
}

}  // namespace

std::string MoveUserToFileKey(CppSQLite3DB& db, int userId, const std::string& masterKey,
                              const std::string* password) {
    // Freed space is overwritten with zeros, so the old cipher texts leave the file.
    db.Execute("PRAGMA secure_delete = ON;");
    // The columns are read again inside the transaction, so the choice of what to do and the
    // writes rest on the same row.
    const std::string fileKey = InTransaction(db, [&]() -> std::string {
        const std::optional<UserKeyColumns> user = ReadUserKeyColumns(db, userId);
        if (!user) throw std::runtime_error("The user no longer exists.");
        if (!NeedsMoveToFileKey(*user)) return masterKey;
        // Here `masterKey` is already the file key. Without a typed password, or with a key this
        // wrapping does not hold, the row stays as it is and NeedsMoveToFileKey stays true.
        if (IsOldKeyWrapping(user->checkString)) {
            // The values moved with another user of the group; only the wrapping is left.
            if (password == nullptr || !WrapsFileKey(user->checkString, masterKey))
                return masterKey;
            StoreWrapping(db, userId, WrapFileKey(masterKey, *password, WrapSecret::Password),
                          true);
            MarkFileMovedWhenAllAre(db);
            return masterKey;
        }
        // Must come before MoveValues: values decrypted with a wrong key would be sealed as
        // garbage under the new one.
        if (!VerifyCheckString(masterKey, user->checkString))
            throw std::runtime_error("The master key does not open the user.");

        const bool secondScheme = DBParamInt(ReadDBParam(db, "autversion", "")) == 2;
        std::string newKey = NewFileKey();
        CEncryption from;
        from.SetKey(masterKey);
        CEncryption to;
        to.SetKey(newKey);
        // The group is found through the old check string, so it is collected before the loop
        // below replaces it.
        const std::vector<int> group = SharingUsers(db, user->checkString);
        MoveValues(db, group, OwnRecords(db, from, nullptr), from, to);
        // Example for the second scheme: users 1, 2 and 5 share a key and 2 logs on with a typed
        // password. User 2 gets a password wrapping and loses the old columns; 1 and 5 get the
        // old-key wrapping and keep theirs.
        for (int member : group) {
            if (!secondScheme)  // the master key is the password
                StoreWrapping(db, member, WrapFileKey(newKey, masterKey, WrapSecret::Password),
                              false);
            else if (member == userId && password != nullptr)
                StoreWrapping(db, member, WrapFileKey(newKey, *password, WrapSecret::Password),
                              true);
            else
                StoreWrapping(db, member, WrapFileKey(newKey, masterKey, WrapSecret::OldMasterKey),
                              false);
        }
        MarkFileMovedWhenAllAre(db);
        return newKey;
    });
    // Free pages left from before (deleted rows) may still hold old cipher texts. The move is
    // committed: a failure here leaves them until a later compaction.
    if (fileKey != masterKey) {
        // SQLite refuses VACUUM inside a transaction, so it runs after the commit, and only when
        // there are free pages.
        try {
            if (db.QueryInt("PRAGMA freelist_count;") > 0) db.Execute("VACUUM;");
        } catch (const CppSQLite3Exception&) {
        }
    }
    return fileKey;
}

std::string DescribeProtection(CppSQLite3DB& db) {
    std::vector<std::string> waiting;
    KeyCost cost;
    for (auto q = db.Query("SELECT name, check_string FROM user ORDER BY user_id"); !q.AtEnd();
         q.Next()) {
        const std::string checkString = q.GetText(1);
        if (IsWrapping(checkString) && !IsOldKeyWrapping(checkString)) {
            const KeyCost c = WrappingCost(checkString);
            // The wrapping with the largest memory limit supplies both figures shown; on a tie the
            // lowest user_id wins. A limit still at 0 after the loop means no user has a password
            // wrapping.
            if (c.memLimit > cost.memLimit) cost = c;
        } else {
            waiting.push_back(DecryptPlain(q.GetText(0)));
        }
    }
    std::string text;
    if (cost.memLimit == 0) {
        text = "Old form (AES-256-CFB, one fixed IV, SHA-256 of the password)";
    } else {
        // Whole MiB, rounded down, or KiB below one MiB: 268435456 bytes gives "256 MiB", 65536
        // gives "64 KiB".
        const uint64_t mib = cost.memLimit >> 20;
        text = "Argon2id (" +
               (mib ? std::to_string(mib) + " MiB" : std::to_string(cost.memLimit >> 10) + " KiB") +
               ", " + std::to_string(cost.opsLimit) + (cost.opsLimit == 1 ? " pass" : " passes") +
               ") and XChaCha20-Poly1305 with a nonce per value";
    }
    // Names are added only when some user has moved; otherwise the old-form text already covers
    // everyone.
    if (cost.memLimit != 0 && !waiting.empty()) {
        std::string names;
        for (const std::string& name : waiting) names += (names.empty() ? "" : ", ") + name;
        text += "; still in the old form until they log on: " + names;
    }
    return text;
}

}  // namespace vc
