#include "platform/win/com/type_library.h"

#include "platform/win/com/object.h"
#include "platform/win/com/registrar.h"
#include "platform/os/same_name.h"

namespace platform {
namespace {

// The proxy of automation interfaces, marshalled from their type library.
constexpr const char kAutomationProxy[] = "{00020424-0000-0000-C000-000000000046}";

class TypeInfo : public ITypeInfo {
public:
    IUnknown* FindInterface(REFIID riid) {
        return riid == IID_ITypeInfo ? static_cast<ITypeInfo*>(this) : nullptr;
    }
    void Init(const TypeDescription* type, const TypeLibrary* library) {
        type_ = type;
        library_ = library;
    }

    HRESULT GetTypeAttr(TYPEATTR* attr) override {
        if (!attr) return E_POINTER;
        *attr = TYPEATTR{};
        attr->guid = type_->guid;
        attr->typekind = type_->kind;
        attr->wTypeFlags = type_->flags;
        attr->wMajorVerNum = library_->majorVersion;
        attr->wMinorVerNum = library_->minorVersion;
        attr->cFuncs = static_cast<WORD>(type_->members.size());
        attr->cImplTypes = 1;
        return S_OK;
    }

    HRESULT GetIDsOfNames(const std::string* names, UINT count, MEMBERID* ids) override {
        if ((!names || !ids) && count > 0) return E_POINTER;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (const auto& [name, id] : type_->members)
                if (SameName(name, names[i])) ids[i] = id;
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    HRESULT GetDocumentation(MEMBERID id, std::string* name, std::string* docString) override {
        if (id == MEMBERID_NIL) {
            if (name) *name = type_->name;
            if (docString) *docString = type_->helpString;
            return S_OK;
        }
        for (const auto& [memberName, memberId] : type_->members) {
            if (memberId != id) continue;
            if (name) *name = memberName;
            if (docString) docString->clear();
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }

private:
    const TypeDescription* type_ = nullptr;
    const TypeLibrary* library_ = nullptr;
};

// The registrar script of a library; every text from the table is quoted.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '%') out += '%';  // a literal percent sign
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

std::string TypeLibScript(const TypeLibrary& library) {
    const std::string version =
        std::to_string(library.majorVersion) + "." + std::to_string(library.minorVersion);
    const std::string libid = FormatGuid(library.libid);
    std::string script = "HKCR\n{\n NoRemove TypeLib\n {\n  " + Quote(libid) + "\n  {\n";
    script += "   ForceRemove " + Quote(version) + " = s " + Quote(library.helpString) + "\n";
    script += "   {\n    '0'\n    {\n     win32 = s '%PATH%'\n    }\n";
    script += "    FLAGS = s '0'\n    HELPDIR = s '%FOLDER%'\n   }\n  }\n }\n";
    script += " NoRemove Interface\n {\n";
    for (const TypeDescription& type : library.types) {
        if (type.kind == TKIND_COCLASS ||
            !(type.flags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)))
            continue;
        script += "  ForceRemove " + Quote(FormatGuid(type.guid)) + " = s " + Quote(type.name) +
                  "\n  {\n";
        script += std::string("   ProxyStubClsid = s '") + kAutomationProxy + "'\n";
        script += std::string("   ProxyStubClsid32 = s '") + kAutomationProxy + "'\n";
        script += "   TypeLib = s " + Quote(libid) + "\n   {\n    val Version = s " +
                  Quote(version) + "\n   }\n  }\n";
    }
    script += " }\n}\n";
    return script;
}

HRESULT RunTypeLibScript(const TypeLibrary& library, const std::string& path, bool doRegister) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const HRESULT hr = RunRegistrarScript(TypeLibScript(library),
                                          {{"PATH", path}, {"FOLDER", folder}}, doRegister);
    return hr == DISP_E_EXCEPTION ? SELFREG_E_TYPELIB : hr;
}

}  // namespace

const TypeDescription* TypeLibrary::Find(const GUID& guid) const {
    for (const TypeDescription& type : types)
        if (type.guid == guid) return &type;
    return nullptr;
}

HRESULT CreateTypeInfo(const TypeLibrary& library, const GUID& guid, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    const TypeDescription* type = library.Find(guid);
    if (!type) return TYPE_E_ELEMENTNOTFOUND;
    ComPtr<ITypeInfo> created;
    const HRESULT hr = ComObject<TypeInfo>::CreateInstance(nullptr, IID_ITypeInfo,
                                                           created.ReleaseAndGetVoidAddress());
    if (FAILED(hr)) return hr;
    static_cast<TypeInfo*>(created.Get())->Init(type, &library);
    *info = created.Detach();
    return S_OK;
}

HRESULT RegisterTypeLib(const TypeLibrary& library, const std::string& path) {
    return RunTypeLibScript(library, path, true);
}

HRESULT UnRegisterTypeLib(const TypeLibrary& library) {
    return RunTypeLibScript(library, "", false);
}

}  // namespace platform
