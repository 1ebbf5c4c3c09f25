#include "platform/win/com/registrar.h"
#include "platform/win/registry.h"
#include "tests/support/environment.h"
#include "tests/support/registry_dump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using platform::Hive;
using testsupport::DumpRegistry;
namespace registry = platform::registry;

// Shaped like a component server's script: shared parents kept, its own keys rebuilt.
const char kServerScript[] = R"(HKCR
{
	Demo.Thing.1 = s 'Demo Thing'
	{
		CLSID = s '{77C4F138-832D-424e-B411-B74E1698C97A}'
	}
	NoRemove CLSID
	{
		ForceRemove {77C4F138-832D-424e-B411-B74E1698C97A} = s 'Demo Thing'
		{
			ProgID = s 'Demo.Thing.1'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
HKLM
{
	NoRemove Software
	{
		NoRemove Microsoft
		{
			ForceRemove {77C4F138-832D-424e-B411-B74E1698C97A} = s ''
			{
				val 'Default Visible' = s 'Yes'
				val NoExplorer = d '1'
				val Count = d 0x10
			}
		}
	}
})";

// Gives each test an empty registry in a folder of its own. The folder's path is kept because one
// test blocks a hive file inside it.
class RegistrarTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::MakeTempDir("registry");
        setenv("VAULTCORE_REGISTRY_DIR", folder_.c_str(), 1);
    }

    // The module path contains an apostrophe, the character that ends quoted text in a script, so
    // each run also shows that a replaced value is not parsed again. The error text has to stay
    // empty even when the run returns a failure code: it describes faults in the script, not
    // writes that fail.
    static platform::HRESULT RunScript(bool doRegister, const std::string& script = kServerScript) {
        std::string error;
        const platform::HRESULT hr = platform::RunRegistrarScript(
            script, {{"MODULE", "/opt/it's here/libDemo.so"}}, doRegister, &error);
        EXPECT_EQ(error, "");
        return hr;
    }

    std::string folder_;
};

// In a dump a key is its path, and a value is the path, "|", the value's name, "=" and the data.
// Nothing before the "=" means the key's default value. Programmable has no such line because the
// script gives it no value.
const std::set<std::string> kRegisteredClasses = {
    "Demo.Thing.1",
    "Demo.Thing.1|='Demo Thing'",
    "Demo.Thing.1\\CLSID",
    "Demo.Thing.1\\CLSID|='{77C4F138-832D-424e-B411-B74E1698C97A}'",
    "CLSID",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}|='Demo Thing'",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}\\ProgID",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}\\ProgID|='Demo.Thing.1'",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}\\Programmable",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}\\InprocServer32",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}\\InprocServer32|='/opt/it's here/libDemo.so'",
    "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}\\InprocServer32|ThreadingModel='Apartment'",
};

// Text appears in quotes and numbers in plain decimal, so 0x10 in the script reads 16 here. A
// default value set to '' is still a value and has its own line.
const std::set<std::string> kRegisteredMachine = {
    "Software",
    "Software\\Microsoft",
    "Software\\Microsoft\\{77C4F138-832D-424e-B411-B74E1698C97A}",
    "Software\\Microsoft\\{77C4F138-832D-424e-B411-B74E1698C97A}|=''",
    "Software\\Microsoft\\{77C4F138-832D-424e-B411-B74E1698C97A}|Default Visible='Yes'",
    "Software\\Microsoft\\{77C4F138-832D-424e-B411-B74E1698C97A}|NoExplorer=1",
    "Software\\Microsoft\\{77C4F138-832D-424e-B411-B74E1698C97A}|Count=16",
};

