#!/usr/bin/env bash
# Configures and builds everything into ./build (set BUILD_DIR to use another folder;
# VC_WARNINGS_AS_ERRORS=ON makes every compiler warning an error, as CI does; VC_TEST_DISPLAYS
# spreads the window tests over that many displays, which scripts/test.sh starts).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
source scripts/compiler-cache.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVC_WARNINGS_AS_ERRORS="${VC_WARNINGS_AS_ERRORS:-OFF}" -DVC_TEST_DISPLAYS="${VC_TEST_DISPLAYS:-1}" \
  "${launcher[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
