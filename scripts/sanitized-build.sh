# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: configures the one clang build both use,
# with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage on every component
# (./build-sanitize, or SANITIZE_BUILD_DIR), and sets build_dir to it. The sanitized suites and
# the fuzz targets then link the same instrumented libraries, each compiled once.
build_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
source scripts/compiler-cache.sh
cmake -S . -B "$build_dir" -DVC_SANITIZE=ON -DVC_FUZZ=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
