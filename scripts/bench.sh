#!/usr/bin/env bash
# Runs the benchmarks of what a user waits for and prints one line per target and size:
#   target NAME SIZE system MS floor MS ratio R goal GOAL met|MISSED|info
# ("info": a size the target sets no goal for, shown beside the others).
# (SIZE: stored forms or records; MiB for the attachments). Each benchmark runs its system and
# its floor in turn on the same data; see the head of each program in bench/. Bounded to about
# ten minutes: each program is stopped after its share. Builds what it runs first (into ./build,
# or BUILD_DIR). VC_BENCH_SIZES overrides "1000 10000 100000"; VC_BENCH_FILE_MIB the 100 MiB file.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
[ -d "$build_dir" ] || bash scripts/build.sh >/dev/null
cmake --build "$build_dir" -j4 --target targets_bench main_window_bench attachments_bench \
  >/dev/null || exit 1
bin=$build_dir/bin
read -r -a sizes <<<"${VC_BENCH_SIZES:-1000 10000 100000}"
status=0
run() {  # SECONDS PROGRAM ARGS...: the program's target lines; a failure is reported, not hidden
  local limit=$1
  shift
  timeout "$limit" "$@" 2>/tmp/vc-bench.$$.err | grep '^target '
  local rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ]; then
    echo "bench: $(basename "$2" 2>/dev/null || echo "$1") ended with status $rc: $(tail -1 /tmp/vc-bench.$$.err)" >&2
    status=1
  fi
  rm -f /tmp/vc-bench.$$.err
}
run 300 "$bin/targets_bench" "${sizes[@]}"
run 150 xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/main_window_bench" "${sizes[@]}"
VC_BENCH_FILE_MIB=${VC_BENCH_FILE_MIB:-100} run 150 "$bin/attachments_bench"
exit $status
