/*
 * Tests the COM base layer: GUID text, reference counting, aggregation, the class factory, and the
 * variants and arguments used for dispatch calls. A small class with two interfaces counts its
 * live instances, and the module lock count is read beside it, so a test can tell when an object
 * is really gone. Both counts are shared by the whole process, and the instance count is compared
 * with absolute numbers, so a reference leaked in one test would upset later ones.
 */
#include "platform/win/com/band.h"
#include "platform/win/com/dispatch.h"
#include "platform/win/com/object.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(ComGuidTest, ParseAndFormatKeepTheCaseAsWritten) {
    for (const char* text :
         {"{77C4F138-832D-424e-B411-B74E1698C97A}", "{502f4b30-cfab-40d4-ae4f-26df7dff2940}",
          "{0002DF05-0000-0000-C000-000000000046}"}) {
        const std::optional<GUID> guid = ParseGuid(text);
        ASSERT_TRUE(guid) << text;
        // The numeric fields cannot hold mixed case such as 424e beside B411, so a parsed GUID has
        // to carry its spelling along with its value.
        EXPECT_EQ(FormatGuid(*guid), text);
    }
    const std::optional<GUID> guid = ParseGuid("{77C4F138-832D-424e-B411-B74E1698C97A}");
    EXPECT_EQ(guid->Data1, 0x77C4F138u);
    EXPECT_EQ(guid->Data2, 0x832Du);
    EXPECT_EQ(guid->Data3, 0x424Eu);
    // Data4 takes the last two groups byte by byte in written order, B4 11 B7 4E 16 98 C9 7A, so
    // index 0 is B4 and index 7 is 7A.
    EXPECT_EQ(guid->Data4[0], 0xB4);
    EXPECT_EQ(guid->Data4[7], 0x7A);
}

TEST(ComGuidTest, EqualityIgnoresCaseAndNumericGuidsFormatUpper) {
    // Comparison must go by value alone and leave out the spelling that parsing keeps.
    EXPECT_EQ(*ParseGuid("{77c4f138-832d-424e-b411-b74e1698c97a}"),
              *ParseGuid("{77C4F138-832D-424E-B411-B74E1698C97A}"));
    EXPECT_FALSE(*ParseGuid("{77C4F138-832D-424e-B411-B74E1698C97A}") ==
                 *ParseGuid("{77C4F138-832D-424e-B411-B74E1698C97B}"));
    // Built from numbers, this GUID has no spelling to keep, so it is formatted in upper case.
    const GUID numeric{0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    EXPECT_EQ(numeric, IID_IDispatch);
    EXPECT_EQ(FormatGuid(numeric), "{00020400-0000-0000-C000-000000000046}");
}

TEST(ComGuidTest, MalformedTextsAreRejected) {
    // Each text breaks one rule, in this order: empty, no braces, no closing brace, a digit too
    // many, an underscore for a dash, a G among the hex digits, a digit too few.
    for (const char* text :
         {"", "77C4F138-832D-424e-B411-B74E1698C97A", "{77C4F138-832D-424e-B411-B74E1698C97A",
          "{77C4F138-832D-424e-B411-B74E1698C97AA}", "{77C4F138_832D-424e-B411-B74E1698C97A}",
          "{77C4F13G-832D-424e-B411-B74E1698C97A}", "{77C4F138-832D-424e-B411-B74E1698C97}"}) {
        EXPECT_FALSE(ParseGuid(text)) << text;
    }
}

// A small class with two interfaces, counting its live instances.
constexpr IID IID_ITestThing = GuidLiteral("{11111111-2222-3333-4444-555555555555}");
struct ITestThing : IUnknown {
    static constexpr const IID& iid = IID_ITestThing;
    virtual int Value() = 0;
};

// Changed only by the constructor and destructor of Thing, without locking, so instances must be
// created and released on one thread.
int g_liveThings = 0;

// Defines no QueryInterface, AddRef or Release and so stays abstract; ComObject<Thing> completes
// it and makes it creatable.
class Thing : public ITestThing, public IOleWindow {
public:
    Thing() { ++g_liveThings; }
    ~Thing() { --g_liveThings; }
    // The pointer is returned without adding a reference, and null means the interface is not
    // supported. Each cast matters: the two bases have separate IUnknown parts, so converting this
    // straight to IUnknown would be ambiguous.
    IUnknown* FindInterface(REFIID riid) {
        if (riid == IID_ITestThing) return static_cast<ITestThing*>(this);
        if (riid == IID_IOleWindow) return static_cast<IOleWindow*>(this);
        return nullptr;
    }
    int Value() override { return 42; }
    HRESULT GetWindow(HWND* window) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
};

// An outer object that aggregates a Thing: it answers its own interface and hands out the
// inner object's ones, as an aggregating class does.
class Outer : public IServiceProvider {
public:
    // IUnknown is requested because an aggregated object may be created with no other interface.
    // The members are initialised before this body runs, so refs is already 1 if the inner object
    // counts on it.
    Outer() {
        EXPECT_EQ(
            ComObject<Thing>::CreateInstance(this, IID_IUnknown, inner_.ReleaseAndGetVoidAddress()),
            S_OK);
    }
    // The inner object points back here without holding a counted reference, so it must be
    // released while this object is still whole.
    ~Outer() { inner_.Reset(); }
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IServiceProvider) {
            *out = static_cast<IServiceProvider*>(this);
            AddRef();
            return S_OK;
        }
        // inner_ is the inner object's own unknown and answers for itself. Its other interfaces
        // pass queries back to this method, so calling through one of those would recurse without
        // end.
        return inner_->QueryInterface(riid, out);
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, as the tests keep this object on the stack and only look at
    // the count.
    ULONG Release() override { return --refs; }
    HRESULT QueryService(REFGUID, REFIID, void**) override { return E_NOTIMPL; }

    ULONG refs = 1;
    ComPtr<IUnknown> inner_;
};