// Covers the whole life of a registration, with both directions repeated, since running either one
// again has to succeed and give the same result.
TEST_F(RegistrarTest, RegisterTwiceThenUnregisterTwiceLeavesExactlyTheExpectedKeys) {
    ASSERT_EQ(RunScript(true), platform::S_OK);
    // Leftovers of an older registration under a ForceRemove key are dropped on re-registering.
    const std::string clsidKey = "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}";
    // Neither this subkey nor the value "Stale" is in the script, so they can vanish only if
    // ForceRemove empties the key before it is written again.
    ASSERT_TRUE(registry::SetString(Hive::ClassesRoot, clsidKey + "\\LocalServer32", "", "old"));
    ASSERT_TRUE(registry::SetString(Hive::ClassesRoot, clsidKey, "Stale", "x"));

    ASSERT_EQ(RunScript(true), platform::S_OK);
    EXPECT_EQ(DumpRegistry(Hive::ClassesRoot), kRegisteredClasses);
    EXPECT_EQ(DumpRegistry(Hive::LocalMachine), kRegisteredMachine);

    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(RunScript(false), platform::S_OK) << "round " << round;
        // CLSID is marked NoRemove and stays although it is empty by now. Demo.Thing.1 has no such
        // mark and goes. Software and Microsoft stay in the machine hive for the same reason.
        EXPECT_EQ(DumpRegistry(Hive::ClassesRoot), std::set<std::string>{"CLSID"});
        EXPECT_EQ(DumpRegistry(Hive::LocalMachine),
                  (std::set<std::string>{"Software", "Software\\Microsoft"}));
    }
}

TEST_F(RegistrarTest, UnregisteringKeepsWhatOthersPutBesideAndBelowTheScriptsKeys) {
    // Another component's class under the shared CLSID key, put there before the script runs for
    // the first time.
    ASSERT_TRUE(registry::SetString(
        Hive::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}", "", "Someone else"));
    ASSERT_EQ(RunScript(true), platform::S_OK);
    // An ordinary key of the script that someone else has added a subkey to stays.
    ASSERT_TRUE(registry::CreateKey(Hive::ClassesRoot, "Demo.Thing.1\\Shell"));
    ASSERT_EQ(RunScript(false), platform::S_OK);
    // Demo.Thing.1 keeps its default value along with the foreign subkey, while its CLSID subkey,
    // which comes from the script, is removed.
    EXPECT_EQ(DumpRegistry(Hive::ClassesRoot),
              (std::set<std::string>{
                  "CLSID", "CLSID\\{00000000-1111-2222-3333-444444444444}",
                  "CLSID\\{00000000-1111-2222-3333-444444444444}|='Someone else'", "Demo.Thing.1",
                  "Demo.Thing.1|='Demo Thing'", "Demo.Thing.1\\Shell"}));
}

TEST_F(RegistrarTest, NamedValuesOfKeptKeysGoAndDeleteRemovesOnRegistration) {
    // Combines a kept key that owns a named value with a key marked Delete that has a block of its
    // own.
    const char script[] = R"(HKCU
{
	NoRemove Software
	{
		val Marker = s 'ours'
		Delete Obsolete
		{
			Child
		}
	}
})";
    ASSERT_TRUE(registry::SetString(Hive::CurrentUser, "Software", "Other", "theirs"));
    ASSERT_TRUE(registry::CreateKey(Hive::CurrentUser, "Software\\Obsolete\\Deep"));
    ASSERT_EQ(RunScript(true, script), platform::S_OK);
    // Obsolete has gone together with its subkey Deep, and Child was not created in its place: the
    // block under a Delete key adds nothing on registration.
    EXPECT_EQ(
        DumpRegistry(Hive::CurrentUser),
        (std::set<std::string>{"Software", "Software|Marker='ours'", "Software|Other='theirs'"}));
    // Marker is taken away although its key is kept, and the neighbouring value Other is
    // untouched.
    ASSERT_EQ(RunScript(false, script), platform::S_OK);
    EXPECT_EQ(DumpRegistry(Hive::CurrentUser),
              (std::set<std::string>{"Software", "Software|Other='theirs'"}));
}

