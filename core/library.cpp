// libVaultCore.so is assembled from the core components (see cmake/components.cmake); the
// exported functions live with the code they belong to and are listed in VaultCore.map.
#include "platform/os/version_note.h"

// The library's file version, read back by GetAppVersion("libVaultCore.so").
VC_EMBED_BUILD_VERSION();
