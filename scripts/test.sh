#!/usr/bin/env bash
# Sets everything up and runs every test: dependencies, the format check, the build with
# warnings as errors, then CTest under Xvfb, then the sanitized suites and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
# The window tests are spread over several Xvfb displays (TEST_DISPLAYS, by default four): each
# takes whichever display is free, the tests without windows run beside them (cmake/tests.cmake).
# A window test spends most of its time waiting for the display and the event loop, so four
# displays pay even on two processors.
displays=${TEST_DISPLAYS:-4}
VC_TEST_DISPLAYS=$displays VC_WARNINGS_AS_ERRORS=ON bash scripts/build.sh
build_dir=${BUILD_DIR:-build}

# Starts the displays, each through xvfb-run (which gives it a cookie of its own), merges their
# cookies into one private authority file and names them in VC_TEST_DISPLAY_<n>. A display
# lives as long as the `sleep` xvfb-run runs on it.
keepers=()
scratch_displays=$(mktemp -d)
stop_displays() {
  for pid in "${keepers[@]}"; do kill "$pid" 2>/dev/null || true; done
  keepers=()
  rm -rf "$scratch_displays"
}
trap stop_displays EXIT
export XAUTHORITY=$scratch_displays/Xauthority
touch "$XAUTHORITY"
for ((slot = 0; slot < displays; slot++)); do
  info=$scratch_displays/display$slot
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c 'echo "$$ $DISPLAY $XAUTHORITY" >"$1.new" && mv "$1.new" "$1" && exec sleep infinity' \
    _ "$info" >/dev/null 2>&1 &
  for _ in $(seq 100); do
    [ -s "$info" ] && break
    sleep 0.1
  done
  if [ ! -s "$info" ]; then
    echo "no Xvfb display could be started" >&2
    exit 1
  fi
  read -r pid display auth <"$info"
  keepers+=("$pid")
  xauth -q -f "$XAUTHORITY" merge "$auth"
  export "VC_TEST_DISPLAY_$slot=$display"
done
export DISPLAY=$VC_TEST_DISPLAY_0
# ctest hands each window test a free display from this list (cmake/tests.cmake).
resources=$scratch_displays/displays.json
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": ['
  separator=""
  for ((slot = 0; slot < displays; slot++)); do
    printf '%s{"id": "%d", "slots": 1}' "$separator" "$slot"
    separator=", "
  done
  printf ']}]}\n'
} >"$resources"
# A window test that finds no display fails rather than skips.
# A test that fails is run once more before the run fails, so that a window test that lost a
# race with a loaded machine's display does not end the run; a test that fails twice fails it
# (ctest reports every retry).
# One test per display runs at a time, each on a display of its own, and beside them as many
# tests without windows as there are processors.
(cd "$build_dir" && CI=${CI:-true} ctest --output-on-failure -j "$((displays + $(nproc)))" \
  --resource-spec-file "$resources" --repeat until-pass:2 "$@")
stop_displays
unset DISPLAY XAUTHORITY
echo "test.sh: the build and the tests took ${SECONDS}s"

# The suites without windows once more under the sanitizers, then the fuzz targets, each for a
# bounded time (both from one clang build).
bash scripts/sanitize.sh
echo "test.sh: the sanitized suites done after ${SECONDS}s"
bash scripts/fuzz.sh
echo "test.sh: everything passed in ${SECONDS}s"