TEST(ComObjectTest, ReferencesKeepTheObjectAndTheModuleAlive) {
    // The lock count is compared with its starting value, so locks held elsewhere in the process
    // don't matter.
    const ULONG locksBefore = ModuleLockCount();
    ComPtr<ITestThing> thing;
    ASSERT_EQ(
        ComObject<Thing>::CreateInstance(nullptr, IID_ITestThing, thing.ReleaseAndGetVoidAddress()),
        S_OK);
    EXPECT_EQ(thing->Value(), 42);
    EXPECT_EQ(g_liveThings, 1);
    EXPECT_EQ(ModuleLockCount(), locksBefore + 1);

    ComPtr<IOleWindow> window;
    ASSERT_EQ(thing.As(&window), S_OK);
    ComPtr<IUnknown> unknownA, unknownB;
    // The two unknowns are asked for through different bases of Thing. COM identifies an object by
    // comparing these pointers, so both queries must give the same base.
    ASSERT_EQ(thing.As(&unknownA), S_OK);
    ASSERT_EQ(window.As(&unknownB), S_OK);
    EXPECT_EQ(unknownA.Get(), unknownB.Get());  // one identity from every interface

    ComPtr<IDeskBand> missing;
    EXPECT_EQ(thing.As(&missing), E_NOINTERFACE);
    EXPECT_FALSE(missing);

    thing.Reset();
    window.Reset();
    unknownA.Reset();
    EXPECT_EQ(g_liveThings, 1);  // the last reference still holds it
    unknownB.Reset();
    EXPECT_EQ(g_liveThings, 0);
    EXPECT_EQ(ModuleLockCount(), locksBefore);
}

TEST(ComObjectTest, AggregatedObjectDelegatesToItsOuterUnknown) {
    {
        Outer outer;
        ASSERT_TRUE(outer.inner_);
        EXPECT_EQ(g_liveThings, 1);
        EXPECT_EQ(outer.refs, 1u);  // creating the inner object leaves the outer count alone

        ComPtr<ITestThing> thing;
        ASSERT_EQ(outer.QueryInterface(IID_ITestThing, thing.ReleaseAndGetVoidAddress()), S_OK);
        EXPECT_EQ(outer.refs, 2u);  // the inner interface counts on the outer object

        // Asking an inner interface for IUnknown or another interface goes to the outer.
        ComPtr<IUnknown> identity;
        ASSERT_EQ(thing.As(&identity), S_OK);
        EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(static_cast<IServiceProvider*>(&outer)));
        ComPtr<IServiceProvider> provider;
        EXPECT_EQ(thing.As(&provider), S_OK);
        // One reference for the outer object itself, plus thing, identity and provider, makes 4.
        EXPECT_EQ(outer.refs, 4u);
        thing.Reset();
        identity.Reset();
        provider.Reset();
        EXPECT_EQ(outer.refs, 1u);
        EXPECT_EQ(g_liveThings, 1);
    }
    EXPECT_EQ(g_liveThings, 0);  // released with the outer object's reference to it
}

