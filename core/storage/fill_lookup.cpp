/*
 * Looks up one custom field's stored value through a statement prepared in the constructor and
 * finalized in the destructor. Each Find resets it, binds name, type and form anew and takes the
 * first row at most.
 */
#include "core/storage/fill_lookup.h"

namespace vc {

FillLookup::FillLookup(CppSQLite3DB& db) : db_(db.Handle()) {
    if (!db_) throw CppSQLite3Exception(kCppSQLiteError, "Database not open");
    const int rc = sqlite3_prepare_v2(
        db_,
        "SELECT FIELD.field_id, OBJECT_DATA.value FROM FIELD, OBJECT_DATA ON FIELD.field_id = "
        "OBJECT_DATA.field_id WHERE FIELD.field_id = OBJECT_DATA.field_id AND FIELD.name =? AND "
        "FIELD.is_custom=1 AND FIELD.type =? AND OBJECT_DATA.object_id=?;",
        -1, &stmt_, nullptr);
    // Throwing here skips the destructor, but a failed prepare leaves stmt_ null, so nothing
    // leaks.
    if (rc != SQLITE_OK) Fail(rc);
}

FillLookup::~FillLookup() {
    sqlite3_finalize(stmt_);
}

void FillLookup::Fail(int code) {
    throw CppSQLite3Exception(code, sqlite3_errmsg(db_));
}

std::optional<std::string> FillLookup::Find(const std::string& storedName, const std::string& type,
                                            int32_t formId) {
    sqlite3_reset(stmt_);
    int rc = sqlite3_bind_text(stmt_, 1, storedName.data(), static_cast<int>(storedName.size()),
                               SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(stmt_, 2, type.data(), static_cast<int>(type.size()),
                               SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt_, 3, formId);
    if (rc != SQLITE_OK) Fail(rc);
    rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) Fail(rc);
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 1));
    // A NULL value becomes an empty string, distinct from nullopt for no row. The copy must
    // precede the reset, which invalidates the column pointer.
    std::string result = value ? std::string(value, sqlite3_column_bytes(stmt_, 1)) : "";
    sqlite3_reset(stmt_);
    return result;
}

}  // namespace vc
