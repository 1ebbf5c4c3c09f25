// Reading the import formats: CSV as the browsers and KeePassXC write it, Bitwarden's JSON and
// KeePass XML, and the faults each must name.
#include "core/transfer/bitwarden_json.h"
#include "core/transfer/csv.h"
#include "core/transfer/csv_formats.h"
#include "core/transfer/import_file.h"
#include "core/transfer/keepass_xml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace vc::transfer;
using ::testing::HasSubstr;

// Drops the line numbers of the rows, so a case can be compared by its fields alone.
std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const CsvRow& row : ParseCsv(text)) rows.push_back(row.fields);
    return rows;
}

TEST(Csv, ReadsQuotesLineBreaksAndEmptyFields) {
    using R = std::vector<std::vector<std::string>>;
    // The byte order mark stands in a string of its own, because a hex escape takes in the hex
    // digits after it and would swallow the "a" and "b" of the header. The other edge cases: a
    // last row without a line break still counts, a blank line gives no row, a comma at the end
    // adds an empty field, and a line holding only "" is a row with one empty field.
    const std::pair<std::string, R> cases[] = {
        {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"\xEF\xBB\xBF"
         "a,b\r\n1,2",
         {{"a", "b"}, {"1", "2"}}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
        {"\"two\nlines\",z\n\nnext,\n", {{"two\nlines", "z"}, {"next", ""}}},
        {",,\n", {{"", "", ""}}},
        {"\"\"\n", {{""}}},
    };
    for (const auto& [text, rows] : cases) EXPECT_EQ(Rows(text), rows) << text;
}

TEST(Csv, RowsKnowTheLineTheyStartOn) {
    const auto rows = ParseCsv("h\n\"a\nb\"\nc\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].line, 2);
    EXPECT_EQ(rows[2].line, 4);
}

TEST(Csv, FaultsNameTheirLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"a,b\n1,\"open\n", "line 2: a quoted field is not closed"},
        {"a\n\"x\"y\n", "line 2: text after a closing quote"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParseCsv(text);
            // Reached only if the parser accepted the text.
            ADD_FAILURE() << "no error for " << text;
        } catch (const TransferError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message));
        }
    }
}

TEST(CsvFormats, HeadersNameTheFormat) {
    // The header line alone has to be enough, since there are no data rows here. Optional columns
    // may be missing: the fuller header of this format, with TOTP and Icon, is used further down.
    EXPECT_EQ(DetectCsvKind("\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\n"),
              CsvKind::KeePassXc);
    EXPECT_EQ(DetectCsvKind("name,url,username,password,note\n"), CsvKind::Chromium);
    EXPECT_EQ(DetectCsvKind("\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\","
                            "\"guid\",\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n"),
              CsvKind::Firefox);
    // An unknown header is refused rather than read as the nearest format.
    EXPECT_THROW(DetectCsvKind("site,login,secret\n"), TransferError);
}

TEST(CsvFormats, ChromiumRowsBecomeLoginsWithNothingDropped) {
    // The doubled quote in the password stands for one quote, and the comma inside the quotes does
    // not split it. The column "extra" belongs to no known field, so its value is kept as a custom
    // field under the header's name.
    const ParsedFile file = ParseKnownCsv(
        "name,url,username,password,note,extra\n"
        "Bänk,https://bank.example/login,jörg,\"p,\"\"w\",\"two\nlines\",kept\n"
        ",,,,,\n",
        CsvKind::Chromium);
    ASSERT_EQ(file.entries.size(), 2u);
    const TransferEntry& bank = file.entries[0];
    EXPECT_EQ(bank.kind, EntryKind::Login);
    EXPECT_EQ(bank.title, "Bänk");
    EXPECT_EQ(bank.user, "jörg");
    EXPECT_EQ(bank.password, "p,\"w");
    EXPECT_EQ(bank.urls, std::vector<std::string>{"https://bank.example/login"});
    EXPECT_EQ(bank.notes, "two\nlines");
    ASSERT_EQ(bank.fields.size(), 1u);
    EXPECT_EQ(bank.fields[0].name, "extra");
    EXPECT_EQ(bank.fields[0].value, "kept");
    // Six empty fields still make an entry, but with nothing that belongs to a login it becomes a
    // note.
    EXPECT_EQ(file.entries[1].kind, EntryKind::Note);
}

