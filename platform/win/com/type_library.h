#pragma once
// Type libraries as small tables compiled into the server: the library's identity and, per
// type, its identifier, name, help string and flags. The table answers IDispatch's
// GetTypeInfo / GetIDsOfNames through TypeInfo objects, and registration writes the usual
// TypeLib and Interface keys for it.
#include "platform/win/com/dispatch.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct TypeDescription {
    TYPEKIND kind = TKIND_INTERFACE;
    GUID guid;
    std::string name;
    std::string helpString;
    WORD flags = 0;
    // An interface's base interface, or a coclass's default interface.
    GUID related;
    // Late-bound members by name.
    std::vector<std::pair<std::string, DISPID>> members;
};

struct TypeLibrary {
    GUID libid;
    std::string name;
    WORD majorVersion = 1;
    WORD minorVersion = 0;
    std::string helpString;
    std::string imports;  // the library it imports, e.g. "stdole2.tlb"
    std::vector<TypeDescription> types;

    // The type with identifier `guid`, or null.
    const TypeDescription* Find(const GUID& guid) const;
};

// A new type info for the type `guid` of `library`, which must outlive it.
// TYPE_E_ELEMENTNOTFOUND when the library has no such type.
HRESULT CreateTypeInfo(const TypeLibrary& library, const GUID& guid, ITypeInfo** info);

// HKCR\TypeLib\{libid}\<major.minor> (help string, "0\win32" = `path`, FLAGS, HELPDIR) and
// HKCR\Interface\{iid} for each dual or automation interface. The TypeLib and Interface keys
// themselves are shared and stay on unregistration.
HRESULT RegisterTypeLib(const TypeLibrary& library, const std::string& path);
HRESULT UnRegisterTypeLib(const TypeLibrary& library);

}  // namespace platform
