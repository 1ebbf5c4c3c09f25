#!/usr/bin/env bash
# Fails on an include that crosses the layers. Usage: check_layers.sh SOURCE_DIR LAYERS_FILE
#  1. Folders that never include from one another (every file below them, programs too):
#     the core and the toolbar (which reaches the core only through its exports, at run time,
#     as exports/ describes them), the session client under the toolbar, the host program and
#     the native host, the platform stand-ins, which include nothing above themselves, and the
#     contract in exports/, which stands on nothing of ours.
#  2. A component's own files include only from the folders LAYERS_FILE allows it (the build
#     writes it from the components each one names; see cmake/layers.cmake).
#  3. The domain folders hold no window code: no header of a window toolkit is included there,
#     and no dialog, page, window or control is written there (by its file name or by a class
#     derived from one of wx's).
set -uo pipefail
source_dir=$1
layers=$2
layers=$(realpath "$layers") || exit 2
cd "$source_dir" || exit 2
# A check that finds nothing to check has not passed.
if [ ! -s "$layers" ]; then
  echo "no components listed in $layers" >&2
  exit 2
fi
while IFS=$'\t' read -r folders _; do
  IFS=';' read -r -a own <<<"$folders"
  for folder in "${own[@]}"; do
    if [ ! -d "$folder" ]; then
      echo "$folder: a component's folder is missing" >&2
      exit 2
    fi
  done
done <"$layers"
status=0

# The quoted includes of files: "file:line:folder" for each include of a header of ours.
includes() {
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"/]+"' "$@" 2>/dev/null |
    sed -E 's/^([^:]+):([0-9]+):.*"(.*)\/[^\/]+".*/\1:\2:\3/'
}

forbidden=(
  # folder   may not include from
  "core      toolbar"
  "toolbar   core"
  "platform  core toolbar session_client host browser page_browser mapi demo exports"
  "exports   core toolbar session_client platform host browser page_browser mapi demo"
  "session_client  core toolbar host browser page_browser mapi demo"
  "page_browser  core toolbar host browser"
  "core      host session_client"
  "toolbar   host"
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

# The domain: the core's model (storage, settings, tools, the session, records, web forms,
# backups, import and export, the string table), the client side of the session (its file
# dialogs are session_client/dialogs), the operating system's services and the stand-ins.
domain=(core/storage core/settings core/tools core/session core/records core/webforms
        core/backup core/transfer core/res session_client platform/os platform/win platform/win/com
        exports)
window_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(wx|gtk|gdk|glib-object|webkit2|X11)/'
window_names='_(dlg|page|pg_[a-z_]+|wnd|sheet|ctrl|combo_box|list_ctrl|window)\.(cpp|h)$'
for folder in "${domain[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line _; do
    echo "$file:$line: $folder is domain code and may not include a window toolkit"
    status=1
  done < <(grep -HnE "$window_headers" "$folder"/*.cpp "$folder"/*.h 2>/dev/null)
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -e "$file" ] || continue
    if [[ "$(basename "$file")" =~ $window_names ]] ||
      grep -qE 'class[[:space:]]+[A-Za-z0-9_]+[[:space:]]*(final[[:space:]]*)?:[^{;]*\bwx[A-Z][A-Za-z]*' "$file"; then
      echo "$file: a dialog, page or window does not belong in the domain folder $folder"
      status=1
    fi
  done
done

[ $status -eq 0 ] && echo "layers kept"
exit $status
