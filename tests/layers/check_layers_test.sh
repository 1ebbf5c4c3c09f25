#!/usr/bin/env bash
# The layering check must catch what it is there for. On a copy of the sources it must pass,
# then fail for each fault put into the copy: a domain file that includes a wx header, a dialog
# file added to a domain folder, the core including from the toolbar, and the session client
# including a window toolkit or the toolbar.
# Usage: check_layers_test.sh SOURCE_DIR LAYERS_FILE
set -uo pipefail
source_dir=$1
layers=$(realpath "$2")
check="$source_dir/tests/layers/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

fresh_copy() {
  rm -rf "$scratch/src"
  mkdir -p "$scratch/src"
  (cd "$source_dir" && find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune \
    -o \( -name '*.cpp' -o -name '*.h' \) -print | tar -cf - -T -) | tar -xf - -C "$scratch/src"
}

expect() {  # expect PASS|FAIL DESCRIPTION PATTERN
  local want=$1 what=$2 pattern=$3 out rc
  out=$(bash "$check" "$scratch/src" "$layers" 2>&1)
  rc=$?
  if [ "$want" = PASS ] && [ $rc -ne 0 ]; then
    echo "FAILED: $what: the check failed on clean sources:"; echo "$out"; status=1
  elif [ "$want" = FAIL ] && { [ $rc -eq 0 ] || ! grep -qE "$pattern" <<<"$out"; }; then
    echo "FAILED: $what: the check did not report it (exit $rc):"; echo "$out"; status=1
  else
    echo "ok: $what"
  fi
}

fresh_copy
expect PASS "the sources as they are" ""

fresh_copy
printf '#include "core/storage/records.h"\n#include <wx/string.h>\n' >"$scratch/src/core/storage/wx_use.cpp"
expect FAIL "a wx header in a domain file" "core/storage/wx_use.cpp:2: .*window toolkit"

fresh_copy
printf '#pragma once\nclass CExportDlg {};\n' >"$scratch/src/core/records/export_dlg.h"
expect FAIL "a dialog file in a domain folder" "core/records/export_dlg.h: a dialog"

fresh_copy
printf '#pragma once\n#include <string>\nclass CListing : public wxPanel {};\n' >"$scratch/src/core/webforms/listing.h"
expect FAIL "a wx window class in a domain folder" "core/webforms/listing.h: a dialog"

fresh_copy
printf '#include "toolbar/mf_toolbar.h"\n' >"$scratch/src/core/storage/toolbar_use.cpp"
expect FAIL "the core including from the toolbar" "core may not include from toolbar"

fresh_copy
printf '#include "session_client/core_binding.h"\n#include <wx/window.h>\n' \
  >"$scratch/src/session_client/wx_use.cpp"
expect FAIL "a wx header in the session client" "session_client/wx_use.cpp:2: .*window toolkit"

fresh_copy
printf '#include "toolbar/no_database_dlg.h"\n' >"$scratch/src/session_client/toolbar_use.cpp"
expect FAIL "the session client including from the toolbar" \
  "session_client may not include from toolbar"

exit $status
