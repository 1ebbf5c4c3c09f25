// The main window's rows: every text comes back as it was added, whatever its length; the search
// finds a text in any case in the name, user name or either address (and nothing across two of
// them); names sort in lower case; times show as the stored ones do.
#include "host/main_window/record_list_rows.h"

#include "core/storage/records.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using host::RecordRow;
using host::RecordRows;

struct Fixture {
    RecordRows rows;
    void Add(int id, RecordRows::Texts texts) {
        RecordRow row;
        row.objectId = id;
        rows.Add(row, texts, {});
    }
};

TEST(RecordRows, TextsOfAnyLengthComeBackAsAdded) {
    Fixture f;
    const std::string long1(200, 'x'), long2(70000, 'y');
    f.Add(1, {"Bank", "alice", "https://bank.example/", ""});
    f.Add(2, {"", "", "", ""});
    f.Add(3, {long1, long2, "\xc3\x84rger", long1});
    f.rows.Trim();
    ASSERT_EQ(f.rows.size(), 3u);
    EXPECT_EQ(f.rows.Name(f.rows[0]), "Bank");
    EXPECT_EQ(f.rows.UserName(f.rows[0]), "alice");
    EXPECT_EQ(f.rows.Address(f.rows[0]), "https://bank.example/");
    EXPECT_EQ(f.rows.Name(f.rows[1]), "");
    EXPECT_EQ(f.rows.Name(f.rows[2]), long1);
    EXPECT_EQ(f.rows.UserName(f.rows[2]), long2);
    EXPECT_EQ(f.rows.Address(f.rows[2]), "\xc3\x84rger");
    EXPECT_EQ(f.rows[2].objectId, 3);
    f.rows.Clear();
    EXPECT_TRUE(f.rows.empty());
}

TEST(RecordRows, TheSearchFindsEachTextInAnyCase) {
    // Letters outside ASCII change case as the user's locale says (a UTF-8 one, here).
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    Fixture f;
    f.Add(1, {"My Bank", "Alice", "https://Bank.example/", "https://LOGIN.bank.example/"});
    f.Add(2, {"\xc3\x84RGER Mail", "B\xc3\x96RJE", "", "https://mail.example/"});  // ÄRGER, BÖRJE
    struct Case {
        const char* typed;  // in lower case, as the window gives it
        bool first, second;
    };
    const Case cases[] = {
        {"", true, true},
        {"my bank", true, false},
        {"alice", true, false},
        {"bank.example", true, false},
        {"login.bank", true, false},    // the address searched but not shown
        {"bankalice", false, false},    // never across two texts
        {"\xc3\xa4rger", false, true},  // ärger
        {"b\xc3\xb6rje", false, true},  // börje
        {"mail.example", false, true},
        {"nowhere", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(f.rows.Matches(f.rows[0], c.typed), c.first);
        EXPECT_EQ(f.rows.Matches(f.rows[1], c.typed), c.second);
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(RecordRows, NamesCompareInLowerCase) {
    Fixture f;
    f.Add(1, {"apple", "", "", ""});
    f.Add(2, {"Banana", "", "", ""});
    f.Add(3, {"BANANA", "", "", ""});
    f.Add(4, {"\xc3\x84pfel", "", "", ""});  // Äpfel: after every ASCII letter, as "äpfel"
    const RecordRows& r = f.rows;
    EXPECT_LT(r.CompareNames(r[0], r[1]), 0);
    EXPECT_GT(r.CompareNames(r[1], r[0]), 0);
    EXPECT_EQ(r.CompareNames(r[1], r[2]), 0);
    EXPECT_GT(r.CompareNames(r[3], r[1]), 0);
    EXPECT_LT(r.CompareNames(r[2], r[3]), 0);
}

TEST(RecordRows, LooksAndTimesComeBackAsAdded) {
    Fixture f;
    RecordRows::Looks looks;
    looks.folderId = 4;
    looks.templateId = 300;
    looks.icon = 12;
    looks.color = 0x00ABCDEF;
    looks.fontColor = 0x00123456;
    looks.modified = host::StoredTimeSeconds("07/04/2024 18:30:05");
    EXPECT_NE(looks.modified, 0u);
    f.rows.Add({1, 0}, {"Named", "", "", "https://other.example/"}, looks);
    f.rows.Add({3, 0}, {"Plain", "", "", ""}, {});
    const RecordRows::Looks got = f.rows.LooksOf(f.rows[0]);
    EXPECT_EQ(got.folderId, 4);
    EXPECT_EQ(got.templateId, 300);
    EXPECT_EQ(got.icon, 12);
    EXPECT_EQ(got.color, 0x00ABCDEFu);
    EXPECT_EQ(got.fontColor, 0x00123456u);
    EXPECT_EQ(f.rows.Name(f.rows[0]), "Named");
    EXPECT_EQ(f.rows.ModifiedText(f.rows[0]), vc::FormatStoredTime("07/04/2024 18:30:05", true));
    const RecordRows::Looks plain = f.rows.LooksOf(f.rows[1]);
    EXPECT_EQ(plain.icon, -1);
    EXPECT_EQ(plain.color, 16777215u);
    EXPECT_EQ(plain.fontColor, 0u);
    EXPECT_EQ(f.rows.ModifiedText(f.rows[1]), "");
    EXPECT_EQ(f.rows.FolderId(f.rows[0]), 4);
    EXPECT_EQ(f.rows.FolderId(f.rows[1]), 0);
    EXPECT_TRUE(f.rows.Matches(f.rows[0], "other.example"));
    EXPECT_FALSE(f.rows.Matches(f.rows[1], "other.example"));
    EXPECT_LT(host::StoredTimeSeconds("07/04/2024 18:30:05"),
              host::StoredTimeSeconds("07/04/2024 18:30:06"));
    EXPECT_EQ(host::StoredTimeSeconds("not a time"), 0u);
}

}  // namespace