TEST(CsvFormats, FirefoxAndKeePassXcColumns) {
    const ParsedFile firefox = ParseKnownCsv(
        "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
        "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n"
        "\"https://a.example\",\"ann\",\"pw\",\"\",\"https://a.example\",\"{1}\",\"1\",\"2\","
        "\"3\"\n",
        CsvKind::Firefox);
    ASSERT_EQ(firefox.entries.size(), 1u);
    EXPECT_EQ(firefox.entries[0].user, "ann");
    // The empty httpRealm adds no field either, which leaves only formActionOrigin.
    ASSERT_EQ(firefox.entries[0].fields.size(), 1u);  // the browser's own bookkeeping is not kept
    EXPECT_EQ(firefox.entries[0].fields[0].name, "formActionOrigin");

    const ParsedFile keepass = ParseKnownCsv(
        "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
        "\"Last Modified\",\"Created\"\n"
        "\"Passwords/Bank/Cards\",\"Visa\",\"\",\"1234\",\"\",\"n\",\"\",\"0\",\"x\",\"y\"\n",
        CsvKind::KeePassXc);
    ASSERT_EQ(keepass.entries.size(), 1u);
    // The first part of the group path is the root group and is dropped, so "Passwords/Bank/Cards"
    // leaves two levels.
    EXPECT_EQ(keepass.entries[0].folder, (std::vector<std::string>{"Bank", "Cards"}));
    // The empty TOTP, the icon and the two times leave nothing behind.
    EXPECT_TRUE(keepass.entries[0].fields.empty());
}

TEST(CsvFormats, ARowOfTheWrongWidthNamesItsLine) {
    try {
        ParseKnownCsv("name,url,username,password\na,b,c,d\n\"x\ny\",b,c\n", CsvKind::Chromium);
        FAIL();
    } catch (const TransferError& e) {
        EXPECT_THAT(e.what(), HasSubstr("line 3: 3 fields where the header has 4"));
    }
}

TEST(CsvFormats, MappedColumns) {
    // Columns are counted from 1. The fifth is not mapped, so it is kept as a custom field named
    // after its header.
    const ParsedFile file =
        ParseMappedCsv("Site,Login,Secret,Where,Comment\nS,u,p,https://s.example,c\n",
                       ParseCsvMapping("title=1,user=2,password=3,url=4"));
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].title, "S");
    EXPECT_EQ(file.entries[0].urls.front(), "https://s.example");
    ASSERT_EQ(file.entries[0].fields.size(), 1u);
    EXPECT_EQ(file.entries[0].fields[0].name, "Comment");

    // In turn: a column below 1, an unknown field, a field mapped twice, a column that is not a
    // number, and a field without a column.
    for (const char* bad : {"title=0", "name=1", "title=1,title=2", "user=x", "url"})
        EXPECT_THROW(ParseCsvMapping(bad), TransferError) << bad;
    // The mapping is valid by itself and fails only against this file, which has two columns. That
    // is why the check comes when the file is read.
    EXPECT_THROW(ParseMappedCsv("a,b\n1,2\n", ParseCsvMapping("title=3")), TransferError);
}

// Holds an item of each kind together with the details that need converting: a folder name with a
// slash, two addresses, a hidden field, a month of one digit, an address in two parts and an old
// password.
constexpr char kBitwarden[] = R"({
  "encrypted": false,
  "folders": [{"id": "f1", "name": "Finance/Cards"}],
  "items": [
    {"id": "1", "folderId": null, "type": 1, "name": "Mail", "notes": "ñ notes",
     "fields": [{"name": "PIN", "value": "4711", "type": 1}],
     "login": {"uris": [{"match": null, "uri": "https://mail.example"},
                        {"match": null, "uri": "https://webmail.example"}],
               "username": "me", "password": "pw", "totp": null}},
    {"id": "2", "folderId": "f1", "type": 3, "name": "Visa",
     "card": {"cardholderName": "Ann Lee", "brand": "Visa", "number": "4111",
              "expMonth": "7", "expYear": "2029", "code": "123"}},
    {"id": "3", "folderId": null, "type": 4, "name": "Me",
     "identity": {"firstName": "Ann", "lastName": "Lee", "address1": "1 Road",
                  "address2": "Flat 2", "city": "Town", "ssn": "999"}},
    {"id": "4", "folderId": null, "type": 2, "name": "Wifi", "notes": "code",
     "secureNote": {"type": 0},
     "passwordHistory": [{"lastUsedDate": "2024-01-01T00:00:00Z", "password": "old"}]}
  ]})";

