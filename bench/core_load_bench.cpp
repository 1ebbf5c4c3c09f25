// One load and unload of libVaultCore.so, as the toolbar does it for every operation, in a
// process that has what the browser process has loaded before the toolbar's first call: wx
// with GTK and the web view (PageBrowser), and nothing of the core library's own dependencies.
// This program links none of our code for that reason. The library must really leave the
// process each time, or the next load would cost nothing. Measured twice: the first load in a
// new process (each time in a new one: a dependency that stays once loaded is paid there), and
// the loads after it.
//
//   build/bin/core_load_bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

const char kFirstLoadFlag[] = "--first-load";

std::string LibraryPath() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/libVaultCore.so";
}

// One load and unload; the seconds it took, or a negative number after the error is printed.
double LoadOnce() {
    const std::string path = LibraryPath();
    const auto start = std::chrono::steady_clock::now();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return -1;
    }
    dlclose(library);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr) {
        std::fprintf(stderr, "libVaultCore.so stays loaded after dlclose\n");
        return -1;
    }
    return seconds;
}

bool LoadBrowserLibraries() {
    for (const char* library : {"libwx_gtk3u_core-3.2.so.0", "libwx_gtk3u_webview-3.2.so.0"}) {
        if (dlopen(library, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
            std::fprintf(stderr, "core_load_bench: %s\n", dlerror());
            return false;
        }
    }
    return true;
}

void LoadCoreLibrary(benchmark::State& state) {
    LoadOnce();  // the first, measured below
    for (auto _ : state) {
        const double seconds = LoadOnce();
        if (seconds < 0) {
            state.SkipWithError("the library did not load and leave");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Each iteration a new process of this program, which reports its first load on its output.
void FirstLoadInANewProcess(benchmark::State& state) {
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) return state.SkipWithError("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(kFirstLoadFlag),
                        nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char text[64] = {};
        const ssize_t n = spawned == 0 ? read(out[0], text, sizeof text - 1) : -1;
        close(out[0]);
        int status = 0;
        if (spawned == 0) waitpid(pid, &status, 0);
        const double seconds = n > 0 ? std::atof(text) : -1;
        if (seconds <= 0) return state.SkipWithError("the first load failed");
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(FirstLoadInANewProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(LoadCoreLibrary)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(20)
    ->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kFirstLoadFlag) == 0) {
        if (!LoadBrowserLibraries()) return 1;
        const double seconds = LoadOnce();
        std::printf("%.9f\n", seconds);
        return seconds > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!LoadBrowserLibraries()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
