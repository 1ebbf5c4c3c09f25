#pragma once
// exports/ is the core library's contract with the programs that load it; it uses nothing of ours.
//
// The contract of libVaultCore.so with the programs that load it: each export's function type
// and the name it is looked up by (core/VaultCore.map exports exactly these), the file names of
// our libraries and programs, and the one way a user or record id is read from text.
//
// The core states each export's definition with VC_EXPORT_MATCHES next to it, the toolbar and
// the native host call through the pointer types, and the test stand-in for the core states its
// own definitions the same way: a signature that drifts fails the build instead of calling
// through dlsym with the wrong arguments.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class wxImageList;
namespace platform {
struct IWebBrowser2;
}
namespace vc {
struct WebFormField;
}

namespace vc::exports {

// File names, all in one folder (build/bin, or <libdir>/vaultcore when installed).
inline constexpr char kCoreLibraryFileName[] = "libVaultCore.so";
inline constexpr char kHostFileName[] = "VaultCore";
inline constexpr char kWindowPartFileName[] = "libVaultCoreWindows.so";
inline constexpr char kToolbarFileName[] = "libFormBand.so";
inline constexpr char kMapiLibraryFileName[] = "libmapi32.so";
inline constexpr char kPageBrowserFileName[] = "PageBrowser";

// Reads a user id (or a record id, or a descriptor number) as the core and the host program
// write it: decimal digits and nothing else (no sign, no blanks), at most INT32_MAX.
inline bool ParseId(std::string_view text, int32_t* id) {
    if (text.empty()) return false;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) return false;
    }
    *id = static_cast<int32_t>(value);
    return true;
}

// Sessions and users.
// Logs a user on to the database, silently or through the logon dialog.
using OpenDBFn = void (*)(std::string dbPath, std::string* masterKey, int32_t* userId,
                          int32_t* loggedOn, int32_t userKnown, int32_t* rights);
using GetUserInfoFn = void (*)(std::string dbPath, std::string* masterKey, int32_t* userId,
                               int32_t* loggedOn);
using GetUserParamInfoFn = void (*)(int32_t userId, std::string dbPath, int32_t* rights);
// Utilities.
using GetFolderPathExFn = void (*)(int32_t folderId, std::string* path);
using GetAppVersionFn = int32_t (*)(int32_t* major, int32_t* minor, int32_t* build, int32_t* fourth,
                                    std::string fileName);
using SendEmailFn = void (*)(void* owner, std::string recipient, std::string subject,
                             std::string body, const std::vector<std::string>* attachments);
using UpdateFieldsNameFn = void (*)(int32_t languageId, std::string dbPath);
using OpenHelpFileFn = int32_t (*)(int32_t contextId);
using RunAboutDlgFn = void (*)(std::string text);
// Tools.
using RunPasswordGeneratorFn = void (*)(std::string settingsPath, std::string* password,
                                        int32_t* result, int32_t hideOk);
using WipeFileFn = void (*)();
using GetSecureKeyboardFn = void (*)(std::string* text);
using RunDaduzUdaraDlgFn = void (*)(int32_t* result, std::string* text, int32_t objectId,
                                    std::string dbPath);
// Web forms.
// The forms stored for `pageUrl` ("" for every form): names each preceded by tab, line feed and
// carriage return; ids in decimal each preceded by ","; both in the same order.
using GetCurrentWebFormsFn = void (*)(std::string* names, std::string* ids, std::string pageUrl,
                                      std::string dbPath);
// The same list, found through the index of the forms' sites, which `masterKey` (the logged-on
// user's) opens: a page's forms without deciphering every stored address.
using GetCurrentWebFormsWithKeyFn = void (*)(std::string* names, std::string* ids,
                                             std::string pageUrl, std::string dbPath,
                                             std::string masterKey);
// The stored address of a form ("" when none).
using GetWebFormURLFn = void (*)(int32_t formId, std::string* url, std::string dbPath);
// Fills (fill = 1) the page shown by `browser` from a stored form, submitting when asked.
using GetWebFormDataFn = void (*)(platform::IWebBrowser2* browser, int32_t formId, int32_t fill,
                                  std::string dbPath, std::string masterKey, int32_t submit);
using GetWebFormFieldCountFn = void (*)(int32_t* count, int32_t formId, std::string dbPath);
using GetWebFormDataFirefoxFn = void (*)(std::vector<vc::WebFormField>* fields, int32_t formId,
                                         std::string dbPath, std::string masterKey);
// What a page may receive from the form stored for `storedUrl`: kFillNothing, kFillAsks (only
// after the user agreed: the same site, another origin) or kFillFills (the stored origin, or
// its host and port moved from http to https). `pageUrl` is the page or frame that holds the
// form; a non-empty `actionUrl` is where that form will be sent, and another origin there
// makes a fill ask.
using GetFillOriginFn = void (*)(int32_t* result, std::string storedUrl, std::string pageUrl,
                                 std::string actionUrl);
