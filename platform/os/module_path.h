#pragma once
// Where a loaded module (the program or a shared library) lies on disk. The core library and
// the toolbar look for their data files and for each other "in their own folder": they pass
// the address of one of their own functions or variables.
#include <string>

namespace platform {

// The absolute, symlink-free path of the file of the module that contains `address`; "" when
// no loaded module contains it.
std::string ModulePathOf(const void* address);

// The folder of that file, ending with "/"; "" when no loaded module contains `address`.
std::string ModuleFolderOf(const void* address);

}  // namespace platform
