// The toolbar server as the browser and the installer meet it: libFormBand.so loaded at run
// time and used through its four exports only.
#include "platform/win/com/dispatch.h"
#include "platform/win/registry.h"
#include "tests/support/build_folders.h"
#include "tests/support/environment.h"
#include "tests/support/registry_dump.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

using namespace platform;
using testsupport::DumpRegistry;

// Checks what registration writes and removes, how class objects and the objects they create keep
// the module locked, and which symbols the library exports. The fixture points the registry at a
// directory of its own before loading the library, then resolves the entry points into function
// pointers that the tests call directly. Expected registry contents are built as sets of text
// lines and compared whole with a dump of the hive, so an extra key fails just as a missing one
// does. The path-length test stays outside the fixture because it must load a copy from a long
// folder.
constexpr CLSID kClsid = GuidLiteral("{77C4F138-832D-424e-B411-B74E1698C97A}");
constexpr IID kIidZorvaneBar = GuidLiteral("{E27F6938-8F59-4A5C-B0BE-F83FCAE58A10}");
const std::string kLibrary = testsupport::BinDir() + "/libFormBand.so";

class ToolbarServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the library is loaded, so that code run at load time sees it as well as the
        // later calls.
        setenv("VAULTCORE_REGISTRY_DIR", testsupport::MakeTempDir("registry").c_str(), 1);
        // RTLD_NOW makes an unresolved symbol fail here with a message, not in the middle of a
        // test at the first call.
        module_ = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        registerServer_ = Export<HRESULT (*)()>("DllRegisterServer");
        unregisterServer_ = Export<HRESULT (*)()>("DllUnregisterServer");
        getClassObject_ = Export<HRESULT (*)(REFCLSID, REFIID, void**)>("DllGetClassObject");
        canUnloadNow_ = Export<HRESULT (*)()>("DllCanUnloadNow");
    }
    // A fatal failure in SetUp skips the test body but still runs this, so module_ can be null.
    // COM pointers stay local to the test bodies: one kept in the fixture would be released after
    // its code was unloaded.
    void TearDown() override {
        if (module_) dlclose(module_);
    }

    // A missing name is reported without stopping, so one run lists each export that is absent. F
    // must match the real signature, since dlsym returns a bare address and the cast checks
    // nothing.
    template <class F>
    F Export(const char* name) {
        auto f = reinterpret_cast<F>(dlsym(module_, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    void* module_ = nullptr;
    HRESULT (*registerServer_)() = nullptr;
    HRESULT (*unregisterServer_)() = nullptr;
    HRESULT (*getClassObject_)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT (*canUnloadNow_)() = nullptr;
};

// A bare line is a key, "key|name='text'" is a string value, and "key|='text'" is the key's
// default value. `module` must be the resolved path, as it is compared letter for letter.
std::set<std::string> RegisteredClassesRoot(const std::string& module) {
    const std::string clsid = "CLSID\\{77C4F138-832D-424e-B411-B74E1698C97A}";
    const std::string lib = "TypeLib\\{502F4B30-CFAB-40d4-AE4F-26DF7DFF2940}";
    const std::string itf = "Interface\\{E27F6938-8F59-4A5C-B0BE-F83FCAE58A10}";
    // Cuts at the last slash: "/opt/x/libFormBand.so" gives "/opt/x", the value expected under
    // HELPDIR.
    const std::string folder = module.substr(0, module.rfind('/'));
    return {
        "FormBand.ZiruvUro.1",
        "FormBand.ZiruvUro.1|='Zorvane Vidazave Dodazid'",
        "FormBand.ZiruvUro.1\\CLSID",
        "FormBand.ZiruvUro.1\\CLSID|='{77C4F138-832D-424e-B411-B74E1698C97A}'",
        "FormBand.ZiruvUro",
        "FormBand.ZiruvUro|='Zorvane Vidazave Dodazid'",
        "FormBand.ZiruvUro\\CLSID",
        "FormBand.ZiruvUro\\CLSID|='{77C4F138-832D-424e-B411-B74E1698C97A}'",
        "FormBand.ZiruvUro\\CurVer",
        "FormBand.ZiruvUro\\CurVer|='FormBand.ZiruvUro.1'",
        "CLSID",
        clsid,
        clsid + "|='Zorvane Vidazave Dodazid'",
        clsid + "\\ProgID",
        clsid + "\\ProgID|='FormBand.ZiruvUro.1'",
        clsid + "\\VersionIndependentProgID",
        clsid + "\\VersionIndependentProgID|='FormBand.ZiruvUro'",
        clsid + "\\Programmable",
        clsid + "\\InprocServer32",
        clsid + "\\InprocServer32|='" + module + "'",
        clsid + "\\InprocServer32|ThreadingModel='Apartment'",
        clsid + "\\TypeLib",
        clsid + "\\TypeLib|='{502F4B30-CFAB-40d4-AE4F-26DF7DFF2940}'",
        "TypeLib",
        lib,
        lib + "\\1.0",
        lib + "\\1.0|='FormBand 1.0 Type Library'",
        lib + "\\1.0\\0",
        lib + "\\1.0\\0\\win32",
        lib + "\\1.0\\0\\win32|='" + module + "'",
        lib + "\\1.0\\FLAGS",
        lib + "\\1.0\\FLAGS|='0'",
        lib + "\\1.0\\HELPDIR",
        lib + "\\1.0\\HELPDIR|='" + folder + "'",
        "Interface",
        itf,
        itf + "|='IZorvaneBar'",
        itf + "\\ProxyStubClsid",
        itf + "\\ProxyStubClsid|='{00020424-0000-0000-C000-000000000046}'",
        itf + "\\ProxyStubClsid32",
        itf + "\\ProxyStubClsid32|='{00020424-0000-0000-C000-000000000046}'",
        itf + "\\TypeLib",
        itf + "\\TypeLib|='{502F4B30-CFAB-40d4-AE4F-26DF7DFF2940}'",
        itf + "\\TypeLib|Version='1.0'",
    };
}

// Keys expected to survive unregistering, since other software keeps its entries below them too.
// They are also the starting set for RegisteredMachine.
const std::set<std::string> kMachineParents = {
    "Software",
    "Software\\Microsoft",
    "Software\\Microsoft\\Internet Explorer",
    "Software\\Microsoft\\Internet Explorer\\Extensions",
    "Software\\Microsoft\\Internet Explorer\\Toolbar",
    "Software\\Microsoft\\Windows",
    "Software\\Microsoft\\Windows\\CurrentVersion",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects",
};

std::set<std::string> RegisteredMachine(const std::string& module) {
    const std::string ext =
        "Software\\Microsoft\\Internet "
        "Explorer\\Extensions\\{B5C454B2-B09F-4adb-A1F5-73A411E9C852}";
    const std::string bho =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper "
        "Objects\\{77C4F138-832D-424e-B411-B74E1698C97A}";
    // The Toolbar entry below is a value in one of these parent keys, so it needs no key line of
    // its own.
    std::set<std::string> lines = kMachineParents;
    lines.insert({
        "Software\\Microsoft\\Internet Explorer\\Toolbar|{77C4F138-832D-424e-B411-B74E1698C97A}="
        "'Zorvane Vidazave Dodazid'",
        ext,
        ext + "|=''",
        ext + "|BandClsid='{77C4F138-832D-424e-B411-B74E1698C97A}'",
        ext + "|ButtonText='Zorvane'",
        ext + "|CLSID='{E0DD6CAB-2D10-11D2-8F1A-0000F87ABD16}'",
        ext + "|Default Visible='Yes'",
        ext + "|HotIcon='" + module + ",3'",
        ext + "|Icon='" + module + ",3'",
        ext + "|MenuText='Zorvane Vidazave Dodazid'",
        bho,
        bho + "|=''",
        bho + "|NoExplorer=1",
    });
    return lines;
}

// The second round of each loop shows that repeating the call succeeds and changes nothing.
TEST_F(ToolbarServerTest, RegisterTwiceThenUnregisterTwiceLeavesExactlyTheExpectedKeys) {
    char resolved[PATH_MAX];
    // The registered path has symbolic links and relative parts resolved, so kLibrary itself might
    // not match it.
    ASSERT_NE(realpath(kLibrary.c_str(), resolved), nullptr);
    const std::string module = resolved;

    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(registerServer_(), S_OK) << "round " << round;
        EXPECT_EQ(DumpRegistry(Hive::ClassesRoot), RegisteredClassesRoot(module));
        EXPECT_EQ(DumpRegistry(Hive::LocalMachine), RegisteredMachine(module));
    }
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(unregisterServer_(), S_OK) << "round " << round;
        EXPECT_EQ(DumpRegistry(Hive::ClassesRoot),
                  (std::set<std::string>{"CLSID", "TypeLib", "Interface"}));
        EXPECT_EQ(DumpRegistry(Hive::LocalMachine), kMachineParents);
    }
}

