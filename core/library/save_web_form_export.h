#pragma once
// The export that saves the page the user is looking at as a web form (the toolbar's Save
// button). C linkage; texts in as std::string by value, results through pointers; nothing
// thrown.
#include "core/webforms/web_form_store.h"
#include "page_browser/browser_interfaces.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {

// Shows "Save Web Form" for the page titled `pageTitle` at `pageUrl`. `rights` (eleven
// integers, none meaning no rights) become the session's rights; the database's event-log
// settings are loaded. The page's inputs come from `browser`, or from `fields` (name, value,
// type) when there is no browser; a page without inputs is reported and nothing is stored.
// `result`: 1 when a new web form was saved, 2 when the dialog was cancelled, a stored form
// was overwritten or the page had nothing to save. A null `result`, or no display to show the
// dialog on, makes the call do nothing.
void RunSaveWebForm(int32_t* result, std::string pageTitle, std::string pageUrl, std::string dbPath,
                    std::string masterKey, int32_t userId, platform::IWebBrowser2* browser,
                    const int32_t* rights, const std::vector<vc::WebFormField>* fields);
}
