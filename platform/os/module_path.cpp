#include "platform/os/module_path.h"

#include <link.h>

#include <climits>
#include <cstdlib>

namespace platform {
namespace {

struct Search {
    uintptr_t address = 0;
    bool found = false;
    std::string name;  // "" for the main program
};

int VisitModule(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<Search*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (search->address >= start && search->address < start + segment.p_memsz) {
            search->found = true;
            search->name = info->dlpi_name ? info->dlpi_name : "";
            return 1;
        }
    }
    return 0;
}

}  // namespace

std::string ModulePathOf(const void* address) {
    Search search;
    search.address = reinterpret_cast<uintptr_t>(address);
    dl_iterate_phdr(VisitModule, &search);
    if (!search.found) return "";
    // The loader names the main program "", and the vDSO by a name that is no file.
    const std::string file = search.name.empty() ? "/proc/self/exe" : search.name;
    char resolved[PATH_MAX];
    if (realpath(file.c_str(), resolved) == nullptr) return "";
    return resolved;
}

std::string ModuleFolderOf(const void* address) {
    const std::string path = ModulePathOf(address);
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace platform
