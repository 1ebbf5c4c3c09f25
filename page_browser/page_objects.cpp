/*
 * Turns the loosely typed arguments of a collection's item() into one definite question, which
 * FindMember then answers.
 */
#include "page_browser/page_objects.h"

namespace platform {

HRESULT CopyText(const std::string& value, std::string* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

ItemQuery ReadItemQuery(const Variant& nameArg, const Variant& indexArg) {
    const Variant& name = nameArg.Deref();
    const Variant& index = indexArg.Deref();
    ItemQuery query;
    // A number or text as the name settles the question, and the index is then not looked at.
    if (name.vt() == VT_I4 || (name.IsEmpty() && index.vt() == VT_I4)) {
        query.by = ItemQuery::By::Position;
        query.position = name.vt() == VT_I4 ? name.AsInt() : index.AsInt();
    } else if (name.vt() == VT_BSTR) {
        query.by = ItemQuery::By::Name;
        query.name = name.AsText();
    }
    return query;
}

}  // namespace platform
