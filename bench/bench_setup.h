#pragma once
// What the benchmarks set up first: a private temporary folder that stands in for the home
// folder, the settings, the cache and the registry, so that nothing of a benchmark reaches the
// user's own, and copies of the template database.
#include "core/storage/template_database.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace bench {

// Throws `what` unless `ok`: a benchmark that cannot set up stops with the reason.
inline void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// A new folder "/tmp/vc-<name>-XXXXXX", made the home, settings, data, cache and registry
// folder of this process.
inline std::string PrivateFolder(const std::string& name) {
    std::string pattern = "/tmp/vc-" + name + "-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    for (const char* var :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VAULTCORE_REGISTRY_DIR"})
        ::setenv(var, pattern.c_str(), 1);
    return pattern;
}

// Makes `path` a copy of the template database as it ships (master key "admin").
inline void TemplateCopy(const std::string& path) {
    std::string error;
    Check(vc::CopyTemplateDatabase(path, &error), error);
}

}  // namespace bench
