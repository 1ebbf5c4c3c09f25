#include "core/settings/product.h"

#include "platform/os/module_path.h"

namespace vc {

std::string LibraryFolder() {
    return platform::ModuleFolderOf(reinterpret_cast<const void*>(&LibraryFolder));
}

}  // namespace vc
