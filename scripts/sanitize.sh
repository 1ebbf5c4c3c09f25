#!/usr/bin/env bash
# Builds the suites that need no display with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-sanitize and runs them once: any memory error, leak or undefined behaviour fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
suites=(storage_tests options_tests browser_tests platform_tests mapi_tests)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -DVC_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --target "${suites[@]}" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window tests of these suites ran under Xvfb in the main run; here, without a display, they
# skip, so the rule that a missing display fails a test under CI is left out of this run.
for suite in "${suites[@]}"; do
  echo "sanitized: $suite"
  env -u CI "$build_dir/bin/$suite" --gtest_brief=1
done
