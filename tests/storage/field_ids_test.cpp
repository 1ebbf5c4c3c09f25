#include "core/storage/field_ids.h"

#include "core/storage/schema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each named id against the catalogue of a new database: a name that points at another field
// (a swapped or mistyped number) shows here as the other field's name.
TEST(FieldIds, EachNameIsTheFieldOfThatNameInTheCatalogue) {
    struct Case {
        int id;
        const char* catalogueName;
    };
    const Case cases[] = {
        {vc::kFieldName, "Name"},
        {vc::kFieldTemplateId, "Template"},
        {vc::kFieldCreated, "Created"},
        {vc::kFieldCreator, "Created By"},
        {vc::kFieldModified, "Modified"},
        {vc::kFieldModifier, "Modified By"},
        {vc::kFieldComments, "Comments"},
        {vc::kFieldExpires, "Expires"},
        {vc::kFieldDaduzUdara, "DaduzUdara"},
        {vc::kFieldLogin, "Login"},
        {vc::kFieldPassword, "Password"},
        {vc::kFieldUrl, "URL"},
        {vc::kFieldSecondUrl, "Second URL"},
        {vc::kFieldTitle, "Title"},
        {vc::kFieldLastName, "Last Name"},
        {vc::kFieldFirstName, "First Name"},
        {vc::kFieldMiddleName, "Middle Name"},
        {vc::kFieldNickname, "Nickname"},
        {vc::kFieldSpouse, "Spouse"},
        {vc::kFieldJobTitle, "Job Title"},
        {vc::kFieldCompany, "Company"},
        {vc::kFieldEmail, "E-mail"},
        {vc::kFieldEmail2, "E-mail 2"},
        {vc::kFieldEmail3, "E-mail 3"},
        {vc::kFieldIcq, "ICQ"},
        {vc::kFieldMsnId, "MSN ID"},
        {vc::kFieldAolIm, "AOL IM"},
        {vc::kFieldGoogleIm, "Google IM"},
        {vc::kFieldYahooId, "Yahoo ID"},
        {vc::kFieldAolName, "AOL Name"},
        {vc::kFieldAnniversary, "Anniversary"},
        {vc::kFieldBirthday, "Birthday"},
        {vc::kFieldChildren, "Children"},
        {vc::kFieldGender, "Gender"},
        {vc::kFieldPhone, "Phone"},
        {vc::kFieldBusinessPhone, "Business Phone"},
        {vc::kFieldHomePhone, "Home Phone"},
        {vc::kFieldBusinessFax, "Business Fax"},
        {vc::kFieldHomeFax, "Home Fax"},
        {vc::kFieldMobilePhone, "Mobile Phone"},
        {vc::kFieldMobilePhone2, "Mobile Phone 2"},
        {vc::kFieldCarPhone, "Car Phone"},
        {vc::kFieldBusinessAddress, "Business Address"},
        {vc::kFieldHomeAddress, "Home Address"},
        {vc::kFieldOtherAddress, "Other Address"},
        {vc::kFieldCountry, "Country/Region"},
        {vc::kFieldHomePage, "Personal Home Page"},
        {vc::kFieldState, "State"},
        {vc::kFieldZipCode, "ZIP/Postal Code"},
        {vc::kFieldDefaultUserId, "User ID (default)"},
        {vc::kFieldDefaultPassword, "Password (default)"},
        {vc::kFieldPasswordQuestion, "Password Question"},
        {vc::kFieldPasswordAnswer, "Password Answer"},
        {vc::kFieldCity, "City"},
        {vc::kFieldCardType, "Card Type"},
        {vc::kFieldCardNumber, "Card Number"},
        {vc::kFieldCardHolder, "Card Holder"},
        {vc::kFieldCardValidThru, "Valid Thru"},
        {vc::kFieldCardCode, "Security Code"},
        {vc::kFieldShowOnToolbar, "Show on Toolbar"},
        {vc::kFieldAutologin, "Autologin"},
        {vc::kFieldWebFormAddress, "WebForm URL"},
        {vc::kFieldRemoteDir, "Remote Dir"},
    };
    const auto& fields = vc::schema::Fields();
    ASSERT_EQ(static_cast<int>(fields.size()), vc::kLastBuiltInField);
    for (const Case& c : cases) {
        ASSERT_GE(c.id, 1);
        ASSERT_LE(c.id, vc::kLastBuiltInField);
        EXPECT_EQ(fields[c.id - 1].id, c.id);
        EXPECT_EQ(fields[c.id - 1].name, c.catalogueName) << "field id " << c.id;
    }
}

}  // namespace
