# Sourced by scripts/build.sh and scripts/sanitized-build.sh: sets `launcher` to the CMake
# options that compile through ccache, where present, with its cache in the user's cache folder
# (~/.cache/ccache). Paths under the source root are hashed relative to it (CCACHE_BASEDIR) and
# the build folder's own path is left out (CCACHE_NOHASHDIR), so that a clone at another path
# hits the objects an earlier checkout compiled; the tests look their folders up when they run
# (tests/support/build_folders.h) rather than having them compiled in. An object from the cache
# keeps the build folder it was first compiled in as its debug information's folder: the
# sources it names are relative to it.
launcher=()
if command -v ccache >/dev/null; then
  compiler_cache="/usr/bin/env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=true;ccache"
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$compiler_cache" "-DCMAKE_C_COMPILER_LAUNCHER=$compiler_cache")
fi
