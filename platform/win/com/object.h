#pragma once
// platform/win/com/ is the COM runtime the toolbar and the browser speak through; it uses
// platform/win and platform/os.
//
// Reference counting, aggregation and class objects for the classes a server implements.
//
// A class T derives from its interfaces and implements
//     IUnknown* FindInterface(REFIID riid);
// answering the interface pointer for `riid` (not AddRef'ed) or null; IUnknown itself is
// answered here. ComObject<T> supplies the IUnknown methods: a plain object counts its own
// references; an aggregated object forwards every call of its interfaces to the outer unknown
// and keeps its own count only on its inner (non-delegating) unknown, which the outer holds
// and which alone answers IUnknown. Every object holds a module lock while it lives.
#include "platform/win/com/module.h"
#include "platform/win/com/unknown.h"

#include <atomic>
#include <mutex>
#include <new>

namespace platform {

template <class T>
class ComObject final : public T {
public:
    // Creates an object and asks it for `riid`. With `outer`, the object is aggregated and
    // `riid` must be IUnknown (CLASS_E_NOAGGREGATION otherwise); *out then is the inner
    // unknown, for the outer object to keep.
    static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer && !(riid == IID_IUnknown)) return CLASS_E_NOAGGREGATION;
        auto* object = new (std::nothrow) ComObject(outer);
        if (!object) return E_OUTOFMEMORY;
        object->inner_.AddRef();
        const HRESULT hr = object->inner_.QueryInterface(riid, out);
        object->inner_.Release();
        return hr;
    }

    HRESULT QueryInterface(REFIID riid, void** out) override {
        return controlling_->QueryInterface(riid, out);
    }
    ULONG AddRef() override { return controlling_->AddRef(); }
    ULONG Release() override { return controlling_->Release(); }

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(ComObject* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID riid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            if (riid == IID_IUnknown) {
                *out = static_cast<IUnknown*>(this);
                AddRef();
                return S_OK;
            }
            IUnknown* found = owner_->FindInterface(riid);
            if (!found) return E_NOINTERFACE;
            found->AddRef();
            *out = found;
            return S_OK;
        }
        ULONG AddRef() override { return ++refs_; }
        ULONG Release() override {
            const ULONG left = --refs_;
            if (left == 0) delete owner_;
            return left;
        }

    private:
        ComObject* owner_;
        std::atomic<ULONG> refs_{0};
    };

    explicit ComObject(IUnknown* outer) : controlling_(outer ? outer : &inner_) { LockModule(); }
    ~ComObject() { UnlockModule(); }

    Inner inner_{this};
    IUnknown* controlling_;
};

// The class object of class T. It lives as long as the module; references to it do not keep
// the module loaded (LockServer does).
template <class T>
class ClassFactory final : public IClassFactory {
public:
    static ClassFactory& Instance() {
        static ClassFactory factory;
        return factory;
    }

    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!(riid == IID_IUnknown) && !(riid == IID_IClassFactory)) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return --refs_; }

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        std::lock_guard<std::mutex> guard(ModuleMutex());
        return ComObject<T>::CreateInstance(outer, riid, out);
    }
    HRESULT LockServer(BOOL lock) override {
        if (lock)
            LockModule();
        else
            UnlockModule();
        return S_OK;
    }

private:
    ClassFactory() = default;
    std::atomic<ULONG> refs_{1};
};

}  // namespace platform
