// One load and unload of libVaultCore.so, as the toolbar does it for every operation, in a
// process that has what the browser process has loaded before the toolbar's first call: wx
// with GTK and the web view (PageBrowser), and nothing of the core library's own dependencies.
// This program links none of our code for that reason. The library must really leave the
// process each time, or the next load would cost nothing.
//
//   build/bin/core_load_bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void LoadCoreLibrary(benchmark::State& state) {
    const std::string path =
        std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/libVaultCore.so";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            state.SkipWithError(dlerror());
            return;
        }
        dlclose(library);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr) {
            state.SkipWithError("libVaultCore.so stays loaded after dlclose");
            return;
        }
    }
}
BENCHMARK(LoadCoreLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->Iterations(20)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const char* library : {"libwx_gtk3u_core-3.2.so.0", "libwx_gtk3u_webview-3.2.so.0"}) {
        if (dlopen(library, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
            std::fprintf(stderr, "core_load_bench: %s\n", dlerror());
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
