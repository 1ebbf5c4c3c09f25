#pragma once
// What a shared library of ours exports, read from its file: the names of the symbols its
// dynamic symbol table defines for other modules, and the names an export map (the linker's
// version script) lists as global.
#include <set>
#include <string>

namespace testsupport {

// The defined global and weak symbols of the library's dynamic symbol table, of default or
// protected visibility. Empty when the file cannot be read as a 64-bit ELF file.
std::set<std::string> DynamicExports(const std::string& libraryPath);

// The names listed under "global:" in a version script (comments and blanks aside).
std::set<std::string> MapExports(const std::string& mapPath);

}  // namespace testsupport
