#!/usr/bin/env bash
# Installs every build, test and run dependency from Debian's packages. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang-format clang ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 libcrypto++-dev zlib1g-dev libminizip-dev
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwebkit2gtk-4.0-dev nlohmann-json3-dev
  libgumbo-dev libcpp-httplib-dev libpsl-dev libsodium-dev libglib2.0-dev libxtst-dev
  chromium firefox-esr xdotool nodejs
  xvfb xauth x11-utils xdg-utils openssl
  dpkg-dev file
  libexpat1-dev keepassxc
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The browser extension's end-to-end test drives the system's Chromium through puppeteer-core
# (no browser is downloaded), pinned by tests/extension/package-lock.json.
if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends npm
fi
(cd "$(dirname "$0")/../tests/extension" && npm ci --no-audit --no-fund --silent)
