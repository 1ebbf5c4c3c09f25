#pragma once
// A fresh copy of the template database logged on as the administrator, with helpers to store
// web forms the way the capture dialog does, and a page browser to show pages in.
#include "core/storage/cppsqlite3.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/library/web_form_exports.h"
#include "page_browser/page_browser.h"
#include "tests/support/environment.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace webformtest {

inline const std::string kMasterKey = vc::schema::kInitialAdminPassword;

class WebFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir("webforms");
        path_ = dir_ + "/test.spm";
        ASSERT_NO_FATAL_FAILURE(testsupport::UseFreshDatabase(path_, 1, kMasterKey));
        testsupport::RemoveSampleWebForm(path_);
        browser_ = platform::PageBrowser::Create();
    }
    void TearDown() override { browser_->Quit(); }

    // A new web form record named `name` for `url`, with a default-action row for user 1,
    // holding `fields` (name, value, type) as its web fields.
    int AddWebForm(const std::string& name, const std::string& url,
                   const std::vector<vc::WebFormField>& fields = {}) {
        const int id = vc::CreateNewObject(7, 1);
        EXPECT_GT(id, 0);
        vc::SetObjectFieldValue(name, id, 1);
        vc::SetObjectFieldValue(url, id, 100);
        for (const auto& f : fields)
            EXPECT_GT(vc::InsertCustomField(id, f.value, f.name, f.type, 1, 0), 0);
        Exec("INSERT INTO webform_param (object_id, user_id) VALUES (?, 1)", {id});
        return id;
    }

    // The form's web fields as GetWebFormDataFirefox gives them.
    std::vector<vc::WebFormField> Fields(int formId) {
        std::vector<vc::WebFormField> fields;
        GetWebFormDataFirefox(&fields, formId, path_, kMasterKey);
        return fields;
    }

    void Exec(const std::string& sql, const vc::SqlParams& params = {}) {
        vc::CppSQLite3DB db;
        db.Open(path_);
        db.Execute(sql, params);
    }

    // Shows `markup` as a page of its own (a file:// address); false when it did not load.
    bool ShowMarkup(const std::string& markup, const std::string& file = "page.html") {
        const std::string pagePath = dir_ + "/" + file;
        if (!testsupport::WriteFile(pagePath, markup)) return false;
        return Show("file://" + pagePath);
    }
    bool Show(const std::string& url) {
        if (platform::FAILED(browser_->Navigate(url, {}, {}, {}, {}))) return false;
        browser_->RunPending();
        return browser_->LastError().empty();
    }

    // The element of the shown page named `name` (the `nth` one of that name) as `T`.
    template <class T>
    platform::ComPtr<T> Element(const std::string& name, int nth = 0) {
        platform::ComPtr<platform::IUnknown> document;
        platform::ComPtr<platform::IHTMLDocument2> html;
        platform::ComPtr<platform::IHTMLElementCollection> forms;
        browser_->get_Document(document.ReleaseAndGetAddressOf());
        document.As(&html);
        int32_t formCount = 0;
        if (!html || platform::FAILED(html->get_forms(forms.ReleaseAndGetAddressOf())) ||
            platform::FAILED(forms->get_length(&formCount)))
            return {};
        int seen = 0;
        for (int32_t f = 0; f < formCount; ++f) {
            platform::ComPtr<platform::IUnknown> item;
            platform::ComPtr<platform::IHTMLFormElement> form;
            forms->item(platform::Variant::Int(f), {}, item.ReleaseAndGetAddressOf());
            item.As(&form);
            int32_t length = 0;
            form->get_length(&length);
            for (int32_t i = 0; i < length; ++i) {
                platform::ComPtr<platform::IUnknown> control;
                form->item(platform::Variant::Int(i), {}, control.ReleaseAndGetAddressOf());
                platform::ComPtr<T> typed;
                std::string elementName;
                if (platform::SUCCEEDED(control.As(&typed)) && typed &&
                    platform::SUCCEEDED(typed->get_name(&elementName)) && elementName == name &&
                    seen++ == nth)
                    return typed;
            }
        }
        ADD_FAILURE() << "no element " << name << " #" << nth;
        return {};
    }
    std::string ValueOf(const std::string& name, int nth = 0) {
        std::string value;
        if (auto input = Element<platform::IHTMLInputElement>(name, nth)) input->get_value(&value);
        return value;
    }
    bool CheckedOf(const std::string& name, int nth = 0) {
        bool checked = false;
        if (auto input = Element<platform::IHTMLInputElement>(name, nth))
            input->get_checked(&checked);
        return checked;
    }

    void Capture(int formId) { GetWebFormData(browser_.Get(), formId, 0, path_, kMasterKey, 0); }
    void Fill(int formId, bool submit = false) {
        GetWebFormData(browser_.Get(), formId, 1, path_, kMasterKey, submit ? 1 : 0);
    }

    std::string dir_;
    std::string path_;
    platform::ComPtr<platform::PageBrowser> browser_;
};

}  // namespace webformtest
