#pragma once
// Outgoing interfaces: an object that fires events offers one connection point per event
// interface; a sink advises a connection point to receive the events through IDispatch.
#include "platform/win/com/unknown.h"

namespace platform {

inline constexpr IID IID_IConnectionPointContainer =
    GuidLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}");
inline constexpr IID IID_IConnectionPoint = GuidLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");

struct IConnectionPoint;

struct IConnectionPointContainer : IUnknown {
    static constexpr const IID& iid = IID_IConnectionPointContainer;
    // CONNECT_E_NOCONNECTION when the object fires no events of interface `riid`.
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct IConnectionPoint : IUnknown {
    static constexpr const IID& iid = IID_IConnectionPoint;
    // Holds a reference to `sink` until Unadvise; the cookie names the connection.
    // CONNECT_E_CANNOTCONNECT when the sink lacks the event interface.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for an unknown cookie.
    virtual HRESULT Unadvise(DWORD cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

}  // namespace platform
