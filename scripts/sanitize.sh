#!/usr/bin/env bash
# Builds the suites that need no display with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, in the build the fuzz targets use: scripts/sanitized-build.sh) into ./build-sanitize
# and runs them once: any memory error, leak or undefined behaviour fails.
set -euo pipefail
cd "$(dirname "$0")/.."
suites=(storage_tests options_tests browser_tests platform_tests mapi_tests)
source scripts/sanitized-build.sh
cmake --build "$build_dir" --target "${suites[@]}" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window tests of these suites ran under Xvfb in the main run; here, without a display, they
# skip, so the rule that a missing display fails a test under CI is left out of this run.
# The suites run side by side (each in its own temporary home); a failing one's output is shown.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for suite in "${suites[@]}"; do
  (env -u CI "$build_dir/bin/$suite" --gtest_brief=1 >"$logs/$suite.log" 2>&1
   echo $? >"$logs/$suite.status") &
done
wait
failed=0
for suite in "${suites[@]}"; do
  if [ "$(cat "$logs/$suite.status")" != 0 ]; then
    cat "$logs/$suite.log"
    echo "sanitized: $suite failed" >&2
    failed=1
  else
    echo "sanitized: $suite passed"
  fi
done
exit "$failed"
