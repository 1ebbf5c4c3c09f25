#pragma once
// The lookup behind filling: the stored value of a web form's field with a given name and type.
// One statement is prepared per fill and run for every element of the page with its values
// bound to the "?" (preparing it anew for each element costs more than the lookup itself). The
// plan starts from the field name index, then reads the form's row by the primary key.
#include "core/storage/cppsqlite3.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vc {

class FillLookup {
public:
    // Prepares the statement on `db`, which must outlive the lookup. Throws CppSQLite3Exception.
    explicit FillLookup(CppSQLite3DB& db);
    ~FillLookup();
    FillLookup(const FillLookup&) = delete;
    FillLookup& operator=(const FillLookup&) = delete;

    // The stored (enciphered) value of form `formId`'s custom field named `storedName` (the
    // name enciphered with the built-in key) of type `type`; none when the form has no such
    // field. Throws CppSQLite3Exception.
    std::optional<std::string> Find(const std::string& storedName, const std::string& type,
                                    int32_t formId);

private:
    [[noreturn]] void Fail(int code);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace vc
