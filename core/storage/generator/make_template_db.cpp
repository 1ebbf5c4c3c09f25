// make_template_db: writes the template database from the fixed contents of
// core/storage/schema.h, and optionally a C++ source that embeds its bytes.
//
//   make_template_db OUT.spm [OUT.cpp]
//
// The output is the same byte for byte on every run: fixed times, no random, page size 1024,
// UTF-8, rollback journal, and a VACUUM at the end so the page layout does not depend on the
// order of the inserts. Names and other "plain" values are enciphered with the compiled built-in
// key (never a setting's override), values with the administrator's initial password.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/storage/cipher_constants.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/schema.h"
#include "core/storage/upgrade.h"

namespace {

using vc::CppSQLite3DB;
using vc::SqlParams;
using vc::SqlValue;
namespace schema = vc::schema;

SqlValue Opt(const std::optional<int>& v) {
    return v ? SqlValue(*v) : SqlValue(nullptr);
}

// The ciphers of the template: the built-in key and the initial master key.
struct Keys {
    vc::CEncryption plain;
    vc::CEncryption master;
    Keys() {
        plain.SetKey(vc::kBuiltInKeyDefault);
        master.SetKey(schema::kInitialAdminPassword);
    }
    SqlValue Encrypt(const std::optional<std::string>& value, bool withMaster) const {
        if (!value) return nullptr;
        return (withMaster ? master : plain).EncryptString(*value);
    }
};

void WriteCatalogue(CppSQLite3DB& db, const Keys& keys) {
    for (const auto& t : schema::Templates()) {
        const SqlValue flag = t.numbered ? SqlValue("1") : SqlValue(nullptr);
        db.Execute(
            "INSERT INTO template (template_id, name, icon, is_enable, custom_1, custom_2, "
            "custom_3) VALUES (?, ?, ?, 1, ?, ?, ?)",
            {t.id, keys.plain.EncryptString(t.name), t.icon, flag, flag, flag});
        int position = 0;
        for (int field : t.fields) {
            ++position;
            const SqlValue sort = t.numbered ? SqlValue(position) : SqlValue(nullptr);
            db.Execute(
                "INSERT INTO template_fields (template_id, field_id, exphtmlvisible, "
                "exptxtvisible, expxmlvisible, exphtmlsorte, exptxtsorte, expxmlsorte) VALUES (?, "
                "?, 1, 1, 1, ?, ?, ?)",
                {t.id, field, sort, sort, sort});
        }
    }
    for (const auto& f : schema::Fields()) {
        db.Execute(
            "INSERT INTO field (field_id, name, type, is_custom, is_web, icon, is_list, "
            "listorder, is_encrypted, is_popupmenu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {f.id, keys.plain.EncryptString(f.name), f.type, f.isCustom, f.isWeb, Opt(f.icon),
             f.isList, Opt(f.listOrder), f.isEncrypted, f.isPopupMenu});
    }
}

void WriteFolders(CppSQLite3DB& db, const Keys& keys) {
    for (const auto& f : schema::Folders()) {
        db.Execute(
            "INSERT INTO folder (folder_id, name, parent_id, type, no_move, sorte, visible) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {f.id, keys.plain.EncryptString(f.name), Opt(f.parentId), Opt(f.type), f.noMove,
             f.sorte, f.visible});
    }
    const int user = schema::AdminUser().id;
    for (const auto& p : schema::AdminFolderParams()) {
        db.Execute(
            "INSERT INTO folder_param (folder_id, user_id, icon_open, icon_close, expand, "
            "sort_column, sort_asc, font_name, font_size, font_color, font_bold, custom_1, "
            "is_selected, show_number) VALUES (?, ?, ?, ?, 1, 1, 1, 'Arial', 8, ?, ?, '1', ?, 0)",
            {p.folderId, user, p.icon, p.icon, p.fontColor, p.fontBold, p.isSelected});
    }
    for (const auto& c : schema::AdminListFields()) {
        db.Execute(
            "INSERT INTO list_field (folder_id, user_id, field_id, forder, sorte, asc, width, "
            "visible, align, disablesizing, is_bitmap) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1)",
            {c.folderId, user, c.fieldId, c.forder, c.sorte, c.asc, c.width, c.visible, c.align});
    }
}

void WriteUserAndParams(CppSQLite3DB& db, const Keys& keys) {
    for (const auto& p : schema::DatabaseParams()) {
        db.Execute("INSERT INTO param (param_id, value, is_encrypted) VALUES (?, ?, 0)",
                   {p.id, keys.Encrypt(p.value, false)});
    }
    const auto& admin = schema::AdminUser();
    db.Execute(
        "INSERT INTO user (user_id, name, check_string, computer, is_registered, custom_1, "
        "custom_2, custom_3, custom_4, custom_5, icon, description) VALUES (?, ?, ?, '', 0, '0', "
        "?, '', '', '', 0, ?)",
        {admin.id, keys.plain.EncryptString(admin.name),
         keys.master.EncryptString(vc::kCheckPhraseDefault), keys.plain.EncryptString(admin.rights),
         keys.master.EncryptString(admin.description)});
    for (const auto& p : schema::AdminUserParams()) {
        db.Execute(
            "INSERT INTO user_param (user_id, param_id, value, is_encrypted) VALUES (?, ?, ?, 1)",
            {admin.id, p.id, keys.Encrypt(p.value, true)});
    }
}

