#pragma once
// The fixed identifiers and registry places of the toolbar server.
#include "platform/win/com/guid.h"
#include "session_client/program_title.h"

namespace formband {

inline constexpr platform::CLSID CLSID_ZiruvUro =
    platform::GuidLiteral("{77C4F138-832D-424e-B411-B74E1698C97A}");
inline constexpr platform::GUID LIBID_FormBandLib =
    platform::GuidLiteral("{502F4B30-CFAB-40d4-AE4F-26DF7DFF2940}");
inline constexpr platform::IID IID_IZorvaneBar =
    platform::GuidLiteral("{E27F6938-8F59-4A5C-B0BE-F83FCAE58A10}");
// The browser's toolbar button that shows the band.
inline constexpr platform::GUID kExtensionButton =
    platform::GuidLiteral("{B5C454B2-B09F-4adb-A1F5-73A411E9C852}");
// An earlier helper-object registration, removed when the band starts.
inline constexpr platform::CLSID kOldHelperObject =
    platform::GuidLiteral("{55C4F138-333D-424e-B411-B74A1698C97A}");

// The program title (kProgramTitle) is also the toolbar registration value's data.

// Under HKEY_LOCAL_MACHINE: the browser's list of toolbars and of helper objects.
inline constexpr char kToolbarKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar";
inline constexpr char kHelperObjectsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";

}  // namespace formband
