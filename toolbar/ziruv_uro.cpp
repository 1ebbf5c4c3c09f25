#include "toolbar/ziruv_uro.h"

#include "toolbar/native_widgets.h"

#include "page_browser/browser_interfaces.h"
#include "platform/win/message_box.h"
#include "platform/win/private_profile.h"
#include "platform/win/registry.h"
#include "session_client/settings.h"
#include "toolbar/type_library.h"

#include <wx/window.h>

namespace formband {

using namespace platform;

namespace {

constexpr int32_t kBandWidth = 220;
constexpr int32_t kBandHeight = 22;

std::string HelperObjectKey(const CLSID& clsid) {
    return std::string(kHelperObjectsKey) + "\\" + FormatGuid(clsid);
}

}  // namespace

CZiruvUro::~CZiruvUro() = default;

// Each base class has its own part of the object, so the casts pick the pointer that matches the
// interface asked for. IOleWindow and IDockingWindow are served by the IDeskBand part, which
// inherits them, and IDispatch by the IZorvaneBar part.
IUnknown* CZiruvUro::FindInterface(REFIID riid) {
    if (riid == IID_IZorvaneBar) return static_cast<IZorvaneBar*>(this);
    if (riid == IID_IOleWindow || riid == IID_IDockingWindow) return static_cast<IDeskBand*>(this);
    if (riid == IID_IObjectWithSite) return static_cast<IObjectWithSite*>(this);
    if (riid == IID_IDeskBand) return static_cast<IDeskBand*>(this);
    if (riid == IID_IDispatch) return static_cast<IZorvaneBar*>(this);
    return nullptr;
}

// --- IOleWindow, IDockingWindow, IDeskBand ----------------------------------------------------

HRESULT CZiruvUro::GetWindow(HWND* window) {
    if (!window) return E_INVALIDARG;
    *window = reflection_.Toolbar();
    return S_OK;
}

HRESULT CZiruvUro::ContextSensitiveHelp(BOOL enterMode) {
    contextHelp_ = enterMode;
    return S_OK;
}

HRESULT CZiruvUro::ShowDW(BOOL show) {
    // The wish is recorded even when there is no toolbar to show or hide.
    shown_ = show;
    if (CMFToolbar* toolbar = reflection_.Toolbar()) toolbar->Show(show != 0);
    return S_OK;
}

// Closing only hides the toolbar; the site and browser are let go in SetSite.
HRESULT CZiruvUro::CloseDW(DWORD) {
    return ShowDW(0);
}

HRESULT CZiruvUro::ResizeBorderDW(const RECT*, IUnknown*, BOOL) {
    return E_NOTIMPL;
}

HRESULT CZiruvUro::GetBandInfo(DWORD bandId, DWORD viewMode, DESKBANDINFO* info) {
    bandId_ = bandId;
    viewMode_ = viewMode;
    if (info) {
        // Only the fields whose mask bit the caller set are filled in.
        if (info->dwMask & DBIM_MINSIZE) info->ptMinSize = {kBandWidth, kBandHeight};
        if (info->dwMask & DBIM_MAXSIZE) info->ptMaxSize = {0, -1};
        if (info->dwMask & DBIM_INTEGRAL) info->ptIntegral = {0, 0};
        if (info->dwMask & DBIM_ACTUAL) info->ptActual = {kBandWidth, kBandHeight};
        // The band keeps the default background.
        info->dwMask &= ~DBIM_BKCOLOR;
        if (info->dwMask & DBIM_MODEFLAGS)
            info->dwModeFlags = DBIMF_VARIABLEHEIGHT | DBIMF_USECHEVRON | DBIMF_BREAK;
    }
    // Once after the helper object showed the band, the band starts on its own row.
    const std::string settings = platform::SettingsFilePath();
    // A one-time request: with the setting at 1, this call replaces the three mode flags with
    // DBIMF_BREAK alone and writes 0, so the next call reports the usual flags again.
    if (ReadSettingInt(kBandOnOwnRow, settings) != 0) {
        if (info && (info->dwMask & DBIM_MODEFLAGS)) info->dwModeFlags = DBIMF_BREAK;
        WriteSetting(kBandOnOwnRow, "0", settings);
    }
    return S_OK;
}

// --- IObjectWithSite ----------------------------------------------------------------------------

HRESULT CZiruvUro::SetSite(IUnknown* site) {
    try {
        // Done for every non-null site; the registry check inside decides whether there is
        // anything to do.
        ShowBandFromHelperObject(site);
        // The toolbar must drop the old browser before a new one is attached. With a null site the
        // work ends here and the windows are kept, to be used again by a later site.
        if (inputSite_) {
            if (CMFToolbar* toolbar = reflection_.Toolbar()) toolbar->SetBrowser(nullptr);
            inputSite_.Reset();
        }
        if (site) {
            const HRESULT hr = AttachToBandSite(site);
            if (FAILED(hr)) return hr;
        }
        if (CMFToolbar* toolbar = reflection_.Toolbar()) toolbar->PageChanged();
        return S_OK;
    } catch (...) {
        // An exception must not cross the COM boundary into the browser, so it becomes a failure
        // code.
        return E_FAIL;
    }
}

void CZiruvUro::ShowBandFromHelperObject(IUnknown* site) {
    // Without this class's helper object key under the machine hive, neither the setting nor the
    // browser is touched.
    if (!site || !registry::KeyExists(Hive::LocalMachine, HelperObjectKey(CLSID_ZiruvUro))) return;
    // Written before ShowBrowserBar, so that a GetBandInfo call made while the band is being shown
    // already finds it.
    WriteSetting(kBandOnOwnRow, "1", platform::SettingsFilePath());
    ComPtr<IWebBrowser2> browser;
    if (FAILED(QueryInterfaceFor(site, &browser))) return;
    browser->ShowBrowserBar(Variant::Text(FormatGuid(CLSID_ZiruvUro)), Variant::Bool(true),
                            Variant());
    browser.Reset();
    registry::DeleteTree(Hive::LocalMachine, HelperObjectKey(kOldHelperObject));
}

// A parent window, a toolbar and an IInputObjectSite are required, and lacking one of them fails
// the attachment. A browser is optional: without it the band is still shown, but gets no events.
HRESULT CZiruvUro::AttachToBandSite(IUnknown* site) {
    parentWindow_ = nullptr;
    ComPtr<IOleWindow> oleWindow;
    if (SUCCEEDED(QueryInterfaceFor(site, &oleWindow))) oleWindow->GetWindow(&parentWindow_);
    if (!parentWindow_) return E_FAIL;

    // Created once; a second site finds the windows already there.
    if (!reflection_.Exists()) reflection_.Create(parentWindow_);
    CMFToolbar* toolbar = reflection_.Toolbar();
    if (!toolbar) return E_FAIL;

    if (FAILED(QueryInterfaceFor(site, &inputSite_))) return E_FAIL;

    ComPtr<IOleCommandTarget> commandTarget;
    ComPtr<IServiceProvider> services;
    // The service provider is reached through the site's command target, so a site without
    // IOleCommandTarget yields no browser.
    if (SUCCEEDED(QueryInterfaceFor(site, &commandTarget))) commandTarget.As(&services);
    commandTarget.Reset();
    ComPtr<IWebBrowser2> browser;
    if (services)
        services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2,
                               browser.ReleaseAndGetVoidAddress());
    services.Reset();
    if (browser) {
        toolbar->SetBrowser(browser.Get());
        ComPtr<IConnectionPointContainer> container;
        ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(browser.As(&container)) &&
            SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2,
                                                     point.ReleaseAndGetAddressOf()))) {
            DWORD cookie = 0;
            // The IZorvaneBar part is passed because it is the IDispatch whose Invoke receives the
            // events.
            point->Advise(static_cast<IZorvaneBar*>(this), &cookie);
        }
    }
    return S_OK;
}

