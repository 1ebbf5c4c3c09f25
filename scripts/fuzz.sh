#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) into
# ./build-fuzz and runs each from its seed corpus in tests/fuzz/corpus/<target>/: the targets
# that read files and objects other programs wrote for FUZZ_FILE_SECONDS (default 60), the
# others for FUZZ_SECONDS (default 20). New inputs go to a scratch folder, never into the
# repository. The record pages' target needs a display: without one it runs under xvfb-run.
# A crash stops the script with the fuzzer's report; the input that caused it is kept in
# build-fuzz/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
file_seconds=${FUZZ_FILE_SECONDS:-60}
file_targets=" logon_database_fuzz restore_check_fuzz attachment_fuzz shared_session_fuzz native_host_fuzz "
launcher=()
# Paths relative to the checkout let every clone and build folder share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -DVC_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --target fuzz_targets -j "$(nproc)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts="$build_dir/fuzz/artifacts"
mkdir -p "$artifacts"
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  mkdir -p "$scratch/$target"
  run_seconds=$seconds
  [[ $file_targets == *" $target "* ]] && run_seconds=$file_seconds
  display=()
  [[ $target == logon_database_fuzz && -z ${DISPLAY:-} ]] && display=(xvfb-run -a -s "-screen 0 1280x1024x24")
  echo "fuzzing $target for ${run_seconds}s"
  if ! "${display[@]}" "$build_dir/fuzz/$target" -max_total_time="$run_seconds" -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/$target-" "$scratch/$target" "$seeds" >"$scratch/$target.log" 2>&1; then
    tail -n 40 "$scratch/$target.log"
    echo "$target failed; the input is in $artifacts/" >&2
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$scratch/$target.log" || true
done
