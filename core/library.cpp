// libVaultCore.so is assembled from the core components (see cmake/components.cmake); the
// exported functions live with the code they belong to and are listed in VaultCore.map.
