#pragma once
// The core library's web-form exports the toolbar calls, as function types, with the names
// they are looked up by (loaded for each call through CoreBinding::CallCore).
#include "platform/browser/browser_interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vc {
struct WebFormField;
}

namespace formband::core {

// The forms stored for `pageUrl` ("" for every form): names each preceded by tab, line feed and
// carriage return; ids in decimal each preceded by ","; both in the same order.
using GetCurrentWebFormsFn = void (*)(std::string* names, std::string* ids, std::string pageUrl,
                                      std::string dbPath);
// The stored address of a form ("" when none).
using GetWebFormURLFn = void (*)(int32_t formId, std::string* url, std::string dbPath);
// Fills (fill = 1) the page shown by `browser` from a stored form, submitting when asked.
using GetWebFormDataFn = void (*)(platform::IWebBrowser2* browser, int32_t formId, int32_t fill,
                                  std::string dbPath, std::string masterKey, int32_t submit);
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

inline constexpr char kGetCurrentWebForms[] = "GetCurrentWebForms";
inline constexpr char kGetWebFormURL[] = "GetWebFormURL";
inline constexpr char kGetWebFormData[] = "GetWebFormData";
inline constexpr char kGetWebFormAction[] = "GetWebFormAction";
inline constexpr char kSetWebFormAction[] = "SetWebFormAction";
inline constexpr char kRunSaveWebForm[] = "RunSaveWebForm";
inline constexpr char kRunWebFormsDlg[] = "RunWebFormsDlg";

}  // namespace formband::core
