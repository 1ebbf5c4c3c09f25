#include "core/library/web_form_exports.h"

#include "core/storage/session.h"
#include "core/webforms/form_matching.h"
#include "core/webforms/page_forms.h"
#include "exports/vault_core.h"
#include "platform/win/message_box.h"

extern "C" void GetCurrentWebForms(std::string* names, std::string* ids, std::string pageUrl,
                                   std::string dbPath) {
    if (!names || !ids) return;
    vc::exports::GuardExport([&] { vc::ListPageWebForms(pageUrl, dbPath, names, ids); });
}

extern "C" void GetCurrentWebFormsWithKey(std::string* names, std::string* ids, std::string pageUrl,
                                          std::string dbPath, std::string masterKey) {
    if (!names || !ids) return;
    vc::exports::GuardExport(
        [&] { vc::ListPageWebForms(pageUrl, dbPath, names, ids, &masterKey); });
}

extern "C" void GetWebFormURL(int32_t formId, std::string* url, std::string dbPath) {
    if (!url) return;
    vc::exports::GuardExport([&] { vc::GetWebFormAddress(formId, dbPath, url); });
}

extern "C" void GetWebFormData(platform::IWebBrowser2* browser, int32_t formId, int32_t fill,
                               std::string dbPath, std::string masterKey, int32_t submit) {
    vc::exports::GuardExport([&] {
        platform::ComPtr<platform::IUnknown> document;
        if (!browser ||
            platform::FAILED(browser->get_Document(document.ReleaseAndGetAddressOf())) ||
            !document) {
            platform::ShowMessageBox("Can not get IDispatch", "Error");
            return;
        }
        platform::ComPtr<platform::IHTMLDocument2> html;
        if (platform::FAILED(document.As(&html)) || !html) {
            platform::ShowMessageBox("Can not get HTML Document!", "Error");
            return;
        }
        if (fill != 0)
            vc::FillPage(*html.Get(), formId, dbPath, masterKey, submit != 0);
        else
            vc::CapturePage(*html.Get(), formId, dbPath, masterKey);
    });
}

extern "C" void GetWebFormFieldCount(int32_t* count, int32_t formId, std::string dbPath) {
    if (!count) return;
    vc::exports::GuardExport([&] { vc::CountWebFormFields(formId, dbPath, count); });
}

extern "C" void GetWebFormDataFirefox(std::vector<vc::WebFormField>* fields, int32_t formId,
                                      std::string dbPath, std::string masterKey) {
    if (!fields) return;
    vc::exports::GuardExport([&] { vc::ReadWebFormFields(formId, dbPath, masterKey, fields); });
}

extern "C" void GetFillOrigin(int32_t* result, std::string storedUrl, std::string pageUrl,
                              std::string actionUrl) {
    if (!result) return;
    *result = vc::exports::kFillNothing;
    vc::exports::GuardExport([&] {
        switch (vc::FillOriginOf(storedUrl, pageUrl, actionUrl)) {
            case vc::FillOrigin::Fills:
                *result = vc::exports::kFillFills;
                break;
            case vc::FillOrigin::Asks:
                *result = vc::exports::kFillAsks;
                break;
            case vc::FillOrigin::None:
                break;
        }
    });
}

extern "C" void GetWebFormAction(int32_t* action, int32_t formId, int32_t userId,
                                 std::string dbPath) {
    if (!action) return;
    vc::exports::GuardExport([&] { vc::GetWebFormDefaultAction(formId, userId, dbPath, action); });
}

extern "C" void SetWebFormAction(int32_t action, int32_t formId, int32_t userId,
                                 std::string dbPath) {
    vc::exports::GuardExport([&] { vc::SetWebFormDefaultAction(action, formId, userId, dbPath); });
}

// The exports above have the types the contract gives them.
VC_EXPORT_MATCHES(GetCurrentWebForms);
VC_EXPORT_MATCHES(GetCurrentWebFormsWithKey);
VC_EXPORT_MATCHES(GetWebFormURL);
VC_EXPORT_MATCHES(GetWebFormData);
VC_EXPORT_MATCHES(GetWebFormFieldCount);
VC_EXPORT_MATCHES(GetWebFormDataFirefox);
VC_EXPORT_MATCHES(GetFillOrigin);
VC_EXPORT_MATCHES(GetWebFormAction);
VC_EXPORT_MATCHES(SetWebFormAction);
