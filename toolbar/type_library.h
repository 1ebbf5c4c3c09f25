#pragma once
// The toolbar's type library: FormBandLib 1.0 with the dual interface IZorvaneBar and the
// creatable class ZiruvUro whose default interface it is.
#include "platform/win/com/type_library.h"

namespace formband {

const platform::TypeLibrary& FormBandTypeLibrary();

}  // namespace formband
