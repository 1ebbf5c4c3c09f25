#pragma once
// The tools' name for the window their modal dialogs belong to (platform/ui/dialog_parent.h).
#include "platform/ui/dialog_parent.h"

namespace vc {
using platform::DialogParent;
}  // namespace vc
