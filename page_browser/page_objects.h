#pragma once
// What the document models of the two engines share: the headless engine's (dom_objects.h)
// and WebKit's (webkit/webkit_dom.h) page objects count their references, answer
// QueryInterface and look up the items of a collection the same way. Each model adds only how
// it reads its page.
#include "page_browser/browser_interfaces.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Reference counting for a class implementing the interfaces `Bases` (each derived from
// IUnknown). The class answers QueryInterface itself.
template <class... Bases>
class RefCountedObject : public Bases... {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~RefCountedObject() = default;

private:
    std::atomic<ULONG> refs_{0};
};

// A page object implementing `First` and `Rest` (each with its `iid`). QueryInterface answers
// IUnknown with `First`, and each of the interfaces the object Offers().
template <class First, class... Rest>
class PageObject : public RefCountedObject<First, Rest...> {
public:
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (riid == IID_IUnknown) return Answer<First>(out);
        HRESULT answer = E_NOINTERFACE;
        (Try<First>(riid, out, answer) || ... || Try<Rest>(riid, out, answer));
        return answer;
    }

protected:
    // Whether the object offers `riid`, one of its interfaces (an element offers only those of
    // its kind). All of them unless the object says otherwise.
    virtual bool Offers(REFIID) const { return true; }

private:
    template <class Interface>
    HRESULT Answer(void** out) {
        Interface* self = static_cast<Interface*>(this);
        self->AddRef();
        *out = self;
        return S_OK;
    }
    template <class Interface>
    bool Try(REFIID riid, void** out, HRESULT& answer) {
        if (riid != Interface::iid || !Offers(riid)) return false;
        answer = Answer<Interface>(out);
        return true;
    }
};

// `value` copied to `out`; E_POINTER when there is no `out`.
HRESULT CopyText(const std::string& value, std::string* out);

// What a collection's item(name, index) asks for: the member at a position (a number as the
// name, or no name and a number as the index), or the first member whose name or id is a text.
// Anything else is no question (E_INVALIDARG).
struct ItemQuery {
    enum class By { Position, Name, Nothing };
    By by = By::Nothing;
    int32_t position = 0;
    std::string name;
};
ItemQuery ReadItemQuery(const Variant& name, const Variant& index);

// item() over `members`: a position is looked up here (S_FALSE when it is out of range), a name
// by `named` (which answers as item() does). `make` makes a member's object.
template <class Member, class Make, class Named>
HRESULT FindMember(const std::vector<Member>& members, const Variant& name, const Variant& index,
                   IUnknown** out, Make make, Named named) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const ItemQuery query = ReadItemQuery(name, index);
    switch (query.by) {
        case ItemQuery::By::Position:
            if (query.position < 0 || query.position >= static_cast<int32_t>(members.size()))
                return S_FALSE;
            *out = make(members[query.position]).Detach();
            return S_OK;
        case ItemQuery::By::Name:
            return named(query.name, out);
        case ItemQuery::By::Nothing:
            break;
    }
    return E_INVALIDARG;
}

// A collection of a model's elements: its length, and item() as `find` answers it over the
// members (through FindMember).
template <class Member>
class ElementCollectionObject final : public PageObject<IHTMLElementCollection> {
public:
    using Find = std::function<HRESULT(const std::vector<Member>& members, const Variant& name,
                                       const Variant& index, IUnknown** element)>;

    ElementCollectionObject(std::vector<Member> members, Find find)
        : members_(std::move(members)), find_(std::move(find)) {}

    HRESULT get_length(int32_t* length) override {
        if (!length) return E_POINTER;
        *length = static_cast<int32_t>(members_.size());
        return S_OK;
    }
    HRESULT item(Variant name, Variant index, IUnknown** element) override {
        return find_(members_, name, index, element);
    }

private:
    std::vector<Member> members_;
    Find find_;
};

}  // namespace platform
