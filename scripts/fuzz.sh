#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer, in the
# build the sanitized suites use: scripts/sanitized-build.sh) into ./build-sanitize/fuzz and runs
# each from its seed corpus in tests/fuzz/corpus/<target>/: every seed once, then new inputs
# until the target has run for FUZZ_FILE_SECONDS (default 8) if it reads files and objects other
# programs wrote, else FUZZ_SECONDS (default 4). That is what a CI run needs (no seed crashes,
# and a first look past them); a search for new faults sets longer times. The targets run side
# by side, FUZZ_JOBS (default: one per processor) at a time.
# New inputs go to a scratch folder, never into the repository. The record pages' target needs
# a display: without one it runs under xvfb-run.
# A crash fails the script with the fuzzer's report; the input that caused it is kept in
# build-sanitize/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-4}
file_seconds=${FUZZ_FILE_SECONDS:-8}
file_targets=" logon_database_fuzz restore_check_fuzz attachment_fuzz shared_session_fuzz native_host_fuzz "
jobs=${FUZZ_JOBS:-$(nproc)}
source scripts/sanitized-build.sh
cmake --build "$build_dir" --target fuzz_targets -j "$(nproc)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$build_dir/fuzz/artifacts"
mkdir -p "$artifacts"

# Runs one target; its output goes to $scratch/<target>.log, its exit status to .status.
fuzz_one() {
  local target=$1 seeds=$2 run_seconds=$seconds display=()
  [[ $file_targets == *" $target "* ]] && run_seconds=$file_seconds
  [[ $target == logon_database_fuzz && -z ${DISPLAY:-} ]] && display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  echo "fuzzing $target for ${run_seconds}s"
  mkdir -p "$scratch/$target"
  local status=0
  "${display[@]}" "$build_dir/fuzz/$target" -max_total_time="$run_seconds" -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/$target-" "$scratch/$target" "$seeds" >"$scratch/$target.log" 2>&1 ||
    status=$?
  echo "$status" >"$scratch/$target.status"
}

# The longer runs start first, so that the short ones fill the gaps at the end.
targets=()
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  if [[ $file_targets == *" $target "* ]]; then targets=("$target" "${targets[@]}"); else targets+=("$target"); fi
done
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$target" "tests/fuzz/corpus/$target/" &
done
wait

failed=0
for target in "${targets[@]}"; do
  if [ "$(cat "$scratch/$target.status")" != 0 ]; then
    tail -n 40 "$scratch/$target.log"
    echo "$target failed; the input is in $artifacts/" >&2
    failed=1
  else
    echo "$target: $(grep -E '^Done [0-9]+ runs' "$scratch/$target.log" || echo done)"
  fi
done
exit "$failed"
