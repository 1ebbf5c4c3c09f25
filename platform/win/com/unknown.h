#pragma once
// The root of every component interface, the class-object interface, and ComPtr, the owner of
// one interface reference. Each interface names its identifier as `iid`, so ComPtr::As and
// QueryInterfaceFor need no identifier argument.
#include "platform/win/com/guid.h"
#include "platform/win/com/hresult.h"

#include <utility>

namespace platform {

inline constexpr IID IID_IUnknown = GuidLiteral("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = GuidLiteral("{00000001-0000-0000-C000-000000000046}");

// QueryInterface hands out an AddRef'ed pointer (or sets *out to null and fails with
// E_NOINTERFACE); Release destroys the object when the last reference goes. Asking any
// interface of one object for IUnknown gives the same pointer.
struct IUnknown {
    static constexpr const IID& iid = IID_IUnknown;
    virtual HRESULT QueryInterface(REFIID riid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Creates objects of one class. With an outer unknown the object is created aggregated and
// only IUnknown may be asked for. LockServer(1/0) keeps the module loaded.
struct IClassFactory : IUnknown {
    static constexpr const IID& iid = IID_IClassFactory;
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes a new reference to `p`.
    ComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Drops the reference held, if any.
    void Reset() {
        if (T* old = std::exchange(p_, nullptr)) old->Release();
    }
    // Takes over a reference the caller owns.
    void Attach(T* p) {
        Reset();
        p_ = p;
    }
    // Gives the reference to the caller.
    T* Detach() { return std::exchange(p_, nullptr); }
    // For out parameters: drops the reference held and returns the slot to fill.
    T** ReleaseAndGetAddressOf() {
        Reset();
        return &p_;
    }
    void** ReleaseAndGetVoidAddress() { return reinterpret_cast<void**>(ReleaseAndGetAddressOf()); }

    // Asks the object for interface U.
    template <class U>
    HRESULT As(ComPtr<U>* out) const {
        if (!out) return E_POINTER;
        if (!p_) {
            out->Reset();
            return E_POINTER;
        }
        return p_->QueryInterface(U::iid, out->ReleaseAndGetVoidAddress());
    }

    // Hands a new reference out through a COM out parameter.
    HRESULT CopyTo(T** out) const {
        if (!out) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

// Asks `object` for interface T.
template <class T>
HRESULT QueryInterfaceFor(IUnknown* object, ComPtr<T>* out) {
    if (!object || !out) return E_POINTER;
    return object->QueryInterface(T::iid, out->ReleaseAndGetVoidAddress());
}

}  // namespace platform
