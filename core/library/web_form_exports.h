#pragma once
// core/library/ holds the exports that run a dialog; it uses core/dialogs/ and the domain.
//
// The exports through which the toolbar, the host program and other callers use stored web
// forms. C linkage; texts in as std::string by value, results through pointers; nothing thrown.
// A null output pointer or browser makes the call do nothing.
#include "core/webforms/web_form_store.h"
#include "page_browser/browser_interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {

// The web forms that belong to the page at `pageUrl` ("" lists them all): appends to `names`
// tab, line feed, carriage return and each form's name, to `ids` "," and each form's id.
void GetCurrentWebForms(std::string* names, std::string* ids, std::string pageUrl,
                        std::string dbPath);
// The same list through the index of the forms' sites (site_index.h), under `masterKey`.
void GetCurrentWebFormsWithKey(std::string* names, std::string* ids, std::string pageUrl,
                               std::string dbPath, std::string masterKey);

// The stored address of form `formId` ("" when it has none).
void GetWebFormURL(int32_t formId, std::string* url, std::string dbPath);

// fill != 0: fills the page shown by `browser` from form `formId` and, with submit != 0, submits
// each form of the page after filling it. fill == 0: captures the page's inputs into the form.
// Records the database path and master key as the session's.
void GetWebFormData(platform::IWebBrowser2* browser, int32_t formId, int32_t fill,
                    std::string dbPath, std::string masterKey, int32_t submit);

// The number of web fields of form `formId`. Records the database path as the session's.
void GetWebFormFieldCount(int32_t* count, int32_t formId, std::string dbPath);

// The web fields of form `formId`, written into the caller's list from entry 0 on (the list
// grows when it is too short). Records the database path and master key as the session's.
void GetWebFormDataFirefox(std::vector<vc::WebFormField>* fields, int32_t formId,
                           std::string dbPath, std::string masterKey);

// What the page (or frame) at `pageUrl` may receive from the form stored for `storedUrl`, the
// form being sent to `actionUrl` when that is not empty: kFillFills, kFillAsks or kFillNothing
// (exports/vault_core.h).
void GetFillOrigin(int32_t* result, std::string storedUrl, std::string pageUrl,
                   std::string actionUrl);

// The user's default action for form `formId` (1 to 7; 3 when none is stored).
void GetWebFormAction(int32_t* action, int32_t formId, int32_t userId, std::string dbPath);

// Stores the user's default action for form `formId` (only where the user has a row for it).
void SetWebFormAction(int32_t action, int32_t formId, int32_t userId, std::string dbPath);
}
