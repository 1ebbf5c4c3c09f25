#!/usr/bin/env bash
# Sets everything up and runs every test: dependencies, the format check, the build with
# warnings as errors, then CTest under Xvfb, then the sanitized suites and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
# The window tests are spread over several Xvfb displays (TEST_DISPLAYS, by default two, or four
# from eight processors on): each display's tests take turns through its resource lock, the
# tests without windows run beside them (cmake/tests.cmake).
displays=${TEST_DISPLAYS:-$(($(nproc) >= 8 ? 4 : 2))}
VC_TEST_DISPLAYS=$displays VC_WARNINGS_AS_ERRORS=ON bash scripts/build.sh
build_dir=${BUILD_DIR:-build}

# Starts the displays, each with its own cookie in a private authority file (the cookies go to
# xauth on its input, never on a command line), and names them in VC_TEST_DISPLAY_<n>.
xvfb_pids=()
stop_displays() {
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -f "${XAUTHORITY:-}"
}
trap stop_displays EXIT
export XAUTHORITY
XAUTHORITY=$(mktemp)
number=99
for ((slot = 0; slot < displays; slot++)); do
  while :; do
    number=$((number + 1))
    if [ "$number" -gt 999 ]; then
      echo "no Xvfb display could be started" >&2
      exit 1
    fi
    [ -e "/tmp/.X$number-lock" ] && continue
    echo "add :$number . $(mcookie)" | xauth -q -f "$XAUTHORITY" source -
    Xvfb ":$number" -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      xdpyinfo -display ":$number" >/dev/null 2>&1 && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if xdpyinfo -display ":$number" >/dev/null 2>&1; then break; fi
    kill "$pid" 2>/dev/null || true  # another server took the number first: try the next
  done
  xvfb_pids+=("$pid")
  export "VC_TEST_DISPLAY_$slot=:$number"
done
export DISPLAY=$VC_TEST_DISPLAY_0
# A window test that finds no display fails rather than skips.
(cd "$build_dir" && CI=${CI:-true} ctest --output-on-failure -j "$(nproc)" "$@")
stop_displays
xvfb_pids=()
unset DISPLAY XAUTHORITY

# The suites without windows once more under the sanitizers, then the fuzz targets, each for a
# bounded time (both from one clang build).
bash scripts/sanitize.sh
bash scripts/fuzz.sh
