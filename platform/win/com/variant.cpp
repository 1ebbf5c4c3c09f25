#include "platform/win/com/dispatch.h"

namespace platform {

Variant Variant::Int(int32_t value) {
    Variant v;
    v.vt_ = VT_I4;
    v.int_ = value;
    return v;
}

Variant Variant::Bool(bool value) {
    Variant v;
    v.vt_ = VT_BOOL;
    v.bool_ = value;
    return v;
}

Variant Variant::Text(std::string value) {
    Variant v;
    v.vt_ = VT_BSTR;
    v.text_ = std::move(value);
    return v;
}

Variant Variant::Dispatch(IDispatch* object) {
    Variant v;
    v.vt_ = VT_DISPATCH;
    v.dispatch_ = ComPtr<IDispatch>(object);
    return v;
}

Variant Variant::Unknown(IUnknown* object) {
    Variant v;
    v.vt_ = VT_UNKNOWN;
    v.unknown_ = ComPtr<IUnknown>(object);
    return v;
}

Variant Variant::Ref(Variant* target) {
    Variant v;
    v.vt_ = static_cast<VARTYPE>(VT_BYREF | VT_VARIANT);
    v.ref_ = target;
    return v;
}

IUnknown* Variant::AsUnknown() const {
    if (vt_ == VT_DISPATCH) return dispatch_.Get();
    return unknown_.Get();
}

DISPPARAMS DISPPARAMS::MakeArgs(std::initializer_list<Variant> inOrder) {
    DISPPARAMS params;
    params.rgvarg.assign(std::rbegin(inOrder), std::rend(inOrder));
    return params;
}

const Variant* DISPPARAMS::Arg(size_t index) const {
    if (index >= rgvarg.size()) return nullptr;
    return &rgvarg[rgvarg.size() - 1 - index];
}

}  // namespace platform
