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
# The suites run side by side, each split into one shard per processor (the storage suite alone
# takes most of the time), every shard in its own temporary home; a failing shard's output is
# shown. A shard is a list of tests on the command line, which the tests that run their own
# program again do not pass on (gtest's sharding variables would reach those children).
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
shards=$(nproc)
for suite in "${suites[@]}"; do
  "$build_dir/bin/$suite" --gtest_list_tests >"$logs/$suite.list"
  for ((shard = 0; shard < shards; shard++)); do
    filter=$(awk -v shards="$shards" -v shard="$shard" \
      '/^[^ ]/ { suite = $1; next } (n++ % shards) == shard { printf "%s%s%s", sep, suite, $1; sep = ":" }' \
      "$logs/$suite.list")
    [ -n "$filter" ] || continue
    (env -u CI "$build_dir/bin/$suite" --gtest_brief=1 --gtest_filter="$filter" \
       >"$logs/$suite.$shard.log" 2>&1
     echo $? >"$logs/$suite.$shard.status") &
  done
done
wait
failed=0
for suite in "${suites[@]}"; do
  passed=1
  for ((shard = 0; shard < shards; shard++)); do
    [ -e "$logs/$suite.$shard.status" ] || continue
    if [ "$(cat "$logs/$suite.$shard.status")" != 0 ]; then
      cat "$logs/$suite.$shard.log"
      passed=0
    fi
  done
  if [ "$passed" = 1 ]; then
    echo "sanitized: $suite passed"
  else
    echo "sanitized: $suite failed" >&2
    failed=1
  fi
done
exit "$failed"
