#!/usr/bin/env bash
# Sets everything up and runs every test: dependencies, the format check, the build with
# warnings as errors, then CTest under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
VC_WARNINGS_AS_ERRORS=ON bash scripts/build.sh
build_dir=${BUILD_DIR:-build}
cd "$build_dir"
# A window test that finds no display fails rather than skips.
export CI=${CI:-true}
# Tests without windows run side by side; the window tests share the one Xvfb display (some
# drive its real pointer) and take turns through the resource lock "display".
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" "$@"
# The suites without windows once more under the sanitizers, then the fuzz targets, each for a
# bounded time.
cd - >/dev/null
bash scripts/sanitize.sh
bash scripts/fuzz.sh