HRESULT CZiruvUro::GetSite(REFIID riid, void** site) {
    if (!site) return E_POINTER;
    *site = nullptr;
    // After SetSite(nullptr), or before the first site, there is nothing to query, and the
    // caller's pointer has already been set to null.
    if (!inputSite_) return E_FAIL;
    return inputSite_->QueryInterface(riid, site);
}

// --- IInputObject -------------------------------------------------------------------------------

HRESULT CZiruvUro::UIActivateIO(BOOL, MSG*) {
    return S_OK;
}

HRESULT CZiruvUro::HasFocusIO() {
    CMFToolbar* toolbar = reflection_.Toolbar();
    // Position 0 counts as having the focus; a negative position or a missing toolbar gives
    // S_FALSE.
    return toolbar && native::FocusedToolPosition(*toolbar) >= 0 ? S_OK : S_FALSE;
}

HRESULT CZiruvUro::TranslateAcceleratorIO(MSG*) {
    return S_OK;
}

// --- IDispatch ----------------------------------------------------------------------------------

HRESULT CZiruvUro::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CZiruvUro::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return CreateTypeInfo(FormBandTypeLibrary(), IID_IZorvaneBar, info);
}

HRESULT CZiruvUro::GetIDsOfNames(REFIID, const std::string* names, UINT count, LCID, DISPID* ids) {
    ComPtr<ITypeInfo> info;
    // Names are looked up in the type library's description of IZorvaneBar, so no separate name
    // table has to be kept in step with it.
    const HRESULT hr = GetTypeInfo(0, 0, info.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    return info->GetIDsOfNames(names, count, ids);
}

HRESULT CZiruvUro::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, Variant*, EXCEPINFO*, UINT*) {
    try {
        CMFToolbar* toolbar = reflection_.Toolbar();
        // Events that arrive while there is no toolbar are dropped. Other ids are ignored, and
        // exceptions are swallowed so that the browser gets S_OK in each case.
        if (id == DISPID_NAVIGATECOMPLETE2 && toolbar) toolbar->PageChanged();
        if (id == DISPID_DOCUMENTCOMPLETE && toolbar) toolbar->DocumentComplete();
    } catch (...) {
    }
    return S_OK;
}

}  // namespace formband