TEST_F(ToolbarServerTest, UnregisteringWhatWasNeverRegisteredSucceeds) {
    ASSERT_EQ(unregisterServer_(), S_OK);
    // Nothing was registered in this test's registry, yet the parent key exists afterwards:
    // unregistering alone leaves it there.
    EXPECT_TRUE(
        registry::KeyExists(Hive::LocalMachine, "Software\\Microsoft\\Internet Explorer\\Toolbar"));
}

TEST_F(ToolbarServerTest, ClassObjectCreatesObjectsThatHoldTheModule) {
    // Starts non-null, so the null check below proves that the failed call cleared it.
    void* out = &out;
    EXPECT_EQ(getClassObject_(IID_IDispatch, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);

    ComPtr<IClassFactory> factory;
    // The same class id as kClsid in lower case: ids are compared by value, not by spelling.
    ASSERT_EQ(getClassObject_(*ParseGuid("{77c4f138-832d-424e-b411-b74e1698c97a}"),
                              IID_IClassFactory, factory.ReleaseAndGetVoidAddress()),
              S_OK);
    EXPECT_EQ(canUnloadNow_(), S_OK);  // a held class object alone does not lock the module

    ComPtr<IDispatch> bar;
    ASSERT_EQ(factory->CreateInstance(nullptr, kIidZorvaneBar, bar.ReleaseAndGetVoidAddress()),
              S_OK);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    UINT count = 0;
    ASSERT_EQ(bar->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(bar->GetTypeInfo(0, 0, info.ReleaseAndGetAddressOf()), S_OK);
    std::string name, help;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, &help), S_OK);
    EXPECT_EQ(name, "IZorvaneBar");
    EXPECT_EQ(help, "IZorvaneBar Interface");
    TYPEATTR attr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr.guid, kIidZorvaneBar);
    EXPECT_TRUE(attr.wTypeFlags & TYPEFLAG_FDUAL);
    // The count is 1, so index 0 is the only valid one.
    EXPECT_EQ(bar->GetTypeInfo(1, 0, info.ReleaseAndGetAddressOf()), DISP_E_BADINDEX);
    bar.Reset();
    EXPECT_EQ(canUnloadNow_(), S_OK);

    // LockServer holds the module with no object alive, and each lock needs its matching unlock.
    ASSERT_EQ(factory->LockServer(1), S_OK);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    ASSERT_EQ(factory->LockServer(0), S_OK);
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST_F(ToolbarServerTest, ObjectsCanBeAggregated) {
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject_(kClsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddress()), S_OK);
    // A stand-in outer object: the inner object's interfaces count on it.
    struct Outer : IUnknown {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
        // Starts at 1 for the test's own reference. Release never deletes, because the object
        // lives on the stack.
        ULONG refs = 1;
    } outer;
    void* refused = nullptr;
    // COM allows only IUnknown to be requested when creating an object with an outer one.
    EXPECT_EQ(factory->CreateInstance(&outer, kIidZorvaneBar, &refused), CLASS_E_NOAGGREGATION);
    ComPtr<IUnknown> inner;
    ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, inner.ReleaseAndGetVoidAddress()),
              S_OK);
    ComPtr<IDispatch> bar;
    ASSERT_EQ(QueryInterfaceFor(inner.Get(), &bar), S_OK);
    // One reference from the test plus one from `bar`. `inner` keeps its own count, otherwise this
    // would be 3.
    EXPECT_EQ(outer.refs, 2u);
    EXPECT_EQ(canUnloadNow_(), S_FALSE);
    // `bar` goes first: its reference counts on the outer object and does not keep the inner one
    // alive, so releasing `inner` earlier would leave `bar` dangling.
    bar.Reset();
    inner.Reset();
    EXPECT_EQ(outer.refs, 1u);
    EXPECT_EQ(canUnloadNow_(), S_OK);
}

