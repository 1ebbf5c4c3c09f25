// libVaultCore.so is assembled from the core components (see cmake/components.cmake); the
// exported functions live with the code they belong to and are listed in VaultCore.map.
#include "platform/os/version_note.h"
#include "platform/ui/message_box_screen.h"

// The library's file version, read back by GetAppVersion("libVaultCore.so").
VC_EMBED_BUILD_VERSION();

// The library's message boxes are shown on the screen.
[[maybe_unused]] static const bool kBoxesOnScreen = platform::ShowMessageBoxesOnScreen();