TEST_F(RegistrarTest, ReplacementsAreTakenLiterallyAndPercentCanBeEscaped) {
    // The replacement text would close the key and open an HKLM block if it were inserted before
    // parsing. It has to arrive as plain data instead, which the empty machine hive confirms. The
    // second value shows that "%%" stands for one percent sign and that the replacement's name is
    // matched regardless of case.
    const char script[] =
        "HKCU\n{\n Paths = s '%MODULE%'\n {\n val Share = s '100%% %Module%'\n }\n}";
    ASSERT_EQ(platform::RunRegistrarScript(script, {{"MODULE", "/a/b' } HKLM { X"}}, true),
              platform::S_OK);
    EXPECT_EQ(registry::GetString(Hive::CurrentUser, "Paths", ""), "/a/b' } HKLM { X");
    EXPECT_EQ(registry::GetString(Hive::CurrentUser, "Paths", "Share"), "100% /a/b' } HKLM { X");
    EXPECT_EQ(DumpRegistry(Hive::LocalMachine), std::set<std::string>{});
}

TEST_F(RegistrarTest, FaultyScriptsNameTheLineAndWriteNothing) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"HKCR\n{\n A = s 'x'\n}\nHKXX\n{\n}",
         "line 5: expected HKCR, HKCU or HKLM, found \"HKXX\""},
        {"HKCR\n{\n A = s 'x'\n B\n {\n", "line 6: a '}' is missing"},
        {"HKCR\n{\n A = s 'unclosed\n}", "line 3: quoted text is not closed"},
        {"HKCR\n{\n A = q 'x'\n}", "line 3: expected s or d, found \"q\""},
        {"HKCR\n{\n A = b '0102'\n}", "line 3: value type 'b' is not supported"},
        {"HKCR\n{\n A\n {\n  val N = d '12x'\n }\n}", "line 5: '12x' is not a 32-bit number"},
        {"HKCR\n{\n A = d 4294967296\n}", "line 3: '4294967296' is not a 32-bit number"},
        {"HKCR\n{\n val N = s 'x'\n}", "line 3: a value needs a key to belong to"},
        {"HKCR\n{\n A\n {\n  val N s 'x'\n }\n}",
         "line 5: expected '=' after the value name, found \"s\""},
        {"HKCR\n{\n A = s '%PATH%'\n}", "line 3: unknown replacement %PATH%"},
        {"HKCR\n{\n A = s '50%'\n}", "line 3: a '%' has no closing '%'"},
        {"HKCR\n{\n 'A\\B' = s 'x'\n}", "line 3: a key name 'A\\B' contains '\\'"},
        {"HKCR\n{\n '' = s 'x'\n}", "line 3: a key name is empty"},
        {"HKCR\n{\n A\n}\n}", "line 5: expected HKCR, HKCU or HKLM, found '}'"},
        {"HKCR A", "line 1: expected '{' after HKCR, found \"A\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(platform::RunRegistrarScript(c.script, {{"MODULE", "m"}}, true, &error),
                  platform::DISP_E_EXCEPTION)
            << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
    // One look after the loop is enough, since all the scripts run against the same registry and a
    // key written by an earlier one would still be there.
    EXPECT_EQ(DumpRegistry(Hive::ClassesRoot), std::set<std::string>{});
}

TEST_F(RegistrarTest, AFailedWriteTakesBackWhatWasWritten) {
    // The machine hive cannot be written: its file's place is taken by a folder.
    std::filesystem::create_directories(folder_ + "/HKEY_LOCAL_MACHINE.hive");
    // The script's HKCR block comes before the HKLM one, so the failure arrives when there are
    // already keys to take back.
    EXPECT_EQ(RunScript(true), platform::E_ACCESSDENIED);
    // Undoing follows the rules of unregistering: the NoRemove key CLSID remains even though this
    // run created it.
    EXPECT_EQ(DumpRegistry(Hive::ClassesRoot), std::set<std::string>{"CLSID"});
}

}  // namespace
