/*
 * Describes the toolbar's COM interface and class in one constant table, built on the first call
 * and returned by reference from then on. The class entry refers to its interface by
 * IID_IZorvaneBar, the identifier of the entry before it.
 */
#include "toolbar/type_library.h"

#include "toolbar/identifiers.h"

namespace formband {

using namespace platform;

const TypeLibrary& FormBandTypeLibrary() {
    static const TypeLibrary library{
        LIBID_FormBandLib,
        "FormBandLib",
        1,
        0,
        "FormBand 1.0 Type Library",
        "stdole2.tlb",
        {{TKIND_INTERFACE,
          IID_IZorvaneBar,
          "IZorvaneBar",
          "IZorvaneBar Interface",
          TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
          IID_IDispatch,
          {}},
         {TKIND_COCLASS,
          CLSID_ZiruvUro,
          "ZiruvUro",
          "ZiruvUro Class",
          TYPEFLAG_FCANCREATE,
          IID_IZorvaneBar,
          {}}}};
    return library;
}

}  // namespace formband
