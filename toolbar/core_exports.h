#pragma once
// The exports of the core library the toolbar calls, as function types, with the names they
// are looked up by. The toolbar never links the core library: it loads it for each operation
// (CoreBinding::CallCore).
#include <cstdint>
#include <string>
#include <vector>

namespace formband::core {

// Logs a user on to the database, silently or through the logon dialog.
using OpenDBFn = void (*)(std::string dbPath, std::string* masterKey, int32_t* userId,
                          int32_t* loggedOn, int32_t userKnown, int32_t* rights);
using GetUserParamInfoFn = void (*)(int32_t userId, std::string dbPath, int32_t* rights);
using GetFolderPathExFn = void (*)(int32_t folderId, std::string* path);
using GetAppVersionFn = int32_t (*)(int32_t* major, int32_t* minor, int32_t* build, int32_t* fourth,
                                    std::string fileName);
using SendEmailFn = void (*)(void* owner, std::string recipient, std::string subject,
                             std::string body, const std::vector<std::string>* attachments);
using UpdateFieldsNameFn = void (*)(int32_t languageId, std::string dbPath);
using RunPasswordGeneratorFn = void (*)(std::string settingsPath, std::string* password,
                                        int32_t* result, int32_t hideOk);
using OpenHelpFileFn = int32_t (*)(int32_t contextId);
using RunAboutDlgFn = void (*)(std::string text);
// Shows the database's properties; readOnly 1 when no user is logged on.
using RunDBPropertiesDlgFn = void (*)(int32_t* result, int32_t readOnly, std::string dbPath,
                                      std::string masterKey);

inline constexpr char kOpenDB[] = "OpenDB";
inline constexpr char kGetUserParamInfo[] = "GetUserParamInfo";
inline constexpr char kGetFolderPathEx[] = "GetFolderPathEx";
inline constexpr char kGetAppVersion[] = "GetAppVersion";
inline constexpr char kSendEmail[] = "SendEmail";
inline constexpr char kUpdateFieldsName[] = "UpdateFieldsName";
inline constexpr char kRunPasswordGenerator[] = "RunPasswordGenerator";
inline constexpr char kOpenHelpFile[] = "OpenHelpFile";
inline constexpr char kRunAboutDlg[] = "RunAboutDlg";
inline constexpr char kRunDBPropertiesDlg[] = "RunDBPropertiesDlg";

}  // namespace formband::core
