#pragma once
// A login imported from a browser's password export (Chromium's CSV), as File > Import brings
// one in, into the database of the current session. Header only: for the suites that link the
// import (vc_transfer).
#include "core/transfer/csv_formats.h"
#include "core/transfer/database_import.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Imports one login named `name` for `url` into the database of `session`; the record's id, -1
// when none was made.
inline int ImportBrowserLogin(const vc::SessionValues& session, const std::string& name,
                              const std::string& url, const std::string& user,
                              const std::string& password) {
    using namespace vc::transfer;
    const ParsedFile file = ParseKnownCsv(
        "name,url,username,password\n" + name + "," + url + "," + user + "," + password + "\n",
        CsvKind::Chromium);
    ImportEntries(session, file, {}, [](vc::CppSQLite3DB&, int parent, const std::string&) {
        ADD_FAILURE() << "a browser login makes no folder";
        return parent;
    });
    vc::CppSQLite3DB db;
    db.Open(session.databasePath);
    return db.QueryInt("SELECT max(object_id) FROM object");
}

}  // namespace testsupport
