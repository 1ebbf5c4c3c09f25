/*
 * Takes the program's folder from Linux's /proc/self/exe and the source root from the first line
 * of a file beside it; each is looked up once, then kept.
 */
#include "tests/support/build_folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testsupport {

const std::string& BinDir() {
    static const std::string dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    return dir;
}

const std::string& SourceDir() {
    static const std::string dir = [] {
        const std::string named = BinDir() + "/../source_dir";
        std::string line;
        std::ifstream in(named);
        // An unreadable file and an empty first line both end the program.
        if (!std::getline(in, line) || line.empty()) {
            std::fprintf(stderr, "%s names no source folder\n", named.c_str());
            std::abort();
        }
        return line;
    }();
    return dir;
}

}  // namespace testsupport
