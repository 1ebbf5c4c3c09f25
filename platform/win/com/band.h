#pragma once
// The interfaces between a toolbar band and the browser that hosts it: the band's window and
// docking calls, its band information, its site, keyboard focus, and the service lookup
// through which a band reaches the browser of its window.
#include "platform/win/com/unknown.h"

#include <string>

namespace platform {

inline constexpr IID IID_IOleWindow = GuidLiteral("{00000114-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDockingWindow = GuidLiteral("{012DD920-7B26-11D0-8CA9-00A0C92DBFE8}");
inline constexpr IID IID_IDeskBand = GuidLiteral("{EB0FE172-1A3A-11D0-89B3-00A0C90A90AC}");
inline constexpr IID IID_IObjectWithSite = GuidLiteral("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
inline constexpr IID IID_IInputObject = GuidLiteral("{68284FAA-6A48-11D0-8C78-00C04FD918B4}");
inline constexpr IID IID_IInputObjectSite = GuidLiteral("{F1DB8392-7331-11D0-8C99-00A0C92DBFE8}");
inline constexpr IID IID_IOleCommandTarget = GuidLiteral("{B722BCCB-4E68-101B-A2BC-00AA00404770}");
inline constexpr IID IID_IServiceProvider = GuidLiteral("{6D5140C1-7436-11CE-8034-00AA006009FA}");

// The service under which a band site offers the browser of its window.
inline constexpr GUID SID_SWebBrowserApp = GuidLiteral("{0002DF05-0000-0000-C000-000000000046}");

struct IOleWindow : IUnknown {
    static constexpr const IID& iid = IID_IOleWindow;
    virtual HRESULT GetWindow(HWND* window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

protected:
    ~IOleWindow() = default;
};

struct IDockingWindow : IOleWindow {
    static constexpr const IID& iid = IID_IDockingWindow;
    virtual HRESULT ShowDW(BOOL show) = 0;
    virtual HRESULT CloseDW(DWORD reserved) = 0;
    virtual HRESULT ResizeBorderDW(const RECT* border, IUnknown* site, BOOL reserved) = 0;

protected:
    ~IDockingWindow() = default;
};

// Which members of DESKBANDINFO the site asks for.
inline constexpr DWORD DBIM_MINSIZE = 0x1;
inline constexpr DWORD DBIM_MAXSIZE = 0x2;
inline constexpr DWORD DBIM_INTEGRAL = 0x4;
inline constexpr DWORD DBIM_ACTUAL = 0x8;
inline constexpr DWORD DBIM_TITLE = 0x10;
inline constexpr DWORD DBIM_MODEFLAGS = 0x20;
inline constexpr DWORD DBIM_BKCOLOR = 0x40;

// Band mode flags.
inline constexpr DWORD DBIMF_NORMAL = 0x0;
inline constexpr DWORD DBIMF_VARIABLEHEIGHT = 0x8;
inline constexpr DWORD DBIMF_DEBOSSED = 0x20;
inline constexpr DWORD DBIMF_BKCOLOR = 0x40;
inline constexpr DWORD DBIMF_USECHEVRON = 0x80;
inline constexpr DWORD DBIMF_BREAK = 0x100;

// View modes a site gives to GetBandInfo.
inline constexpr DWORD DBIF_VIEWMODE_NORMAL = 0x0;
inline constexpr DWORD DBIF_VIEWMODE_VERTICAL = 0x1;

// The band information record. A size member of -1 means "unlimited".
struct DESKBANDINFO {
    DWORD dwMask = 0;
    POINTL ptMinSize;
    POINTL ptMaxSize;
    POINTL ptIntegral;
    POINTL ptActual;
    std::string wszTitle;
    DWORD dwModeFlags = 0;
    COLORREF crBkgnd = 0;
};

struct IDeskBand : IDockingWindow {
    static constexpr const IID& iid = IID_IDeskBand;
    virtual HRESULT GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) = 0;

protected:
    ~IDeskBand() = default;
};

struct IObjectWithSite : IUnknown {
    static constexpr const IID& iid = IID_IObjectWithSite;
    // A null site drops the site held.
    virtual HRESULT SetSite(IUnknown* site) = 0;
    virtual HRESULT GetSite(REFIID riid, void** site) = 0;

protected:
    ~IObjectWithSite() = default;
};

struct IInputObject : IUnknown {
    static constexpr const IID& iid = IID_IInputObject;
    virtual HRESULT UIActivateIO(BOOL activate, MSG* msg) = 0;
    virtual HRESULT HasFocusIO() = 0;
    virtual HRESULT TranslateAcceleratorIO(MSG* msg) = 0;

protected:
    ~IInputObject() = default;
};

struct IInputObjectSite : IUnknown {
    static constexpr const IID& iid = IID_IInputObjectSite;
    virtual HRESULT OnFocusChangeIS(IUnknown* object, BOOL setFocus) = 0;

protected:
    ~IInputObjectSite() = default;
};

// The command target of a band site. A band uses it only as the way to the site's service
// provider, so it carries no command methods here.
struct IOleCommandTarget : IUnknown {
    static constexpr const IID& iid = IID_IOleCommandTarget;

protected:
    ~IOleCommandTarget() = default;
};

struct IServiceProvider : IUnknown {
    static constexpr const IID& iid = IID_IServiceProvider;
    // The interface `riid` of the service `service`; E_NOINTERFACE when it is not offered.
    virtual HRESULT QueryService(REFGUID service, REFIID riid, void** out) = 0;

protected:
    ~IServiceProvider() = default;
};

}  // namespace platform