TEST(ToolbarServerPathTest, ALibraryPathOver259CharactersFailsRegistration) {
    setenv("VAULTCORE_REGISTRY_DIR", testsupport::MakeTempDir("registry").c_str(), 1);
    // Each pass adds 61 characters, so a 30-character start grows to 91, 152, 213 and 274. Short
    // components keep each name within the file system's own limit.
    std::string folder = testsupport::MakeTempDir("long");
    while (folder.size() < 260) folder += "/" + std::string(60, 'd');
    std::filesystem::create_directories(folder);
    const std::string copy = folder + "/libFormBand.so";
    std::filesystem::copy_file(kLibrary, copy);
    // The copy is a separate file, so it loads as a module of its own whose path is the long one.
    void* module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    EXPECT_EQ(registerServer(), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    // Pins the number: failure bit, facility 7 for Win32 and code 0x7A, which is 122.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), MakeHresult(0x8007007Au));
    // The refused registration must not leave the program id behind.
    EXPECT_FALSE(registry::KeyExists(Hive::ClassesRoot, "FormBand.ZiruvUro"));
    dlclose(module);
}

TEST_F(ToolbarServerTest, ExportsExactlyTheFourEntryPoints) {
    // Lists the dynamic symbols the library defines itself, leaving out those it imports.
    const testsupport::ProgramRun nm =
        testsupport::RunProgram("nm", {"-D", "--defined-only", kLibrary});
    ASSERT_EQ(nm.status, 0) << nm.err;
    std::set<std::string> exported;
    std::istringstream lines(nm.out);
    // A defined symbol prints as address, type letter and name, so words are read in threes and
    // the third is kept.
    for (std::string address, type, name; lines >> address >> type >> name;) exported.insert(name);
    EXPECT_EQ(exported, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                               "DllRegisterServer", "DllUnregisterServer"}));
}

}  // namespace
