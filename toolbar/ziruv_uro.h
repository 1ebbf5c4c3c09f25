#pragma once
// CZiruvUro, the toolbar's creatable class (ProgID "FormBand.ZiruvUro"). The browser creates
// one per window as its toolbar band and one as its helper object. As a helper object its only
// job is to have the browser show the band; as a band it creates the reflection and toolbar
// windows in its site, finds the window's browser and listens to its events.
//
// QueryInterface answers IZorvaneBar, IOleWindow, IDockingWindow, IObjectWithSite, IDeskBand,
// IDispatch and IUnknown; it does not hand out IInputObject, so the band site never
// negotiates keyboard focus with the band.
#include "platform/win/com/band.h"
#include "platform/win/com/dispatch.h"
#include "toolbar/identifiers.h"
#include "toolbar/reflection_wnd.h"

namespace formband {

struct IZorvaneBar : platform::IDispatch {
    static constexpr const platform::IID& iid = IID_IZorvaneBar;

protected:
    ~IZorvaneBar() = default;
};

class CZiruvUro : public platform::IDeskBand,
                  public platform::IObjectWithSite,
                  public platform::IInputObject,
                  public IZorvaneBar {
public:
    virtual ~CZiruvUro();

    // For platform::ComObject: the interfaces besides IUnknown.
    platform::IUnknown* FindInterface(platform::REFIID riid);

    // IOleWindow
    platform::HRESULT GetWindow(platform::HWND* window) override;
    platform::HRESULT ContextSensitiveHelp(platform::BOOL enterMode) override;
    // IDockingWindow
    platform::HRESULT ShowDW(platform::BOOL show) override;
    platform::HRESULT CloseDW(platform::DWORD reserved) override;
    platform::HRESULT ResizeBorderDW(const platform::RECT* border, platform::IUnknown* site,
                                     platform::BOOL reserved) override;
    // IDeskBand: minimum and ideal size 220 x 22, variable height, chevron, own row; only
    // own row at the first call after the helper object showed the band.
    platform::HRESULT GetBandInfo(platform::DWORD bandId, platform::DWORD viewMode,
                                  platform::DESKBANDINFO* info) override;

    // IObjectWithSite
    platform::HRESULT SetSite(platform::IUnknown* site) override;
    platform::HRESULT GetSite(platform::REFIID riid, void** site) override;

    // IInputObject
    platform::HRESULT UIActivateIO(platform::BOOL activate, platform::MSG* msg) override;
    platform::HRESULT HasFocusIO() override;
    platform::HRESULT TranslateAcceleratorIO(platform::MSG* msg) override;

    // IDispatch, from the type library.
    platform::HRESULT GetTypeInfoCount(platform::UINT* count) override;
    platform::HRESULT GetTypeInfo(platform::UINT index, platform::LCID lcid,
                                  platform::ITypeInfo** info) override;
    platform::HRESULT GetIDsOfNames(platform::REFIID riid, const std::string* names,
                                    platform::UINT count, platform::LCID lcid,
                                    platform::DISPID* ids) override;
    // The browser's events: NavigateComplete2 and DocumentComplete go to the toolbar, OnQuit
    // shows "Quit"; always S_OK.
    platform::HRESULT Invoke(platform::DISPID id, platform::REFIID riid, platform::LCID lcid,
                             platform::WORD flags, platform::DISPPARAMS* params,
                             platform::Variant* result, platform::EXCEPINFO* excepInfo,
                             platform::UINT* argErr) override;

private:
    void ShowBandFromHelperObject(platform::IUnknown* site);
    platform::HRESULT AttachToBandSite(platform::IUnknown* site);

    platform::DWORD bandId_ = 0;
    platform::DWORD viewMode_ = 0;
    platform::BOOL shown_ = 0;
    platform::BOOL contextHelp_ = 0;
    platform::HWND parentWindow_ = nullptr;
    CReflectionWnd reflection_;
    platform::ComPtr<platform::IInputObjectSite> inputSite_;
};

}  // namespace formband
