#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a temporary root and runs the
# installed program from there: it must start, find its libraries and template, and leave every
# test program out. Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build_dir=$1
version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build_dir" && cpack -G DEB -B "$root/out") >"$root/cpack.log" 2>&1 ||
  { cat "$root/cpack.log"; fail "cpack"; }
debs=("$root"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, got: ${debs[*]}"
deb=${debs[0]}

# Its dependencies: the shared libraries' packages found by dpkg-shlibdeps, and the tools it starts.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libwxgtk3.2 libwxgtk-webview3.2 libwebkit2gtk-4.0 libsqlite3 libgumbo libsodium \
               xdg-utils; do
  grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# Nothing of the tests, benchmarks or build tools.
contents=$(dpkg-deb -c "$deb")
if grep -E '_tests|_bench|fixtures|fake_core|make_template_db|session_tool|command_floor|targets_floor' \
    <<<"$contents"; then
  fail "test or build files in the package"
fi
for file in usr/bin/VaultCore usr/bin/PageBrowser usr/share/man/man1/VaultCore.1 \
            usr/share/applications/vaultcore.desktop usr/share/icons/hicolor/scalable/apps/vaultcore.svg \
            template.spm help/index.htm libFormBand.so libVaultCoreWindows.so libmapi32.so \
            vaultcore-native-host; do
  grep -q "$file\( ->\|$\)" <<<"$contents" || fail "$file missing from the package"
done

dpkg-deb -x "$deb" "$root/fs"
# Every installed binary finds its libraries (ours beside it, the others on the system).
for binary in "$root"/fs/usr/lib/vaultcore/*.so "$root"/fs/usr/lib/vaultcore/VaultCore \
              "$root"/fs/usr/lib/vaultcore/PageBrowser; do
  if ldd "$binary" | grep 'not found'; then fail "$binary has unresolved libraries"; fi
done

# The installed program runs from the temporary root, writing only there.
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
mkdir -p "$HOME"
program=$root/fs/usr/bin/VaultCore
# The About box's words, then the whole file version.
IFS=. read -r major minor build _ <<<"$version"
[ "$("$program" --version)" = "VaultCore Version $major.$minor  Build: $build ($version)" ] ||
  fail "--version printed: $("$program" --version)"
"$program" new "$root/vault.spm" || fail "VaultCore new"
[ "$("$program" user list "$root/vault.spm")" = $'1\tAdministrator' ] ||
  fail "user list of the new database: $("$program" user list "$root/vault.spm")"
echo "installed and ran $(basename "$deb")"
