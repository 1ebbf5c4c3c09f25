#!/usr/bin/env bash
# Fails on an include that crosses the layers. Usage: check_layers.sh SOURCE_DIR LAYERS_FILE
#  1. Folders that never include from one another (every file below them, programs too):
#     the core and the toolbar (which reaches the core only through its exports, at run time,
#     as exports/ describes them), the session client under the toolbar, the host program and
#     the native host (it stands on the exports and the platform alone), the platform
#     stand-ins, which include nothing above themselves, and the contract in exports/, which
#     stands on nothing of ours.
#  2. Folders without a window toolkit: no wx or GTK header in their own files (a subfolder is
#     a component of its own: session_client/dialogs holds the session client's file dialogs).
#  3. A component's own files include only from the folders LAYERS_FILE allows it (the build
#     writes it from the components each one names; see cmake/layers.cmake).
set -uo pipefail
source_dir=$1
layers=$2
cd "$source_dir" || exit 2
status=0

# The quoted includes of files: "file:line:folder" for each include of a header of ours.
includes() {
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"/]+"' "$@" 2>/dev/null |
    sed -E 's/^([^:]+):([0-9]+):.*"(.*)\/[^\/]+".*/\1:\2:\3/'
}

forbidden=(
  # folder   may not include from
  "core            toolbar session_client"
  "toolbar         core"
  "session_client  core toolbar host browser mapi demo"
  "platform        core toolbar session_client host browser mapi demo exports"
  "exports         core toolbar session_client platform host browser mapi demo"
)
for rule in "${forbidden[@]}"; do
  read -r folder others <<<"$rule"
  mapfile -t files < <(find "$folder" -name '*.cpp' -o -name '*.h')
  [ ${#files[@]} -gt 0 ] || continue
  while IFS=: read -r file line included; do
    for other in $others; do
      if [ "$included" = "$other" ] || [[ "$included" == "$other"/* ]]; then
        echo "$file:$line: $folder may not include from $other ($included)"
        status=1
      fi
    done
  done < <(includes "${files[@]}")
done

windowless=(session_client)
for folder in "${windowless[@]}"; do
  while IFS=: read -r file line _; do
    echo "$file:$line: $folder uses no window toolkit"
    status=1
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(wx|gtk|gdk)/' \
             "$folder"/*.cpp "$folder"/*.h)
done

# Every folder some component owns: an include from one of them must be allowed.
mapfile -t owned < <(cut -f1 "$layers" | tr ';' '\n' | sort -u)
is_owned() {
  local f
  for f in "${owned[@]}"; do [ "$f" = "$1" ] && return 0; done
  return 1
}
while IFS=$'\t' read -r folders allowed; do
  IFS=';' read -r -a own <<<"$folders"
  IFS=';' read -r -a ok <<<"$allowed"
  files=()
  for folder in "${own[@]}"; do
    files+=("$folder"/*.cpp "$folder"/*.h)
  done
  while IFS=: read -r file line included; do
    is_owned "$included" || continue
    found=0
    for folder in "${ok[@]}"; do [ "$folder" = "$included" ] && found=1; done
    if [ $found -eq 0 ]; then
      echo "$file:$line: ${own[0]} includes from $included, a component it does not name"
      status=1
    fi
  done < <(includes "${files[@]}")
done <"$layers"

[ $status -eq 0 ] && echo "layers kept"
exit $status