void WriteSampleRecords(CppSQLite3DB& db, const Keys& keys) {
    for (const auto& r : schema::SampleRecords()) {
        db.Execute(
            "INSERT INTO object (object_id, folder_id, icon, color, custom_1) VALUES (?, 1, ?, "
            "16777215, 0)",
            {r.objectId, r.icon});
        for (const auto& v : r.values) {
            const bool withMaster = schema::Fields().at(v.fieldId - 1).isEncrypted != 0;
            db.Execute(
                "INSERT INTO object_data (field_id, object_id, value, web_id, web_type) VALUES "
                "(?, ?, ?, ?, ?)",
                {v.fieldId, r.objectId, keys.Encrypt(v.value, withMaster),
                 v.webId ? SqlValue(v.webId) : SqlValue(nullptr),
                 v.webType ? SqlValue(v.webType) : SqlValue(nullptr)});
        }
    }
    int historyId = 0;
    for (const auto& h : schema::SampleHistory()) {
        db.Execute(
            "INSERT INTO object_data_history (history_id, object_id, field_id, data, value) "
            "VALUES (?, ?, ?, ?, ?)",
            {++historyId, h.objectId, h.fieldId, keys.master.EncryptString(h.data),
             keys.master.EncryptString(h.value)});
    }
    for (const auto& b : schema::SampleBookmarks()) {
        db.Execute("INSERT INTO bookmarks (user_id, object_id, action) VALUES (?, ?, ?)",
                   {b.userId, b.objectId, b.action});
    }
    for (const auto& w : schema::SampleWebFormParams()) {
        db.Execute("INSERT INTO webform_param (user_id, object_id, action) VALUES (?, ?, ?)",
                   {w.userId, w.objectId, w.action});
    }
}

void WriteDatabase(const std::string& path) {
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    // The connection opens existing files only; an empty file is a new, empty database.
    if (!std::ofstream(path, std::ios::binary)) throw std::runtime_error("cannot create " + path);

    CppSQLite3DB db;
    db.Open(path);
    db.Execute("PRAGMA page_size = 1024");
    db.Execute("PRAGMA encoding = 'UTF-8'");
    db.Execute("PRAGMA journal_mode = DELETE");
    db.Execute("BEGIN");
    for (const char* statement : schema::kCreateStatements) db.Execute(statement);
    // The lookup index that the upgrade after every logon makes sure of: a new file has it.
    db.Execute(vc::kCreateFieldNameIndex);
    const Keys keys;
    WriteCatalogue(db, keys);
    WriteFolders(db, keys);
    WriteUserAndParams(db, keys);
    WriteSampleRecords(db, keys);
    db.Execute("COMMIT");
    db.Execute("VACUUM");
    db.Close();
}

// A source file defining the embedded copy declared in core/storage/template_database.cpp.
void WriteEmbeddingSource(const std::string& dbPath, const std::string& cppPath) {
    std::ifstream in(dbPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + dbPath);

    std::string text =
        "// Generated by make_template_db from core/storage/schema.cpp. Do not edit.\n"
        "#include <cstddef>\n\n"
        "namespace vc {\n"
        "extern const unsigned char kTemplateDatabaseBytes[];\n"
        "extern const std::size_t kTemplateDatabaseSize;\n"
        "const std::size_t kTemplateDatabaseSize = " +
        std::to_string(bytes.size()) +
        ";\n"
        "alignas(16) const unsigned char kTemplateDatabaseBytes[] = {";
    char hex[16];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%s0x%02x,", i % 16 ? " " : "\n    ",
                      static_cast<unsigned char>(bytes[i]));
        text += hex;
    }
    text += "\n};\n}  // namespace vc\n";

    // Write beside and rename, so an interrupted run never leaves half a source behind.
    const std::string temp = cppPath + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), cppPath.c_str()) != 0)
        throw std::runtime_error("cannot write " + cppPath);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("Usage: make_template_db OUT.spm [OUT.cpp]\n", stderr);
        return 2;
    }
    try {
        WriteDatabase(argv[1]);
        if (argc == 3) WriteEmbeddingSource(argv[1], argv[2]);
    } catch (const vc::CppSQLite3Exception& e) {
        std::fprintf(stderr, "make_template_db: %s\n", e.Message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_template_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
