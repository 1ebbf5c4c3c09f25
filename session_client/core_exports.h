#pragma once
// The exports of the core library the toolbar calls, by the contract's types and names
// (exports/vault_core.h). The toolbar never links the core library: it loads it for each
// operation (CoreBinding::CallCore).
#include "exports/vault_core.h"

namespace formband {
namespace core = ::vc::exports;
}  // namespace formband
