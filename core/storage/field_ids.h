#pragma once
// The ids of the record fields with a fixed role (the `field` table's field_id). Every file that
// names a field uses these names; no other file writes a field id as a number. The ids are part
// of the stored format: a record keeps one object_data row per field id.
namespace vc {

// The common fields of every template.
inline constexpr int kFieldName = 1;          // the record's name, built-in key
inline constexpr int kFieldTemplateId = 2;    // the record's template number, built-in key
inline constexpr int kFieldCreated = 3;       // creation time
inline constexpr int kFieldCreator = 4;       // id of the user who created the record
inline constexpr int kFieldModified = 5;      // time of the last change
inline constexpr int kFieldModifier = 6;      // id of the user who made the last change
inline constexpr int kFieldComments = 7;      // the shared text field
inline constexpr int kFieldExpires = 8;       // the shared date field (expiry)
inline constexpr int kFieldDaduzUdara = 101;  // the record's DaduzUdara macro

// Logins.
inline constexpr int kFieldLogin = 9;       // the login name
inline constexpr int kFieldPassword = 10;   // the login's password
inline constexpr int kFieldUrl = 11;        // a login's address (not a web form's)
inline constexpr int kFieldSecondUrl = 12;  // a second address

// The contact template's details.
inline constexpr int kFieldTitle = 13;
inline constexpr int kFieldLastName = 14;
inline constexpr int kFieldFirstName = 15;
inline constexpr int kFieldMiddleName = 16;
inline constexpr int kFieldNickname = 17;
inline constexpr int kFieldSpouse = 18;
inline constexpr int kFieldJobTitle = 19;
inline constexpr int kFieldCompany = 20;
inline constexpr int kFieldEmail = 21;
inline constexpr int kFieldEmail2 = 22;
inline constexpr int kFieldEmail3 = 23;
inline constexpr int kFieldIcq = 24;
inline constexpr int kFieldMsnId = 26;
inline constexpr int kFieldAolIm = 27;
inline constexpr int kFieldGoogleIm = 28;
inline constexpr int kFieldYahooId = 30;
inline constexpr int kFieldAolName = 31;
inline constexpr int kFieldAnniversary = 33;
inline constexpr int kFieldBirthday = 34;
inline constexpr int kFieldChildren = 35;
inline constexpr int kFieldGender = 36;
inline constexpr int kFieldPhone = 37;
inline constexpr int kFieldBusinessPhone = 39;
inline constexpr int kFieldHomePhone = 41;
inline constexpr int kFieldBusinessFax = 43;
inline constexpr int kFieldHomeFax = 44;
inline constexpr int kFieldMobilePhone = 45;
inline constexpr int kFieldMobilePhone2 = 46;
inline constexpr int kFieldCarPhone = 47;
inline constexpr int kFieldBusinessAddress = 50;
inline constexpr int kFieldHomeAddress = 51;
inline constexpr int kFieldOtherAddress = 52;
inline constexpr int kFieldCountry = 53;
inline constexpr int kFieldHomePage = 56;
inline constexpr int kFieldState = 58;
inline constexpr int kFieldZipCode = 59;
inline constexpr int kFieldDefaultUserId = 89;
inline constexpr int kFieldDefaultPassword = 90;
inline constexpr int kFieldPasswordQuestion = 91;
inline constexpr int kFieldPasswordAnswer = 92;
inline constexpr int kFieldCity = 102;

// The credit card template's details.
inline constexpr int kFieldCardType = 67;
inline constexpr int kFieldCardNumber = 68;
inline constexpr int kFieldCardHolder = 69;
inline constexpr int kFieldCardValidThru = 71;
inline constexpr int kFieldCardCode = 72;

// The web-form template.
inline constexpr int kFieldShowOnToolbar = 98;
inline constexpr int kFieldAutologin = 99;
inline constexpr int kFieldWebFormAddress = 100;  // the web form's page address, built-in key

// Fields named by the upgrade steps.
inline constexpr int kFieldRemoteDir = 110;

// The last field of a new database's catalogue; custom fields continue after it.
inline constexpr int kLastBuiltInField = 156;

}  // namespace vc
