#!/usr/bin/env bash
# Fails when a C++ file of ours differs from what clang-format (.clang-format) makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
find core toolbar session_client platform page_browser host mapi browser demo exports tests bench -name node_modules -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