inline constexpr int32_t kFillNothing = 0;
inline constexpr int32_t kFillAsks = 1;
inline constexpr int32_t kFillFills = 2;
// A user's default action for a form (3 when none is stored) and storing it.
using GetWebFormActionFn = void (*)(int32_t* action, int32_t formId, int32_t userId,
                                    std::string dbPath);
using SetWebFormActionFn = void (*)(int32_t action, int32_t formId, int32_t userId,
                                    std::string dbPath);
// Shows "Save Web Form" for the page; result 1 when a new web form was saved.
using RunSaveWebFormFn = void (*)(int32_t* result, std::string pageTitle, std::string pageUrl,
                                  std::string dbPath, std::string masterKey, int32_t userId,
                                  platform::IWebBrowser2* browser, const int32_t* rights,
                                  const std::vector<vc::WebFormField>* fields);
// Shows the web forms manager; out: the picked action (-1 for none), its form and address.
using RunWebFormsDlgFn = void (*)(int32_t* result, int32_t* formId, std::string dbPath,
                                  std::string settingsPath, std::string masterKey, int32_t userId,
                                  const int32_t* rights, std::string* address);
// Records.
using RunObjectWebFormFn = void (*)(int32_t* result, std::string dbPath, std::string settingsPath,
                                    std::string masterKey, int32_t userId, int32_t folderId,
                                    int32_t* objectId, const int32_t* rights, int32_t newObject,
                                    int32_t templateId, int32_t* dataChanged,
                                    const int32_t* logSettings);
using RunChooseIconDlgFn = void (*)(int32_t* iconIndex, wxImageList* images, int32_t disableNoIcon,
                                    int32_t* ok);
using RunEditCommentsDlgFn = void (*)(int32_t* result, std::string* comment);
// Options.
// Shows the database's properties; readOnly 1 when no user is logged on.
using RunDBPropertiesDlgFn = void (*)(int32_t* result, int32_t readOnly, std::string dbPath,
                                      std::string masterKey);
using RunOptionsFn = void (*)(std::string dbPath, std::string masterKey, int32_t userId);
using RunOptionsBackUpFn = void (*)();

inline constexpr char kOpenDB[] = "OpenDB";
inline constexpr char kGetUserInfo[] = "GetUserInfo";
inline constexpr char kGetUserParamInfo[] = "GetUserParamInfo";
inline constexpr char kGetFolderPathEx[] = "GetFolderPathEx";
inline constexpr char kGetAppVersion[] = "GetAppVersion";
inline constexpr char kSendEmail[] = "SendEmail";
inline constexpr char kUpdateFieldsName[] = "UpdateFieldsName";
inline constexpr char kOpenHelpFile[] = "OpenHelpFile";
inline constexpr char kRunAboutDlg[] = "RunAboutDlg";
inline constexpr char kRunPasswordGenerator[] = "RunPasswordGenerator";
inline constexpr char kWipeFile[] = "WipeFile";
inline constexpr char kGetSecureKeyboard[] = "GetSecureKeyboard";
inline constexpr char kRunDaduzUdaraDlg[] = "RunDaduzUdaraDlg";
inline constexpr char kGetCurrentWebForms[] = "GetCurrentWebForms";
inline constexpr char kGetCurrentWebFormsWithKey[] = "GetCurrentWebFormsWithKey";
inline constexpr char kGetWebFormURL[] = "GetWebFormURL";
inline constexpr char kGetWebFormData[] = "GetWebFormData";
inline constexpr char kGetWebFormFieldCount[] = "GetWebFormFieldCount";
inline constexpr char kGetWebFormDataFirefox[] = "GetWebFormDataFirefox";
inline constexpr char kGetFillOrigin[] = "GetFillOrigin";
inline constexpr char kGetWebFormAction[] = "GetWebFormAction";
inline constexpr char kSetWebFormAction[] = "SetWebFormAction";
inline constexpr char kRunSaveWebForm[] = "RunSaveWebForm";
inline constexpr char kRunWebFormsDlg[] = "RunWebFormsDlg";
inline constexpr char kRunObjectWebForm[] = "RunObjectWebForm";
inline constexpr char kRunChooseIconDlg[] = "RunChooseIconDlg";
inline constexpr char kRunEditCommentsDlg[] = "RunEditCommentsDlg";
inline constexpr char kRunDBPropertiesDlg[] = "RunDBPropertiesDlg";
inline constexpr char kRunOptions[] = "RunOptions";
inline constexpr char kRunOptionsBackUp[] = "RunOptionsBackUp";

}  // namespace vc::exports

namespace vc::exports {

// Runs the body of an export: nothing it throws crosses the library's C boundary, where no
// caller could catch it; the export's outputs stay as the body left them.
template <class Body>
void GuardExport(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        // dropped: the export reports through its outputs alone
    }
}

}  // namespace vc::exports

// States, where export `name` is defined, that its definition has the contract's type.
#define VC_EXPORT_MATCHES(name)                                               \
    static_assert(std::is_same_v<decltype(&::name), ::vc::exports::name##Fn>, \
                  #name " is defined with another type than exports/vault_core.h gives it")
