#!/usr/bin/env bash
# Sets everything up and runs every test: dependencies, build, then CTest under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${BUILD_DIR:-build}
cd "$build_dir"
# One test at a time: window tests share the one Xvfb display, and some drive its real pointer.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@"
# The suites without windows once more under the sanitizers, then the fuzz targets, each for a
# bounded time.
cd - >/dev/null
bash scripts/sanitize.sh
bash scripts/fuzz.sh
