#pragma once
// core/storage/ is domain code (no window toolkit): the database, its cipher and its tables. It
// uses platform/os, platform/win and core/res.
//
// The record store: small operations on records (table object), their field values
// (object_data), the field and template catalogue, folders and bookmarks. A field's values are
// enciphered with the master key when field.is_encrypted is 1, else with the built-in key;
// field and template names always use the built-in key.
//
// Operations without a path work on the current database path, master key and user id of the
// session values. Each catches its own database errors, shows the database error box and
// returns its fallback value (GetFolderLevel excepted, see there).
#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"

#include <string>

namespace vc {

// The deciphered value of one field of a record; "" for object id -1 (nothing is opened), a
// missing row or an error. Uses the path and master key as given.
std::string GetObjectFieldValue(int objectId, int fieldId, const std::string& dbPath,
                                const std::string& masterKey);
// Stores the value (enciphered with the field's key; an empty value as an empty text) in the
// record's existing row for the field; a record without that row is left unchanged.
void SetObjectFieldValue(const std::string& value, int objectId, int fieldId);

// field.is_encrypted of the field; 0 for an unknown field; 1 on error.
int IsFieldEncrypted(int fieldId);
int IsFieldEncrypted(int fieldId, CppSQLite3DB& db);

// One integer column of the record's row: folder_id, icon, color, is_default, favourite,
// custom_1 .. custom_5, is_visible or is_expdmsg. 0 for a missing row; -1 for object id -1, an
// unknown column name or an error.
int GetObjectParamInt(int objectId, const std::string& column, CppSQLite3DB& db);

// Number of visible folders / of records; -1 on error.
int WhatFolders(const std::string& dbPath);
int WhatObjects(const std::string& dbPath);

// Deciphered field and template names; "" on error. An empty path means the current one.
std::string GetFieldName(int fieldId, const std::string& dbPath);
std::string GetFieldName(int fieldId, CppSQLite3DB& db);
std::string GetTemplateName(int templateId, const std::string& dbPath);

// bookmarks.action of the current user for the record; -1 when there is none or on error.
int IsBookmark(int objectId, CppSQLite3DB& db);

// Creates a record of the template in the folder: one empty value row per template field, then
// the creator (field 4), the creation time (field 3) and the template id (field 2). The whole
// record is built in one transaction, so an error leaves nothing behind. Returns the new id, or
// -1 on error.
int CreateNewObject(int templateId, int folderId);
// CreateNewObject inside the caller's transaction on `db` (session user and master key).
// Database errors reach the caller as CppSQLite3Exception.
int BuildNewObject(CppSQLite3DB& db, int templateId, int folderId);
// SetObjectFieldValue on the caller's connection, within its transaction. Throws
// CppSQLite3Exception.
void SetObjectFieldValue(CppSQLite3DB& db, RowCiphers& ciphers, const std::string& value,
                         int objectId, int fieldId);
// Deletes the record; the database's trigger removes its values, history, bookmarks, web-form
// settings and files. 1, or 0 on error.
int DeleteObject(int objectId);

// Stores `value` in the record's custom field (name, type, is_web). The catalogue holds one
// custom field per distinct (name, type, is_web); it is created on first use, in the same
// transaction as the value. Returns the field id, or -1 on error (a constraint violation shows
// no box).
int InsertCustomField(int objectId, const std::string& value, const std::string& fieldName,
                      const std::string& fieldType, int isWeb, int isPopupMenu);

// InsertCustomField on the caller's connection, within its transaction. Throws
// CppSQLite3Exception.
int InsertCustomField(CppSQLite3DB& db, RowCiphers& ciphers, int objectId, const std::string& value,
                      const std::string& fieldName, const std::string& fieldType, int isWeb,
                      int isPopupMenu);

// The folder's depth: the root (a folder without a parent) is 1, a child of the root 2, and so
// on. -1 for an empty path, for a folder whose chain of parents breaks off (a missing folder)
// and for a chain that runs in a circle. Database errors reach the caller as
// CppSQLite3Exception.
int GetFolderLevel(int folderId, const std::string& dbPath);

// A stored time ("%m/%d/%Y %H:%M:%S", UTC) as local date, or date and time, in the user's
// locale; "" for an empty or unreadable text.
std::string FormatStoredTime(const std::string& stored, bool withTime);

// The current UTC time as stored: "%m/%d/%Y %H:%M:%S".
std::string CurrentStoredTime();

}  // namespace vc