TEST(ComObjectTest, AggregationOnlyHandsOutTheInnerUnknown) {
    Outer outer;
    // Starts out non-null, so the null seen afterwards shows that the refused call cleared it.
    void* out = &outer;
    EXPECT_EQ(ComObject<Thing>::CreateInstance(&outer, IID_ITestThing, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_liveThings, 1);  // only the outer's own inner object
    EXPECT_EQ(ComObject<Thing>::CreateInstance(nullptr, IID_IDeskBand, &out), E_NOINTERFACE);
    EXPECT_EQ(g_liveThings, 1);  // the object refused is gone again
}

TEST(ComObjectTest, ClassFactoryCreatesObjectsAndLocksTheServer) {
    IClassFactory& factory = ClassFactory<Thing>::Instance();
    const ULONG locksBefore = ModuleLockCount();
    ASSERT_EQ(factory.LockServer(1), S_OK);
    EXPECT_EQ(ModuleLockCount(), locksBefore + 1);
    ASSERT_EQ(factory.LockServer(0), S_OK);
    EXPECT_EQ(ModuleLockCount(), locksBefore);

    ComPtr<IOleWindow> window;
    ASSERT_EQ(factory.CreateInstance(nullptr, IID_IOleWindow, window.ReleaseAndGetVoidAddress()),
              S_OK);
    EXPECT_EQ(window->ContextSensitiveHelp(1), S_OK);
    // A null result pointer is refused, and the lock count at the end shows that this call left no
    // object behind.
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IOleWindow, nullptr), E_POINTER);
    window.Reset();
    EXPECT_EQ(ModuleLockCount(), locksBefore);
}

TEST(ComDispatchTest, ArgumentsAreStoredLastFirstAndReadInOrder) {
    // The last argument only points at target, so target has to outlive params.
    Variant target = Variant::Text("about:blank");
    DISPPARAMS params =
        DISPPARAMS::MakeArgs({Variant::Text("{77C4F138-832D-424e-B411-B74E1698C97A}"),
                              Variant::Bool(true), Variant(), Variant::Ref(&target)});
    ASSERT_EQ(params.rgvarg.size(), 4u);
    // Index 0 of the array is the last argument, the reference; Arg reverses this, so with four
    // arguments Arg(0) is rgvarg[3].
    EXPECT_EQ(params.rgvarg[0].vt(), VT_BYREF | VT_VARIANT);
    EXPECT_EQ(params.Arg(0)->AsText(), "{77C4F138-832D-424e-B411-B74E1698C97A}");
    EXPECT_TRUE(params.Arg(1)->AsBool());
    EXPECT_TRUE(params.Arg(2)->IsEmpty());
    EXPECT_EQ(params.Arg(3)->Deref().AsText(), "about:blank");
    // An index past the end gives null, so a callee can test for an argument that was not passed.
    EXPECT_EQ(params.Arg(4), nullptr);
    EXPECT_EQ(Variant::Text("7").AsInt(), 0);  // no conversion between types
}

TEST(ComDispatchTest, VariantHoldsAReferenceToItsObject) {
    ComPtr<IUnknown> thing;
    ASSERT_EQ(
        ComObject<Thing>::CreateInstance(nullptr, IID_IUnknown, thing.ReleaseAndGetVoidAddress()),
        S_OK);
    {
        Variant copy;
        {
            // The variant adds its own reference, and so does the copy made from it. Once held has
            // gone out of scope and thing is reset, copy alone keeps the object alive.
            Variant held = Variant::Unknown(thing.Get());
            copy = held;
        }
        thing.Reset();
        EXPECT_EQ(g_liveThings, 1);
        EXPECT_NE(copy.AsUnknown(), nullptr);
    }
    EXPECT_EQ(g_liveThings, 0);
}

}  // namespace