TEST(Bitwarden, ReadsEveryKindOfItem) {
    const ParsedFile file = ParseBitwardenJson(kBitwarden);
    ASSERT_EQ(file.entries.size(), 4u);
    const TransferEntry& mail = file.entries[0];
    EXPECT_EQ(mail.kind, EntryKind::Login);
    // Both addresses are kept at this stage; it is the import into the database that makes a
    // custom field of the second.
    EXPECT_EQ(mail.urls.size(), 2u);
    EXPECT_EQ(mail.notes, "ñ notes");
    ASSERT_EQ(mail.fields.size(), 1u);
    // A field of type 1 in the file is marked as secret.
    EXPECT_TRUE(mail.fields[0].secret);
    const TransferEntry& card = file.entries[1];
    EXPECT_EQ(card.kind, EntryKind::Card);
    // The slash in the folder name separates levels, so one name gives two.
    EXPECT_EQ(card.folder, (std::vector<std::string>{"Finance", "Cards"}));
    // Returns a marker for a missing field, so that it cannot be mistaken for one with an empty
    // value.
    auto value = [](const TransferEntry& e, const std::string& name) {
        for (const EntryField& f : e.fields)
            if (f.name == name) return f.value;
        return std::string("<none>");
    };
    // The month "7" is padded to two digits and joined with the year.
    EXPECT_EQ(value(card, role::kCardExpiry), "07/2029");
    EXPECT_EQ(value(card, role::kCardCode), "123");
    const TransferEntry& me = file.entries[2];
    EXPECT_EQ(me.kind, EntryKind::Identity);
    // The two address parts become one value with a line break between them.
    EXPECT_EQ(value(me, role::kAddress), "1 Road\nFlat 2");
    EXPECT_EQ(value(me, "SSN"), "999");
    EXPECT_EQ(file.entries[3].kind, EntryKind::Note);
    // Old passwords are not imported, but they are counted so that the user can be told.
    EXPECT_EQ(file.leftOut,
              std::vector<std::string>{"1 earlier passwords (their password history)"});
}

TEST(Bitwarden, FaultsNameTheItem) {
    // Items are numbered from 1 and their name is added where there is one. In the third case the
    // empty first item already fails, so the unknown type 9 of the second does not come up. The
    // last two cases are readable JSON of the wrong shape: a list at the top, and a field type
    // given as text.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"encrypted": true, "items": []})", "encrypted"},
        {R"({"items": [{"type": 1, "name": "a", "folderId": "zz"}]})", "item 1 (\"a\"): folder zz"},
        {R"({"items": [{}, {"type": 9, "name": "b"}]})", "item 1"},
        {R"({"items": )", "not readable JSON"},
        {R"([1, 2])", "no \"items\" list"},
        {R"({"items": [{"type": 1, "name": "c", "fields": [{"name": "x", "type": "hidden"}]}]})",
         "item 1: "},
    };
    for (const auto& [json, message] : cases) {
        try {
            ParseBitwardenJson(json);
            ADD_FAILURE() << json;
        } catch (const TransferError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message)) << json;
        }
    }
}

