#include "platform/win/com/type_library.h"
#include "platform/win/registry.h"
#include "tests/support/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace platform;

// Built on the first call and handed out by reference after that. The coclass repeats the
// interface's GUID in the slot where the interface itself has IID_IDispatch, and the version pair
// 1, 0 turns up as "1.0" in the registry paths below.
const TypeLibrary& DemoLibrary() {
    static const TypeLibrary library{GuidLiteral("{502F4B30-CFAB-40d4-AE4F-26DF7DFF2940}"),
                                     "DemoLib",
                                     1,
                                     0,
                                     "Demo 1.0 Type Library",
                                     "stdole2.tlb",
                                     {{TKIND_INTERFACE,
                                       GuidLiteral("{E27F6938-8F59-4A5C-B0BE-F83FCAE58A10}"),
                                       "IDemo",
                                       "IDemo Interface",
                                       TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION,
                                       IID_IDispatch,
                                       {{"Refresh", 1}, {"Title", 2}}},
                                      {TKIND_COCLASS,
                                       GuidLiteral("{77C4F138-832D-424e-B411-B74E1698C97A}"),
                                       "Demo",
                                       "Demo Class",
                                       TYPEFLAG_FCANCREATE,
                                       GuidLiteral("{E27F6938-8F59-4A5C-B0BE-F83FCAE58A10}"),
                                       {}}}};
    return library;
}

TEST(ComTypeLibraryTest, TypeInfoAnswersNamesIdsAndAttributes) {
    ComPtr<ITypeInfo> info;
    // The id is typed in lower case while the library spells it in upper case: the lookup works on
    // the parsed GUID, and FormatGuid gives the upper-case form back.
    ASSERT_EQ(CreateTypeInfo(DemoLibrary(), *ParseGuid("{e27f6938-8f59-4a5c-b0be-f83fcae58a10}"),
                             info.ReleaseAndGetAddressOf()),
              S_OK);
    TYPEATTR attr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(FormatGuid(attr.guid), "{E27F6938-8F59-4A5C-B0BE-F83FCAE58A10}");
    EXPECT_EQ(attr.wTypeFlags, TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(attr.cFuncs, 2);

    // One unknown name makes the whole call fail, yet the array is still filled: "title" gives 2
    // and "REFRESH" gives 1 regardless of case, and the middle slot gets DISPID_UNKNOWN.
    const std::string names[] = {"title", "Missing", "REFRESH"};
    DISPID ids[3];
    EXPECT_EQ(info->GetIDsOfNames(names, 3, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    EXPECT_EQ(ids[2], 1);

    std::string name, help;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &help), S_OK);
    EXPECT_EQ(name, "IDemo");
    EXPECT_EQ(help, "IDemo Interface");
    // The members have ids 1 and 2, so 7 is an error and does not fall back to the text of the
    // type itself.
    EXPECT_EQ(info->GetDocumentation(7, &name, nullptr), TYPE_E_ELEMENTNOTFOUND);

    ComPtr<ITypeInfo> none;
    EXPECT_EQ(CreateTypeInfo(DemoLibrary(), IID_IUnknown, none.ReleaseAndGetAddressOf()),
              TYPE_E_ELEMENTNOTFOUND);
    EXPECT_FALSE(none);
}

TEST(ComTypeLibraryTest, RegistrationWritesTheLibraryAndItsInterfacesAndRemovesThem) {
    setenv("VAULTCORE_REGISTRY_DIR", testsupport::MakeTempDir("typelib").c_str(), 1);
    const std::string lib = "TypeLib\\{502F4B30-CFAB-40d4-AE4F-26DF7DFF2940}";
    const std::string itf = "Interface\\{E27F6938-8F59-4A5C-B0BE-F83FCAE58A10}";
    // The second round registers over the keys of the first and has to end with the same values
    // and still a single interface key.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(RegisterTypeLib(DemoLibrary(), "/opt/demo 100%/libDemo.so"), S_OK);
        EXPECT_EQ(registry::GetString(Hive::ClassesRoot, lib + "\\1.0", ""),
                  "Demo 1.0 Type Library");
        EXPECT_EQ(registry::GetString(Hive::ClassesRoot, lib + "\\1.0\\0\\win32", ""),
                  "/opt/demo 100%/libDemo.so");
        EXPECT_EQ(registry::GetString(Hive::ClassesRoot, lib + "\\1.0\\HELPDIR", ""),
                  "/opt/demo 100%");
        EXPECT_EQ(registry::GetString(Hive::ClassesRoot, itf, ""), "IDemo");
        EXPECT_EQ(registry::GetString(Hive::ClassesRoot, itf + "\\TypeLib", "Version"), "1.0");
        EXPECT_EQ(registry::SubKeys(Hive::ClassesRoot, "Interface").size(), 1u);  // no coclass
    }
    // In the second round there is nothing left to remove, and that still counts as success.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(UnRegisterTypeLib(DemoLibrary()), S_OK);
        EXPECT_TRUE(registry::SubKeys(Hive::ClassesRoot, "TypeLib").empty());
        EXPECT_TRUE(registry::SubKeys(Hive::ClassesRoot, "Interface").empty());
    }
}

}  // namespace
