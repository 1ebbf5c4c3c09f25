#pragma once
// Late-bound calls: IDispatch with its type information, the Variant that carries one
// argument or result, and DISPPARAMS, the argument list of a call. Texts are UTF-8.
#include "platform/win/com/unknown.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

using DISPID = int32_t;
using MEMBERID = DISPID;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr MEMBERID MEMBERID_NIL = -1;

// Invoke flags.
inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

inline constexpr IID IID_IDispatch = GuidLiteral("{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_ITypeInfo = GuidLiteral("{00020401-0000-0000-C000-000000000046}");

enum TYPEKIND : uint16_t { TKIND_INTERFACE = 3, TKIND_DISPATCH = 4, TKIND_COCLASS = 5 };

// Type flags.
inline constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
inline constexpr WORD TYPEFLAG_FDUAL = 0x40;
inline constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
inline constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;

// What a type info says about its type.
struct TYPEATTR {
    GUID guid;
    TYPEKIND typekind = TKIND_INTERFACE;
    WORD wTypeFlags = 0;
    WORD wMajorVerNum = 0;
    WORD wMinorVerNum = 0;
    WORD cFuncs = 0;
    WORD cImplTypes = 0;
};

// The description of one type of a type library.
struct ITypeInfo : IUnknown {
    static constexpr const IID& iid = IID_ITypeInfo;
    virtual HRESULT GetTypeAttr(TYPEATTR* attr) = 0;
    // One id per name (names match without regard to case); DISP_E_UNKNOWNNAME, with
    // DISPID_UNKNOWN in the slots of the unknown names, when any name is not a member.
    virtual HRESULT GetIDsOfNames(const std::string* names, UINT count, MEMBERID* ids) = 0;
    // Name and help string of a member, or of the type itself for MEMBERID_NIL. Either
    // output may be null.
    virtual HRESULT GetDocumentation(MEMBERID id, std::string* name, std::string* docString) = 0;

protected:
    ~ITypeInfo() = default;
};

class Variant;
struct DISPPARAMS;

// Details of a failed Invoke.
struct EXCEPINFO {
    std::string source;
    std::string description;
    HRESULT scode = S_OK;
};

struct IDispatch : IUnknown {
    static constexpr const IID& iid = IID_IDispatch;
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, const std::string* names, UINT count, LCID lcid,
                                  DISPID* ids) = 0;
    // `result`, `excepInfo` and `argErr` may be null.
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                           Variant* result, EXCEPINFO* excepInfo, UINT* argErr) = 0;

protected:
    ~IDispatch() = default;
};

enum VARTYPE : uint16_t {
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_BYREF = 0x4000,
};

// One value of a late-bound call: empty, a 32-bit integer, a boolean, a text, an object
// reference (held with a reference of its own), or a reference to another Variant (VT_BYREF |
// VT_VARIANT, for in/out arguments; the Variant pointed to belongs to the caller). The
// accessors answer the type's neutral value when the Variant holds another type.
class Variant {
public:
    Variant() = default;
    static Variant Int(int32_t value);
    static Variant Bool(bool value);
    static Variant Text(std::string value);
    static Variant Dispatch(IDispatch* object);
    static Variant Unknown(IUnknown* object);
    static Variant Ref(Variant* target);

    VARTYPE vt() const { return vt_; }
    bool IsEmpty() const { return vt_ == VT_EMPTY; }
    int32_t AsInt() const { return vt_ == VT_I4 ? int_ : 0; }
    bool AsBool() const { return vt_ == VT_BOOL && bool_; }
    const std::string& AsText() const { return text_; }
    IDispatch* AsDispatch() const { return dispatch_.Get(); }
    IUnknown* AsUnknown() const;
    Variant* AsRef() const { return ref_; }
    // Follows a VT_BYREF | VT_VARIANT reference; otherwise this Variant itself.
    const Variant& Deref() const { return ref_ ? *ref_ : *this; }

private:
    VARTYPE vt_ = VT_EMPTY;
    int32_t int_ = 0;
    bool bool_ = false;
    std::string text_;
    ComPtr<IDispatch> dispatch_;
    ComPtr<IUnknown> unknown_;
    Variant* ref_ = nullptr;
};

// The arguments of one call. As in every late-bound call, `rgvarg` holds them last argument
// first; MakeArgs and Arg spare callers the reversal.
struct DISPPARAMS {
    std::vector<Variant> rgvarg;
    std::vector<DISPID> rgdispidNamedArgs;

    // The list for arguments given in declaration order.
    static DISPPARAMS MakeArgs(std::initializer_list<Variant> inOrder);
    // Argument `index` in declaration order, or null when the call has fewer arguments.
    const Variant* Arg(size_t index) const;
};

}  // namespace platform