TEST(KeePassXml, WrittenEntriesReadBack) {
    TransferEntry entry;
    // The values hold characters that XML has to escape, such as & and <, along with letters
    // outside ASCII and a line break. A fault in writing or in reading would show as a difference.
    entry.folder = {"Bank", "Söhne & Co"};
    entry.title = "<Login>";
    entry.user = "ü\"ser";
    entry.password = "p&w";
    entry.urls = {"https://bank.example/?a=1&b=2"};
    entry.notes = "line 1\nline 2";
    entry.expires = "03/04/2030 05:06:07";
    entry.fields = {{"PIN", "12", true}, {"Empty", "", false}};
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end. The bytes are not valid text, so the file has to carry them in an encoded form.
    entry.attachments = {{"scan.bin", std::string("\0\x01\xff", 3)}};
    const ParsedFile file = ParseKeePassXml(WriteKeePassXml({entry}));
    ASSERT_EQ(file.entries.size(), 1u);
    const TransferEntry& back = file.entries[0];
    EXPECT_EQ(back.folder, entry.folder);
    EXPECT_EQ(back.title, entry.title);
    EXPECT_EQ(back.user, entry.user);
    EXPECT_EQ(back.password, entry.password);
    EXPECT_EQ(back.urls, entry.urls);
    EXPECT_EQ(back.notes, entry.notes);
    EXPECT_EQ(back.expires, entry.expires);
    // The field with the empty value must come back as well.
    ASSERT_EQ(back.fields.size(), 2u);
    EXPECT_EQ(back.fields[0].value, "12");
    ASSERT_EQ(back.attachments.size(), 1u);
    EXPECT_EQ(back.attachments[0].data, entry.attachments[0].data);
}

TEST(KeePassXml, TheRecycleBinAndHistoryAreCountedAndTagsKept) {
    // The bin is found by its UUID from the Meta part, not by the group's name. The entry in it
    // and the two history versions are only counted, so one entry remains.
    const ParsedFile file = ParseKeePassXml(R"(<KeePassFile>
<Meta><RecycleBinEnabled>True</RecycleBinEnabled><RecycleBinUUID>bin=</RecycleBinUUID></Meta>
<Root><Group><UUID>top=</UUID><Name>Root</Name>
  <Entry><String><Key>Title</Key><Value>Kept</Value></String><Tags>a;b</Tags>
    <AutoType><DefaultSequence>{USERNAME}{ENTER}</DefaultSequence></AutoType>
    <History><Entry><String><Key>Title</Key><Value>Old</Value></String></Entry>
             <Entry><String><Key>Title</Key><Value>Older</Value></String></Entry></History>
  </Entry>
  <Group><UUID>bin=</UUID><Name>Recycle Bin</Name>
    <Entry><String><Key>Title</Key><Value>Deleted</Value></String></Entry></Group>
</Group></Root></KeePassFile>)");
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].title, "Kept");
    // The tags come first and the auto-type sequence second, each as a custom field.
    ASSERT_EQ(file.entries[0].fields.size(), 2u);
    EXPECT_EQ(file.entries[0].fields[0].value, "a;b");
    EXPECT_EQ(file.entries[0].fields[1].value, "{USERNAME}{ENTER}");
    EXPECT_EQ(file.leftOut,
              (std::vector<std::string>{"2 earlier versions of entries (their history)",
                                        "1 entries in the Recycle Bin"}));
}

TEST(KeePassXml, FaultsNameTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"<KeePassFile>\n<Root>\n<Group></Root>", "line 3"},
        {"<KeePassFile><Root><Group><Entry>\n<String><Key>Password</Key><Value "
         "Protected=\"True\">x</Value></String></Entry></Group></Root></KeePassFile>",
         "line 2, <Value>: a protected value"},
        {"<!DOCTYPE r [<!ENTITY a \"aaaa\">]>\n<r>&a;</r>", "entities"},
        {"<KeePassFile><Root><Group><Entry><Binary><Key>f</Key><Value Ref=\"7\"/></Binary>"
         "</Entry></Group></Root></KeePassFile>",
         "missing binary 7"},
    };
    for (const auto& [xml, message] : cases) {
        try {
            ParseKeePassXml(xml);
            ADD_FAILURE() << xml;
        } catch (const TransferError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message)) << xml;
        }
    }
}

TEST(ImportFile, FormatFoundFromTheContents) {
    // Leading white space must not hide the XML, and no file name is needed to tell the formats
    // apart.
    EXPECT_EQ(DetectImportFormat("\n <?xml version=\"1.0\"?><KeePassFile/>"),
              ImportFormat::KeePassXml);
    EXPECT_EQ(DetectImportFormat("{\"items\": []}"), ImportFormat::Bitwarden);
    EXPECT_EQ(DetectImportFormat("name,url,username,password\n"), ImportFormat::ChromiumCsv);
    // Empty contents match no format, so they are an error and not an import of nothing.
    EXPECT_THROW(DetectImportFormat(""), TransferError);
    EXPECT_THROW(ImportFormatNamed("lastpass"), TransferError);
}

}  // namespace
