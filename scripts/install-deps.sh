#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian 12 machine:
# Debian packages (as root, or through sudo) and the page-test tooling from
# npm. Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # the app's libraries
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev nlohmann-json3-dev
  # unit tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # running without a display, and observing the desktop in tests
  xvfb xauth xdotool x11-utils imagemagick dbus dbus-x11 libglib2.0-bin
  # a dictionary for the spell checker (the app runs without one)
  hunspell-en-us
  # end-to-end harness: private network namespace, test certificates
  iproute2 openssl ca-certificates util-linux procps
  # page tests in a real browser engine, and the fake service
  chromium nodejs npm
  # icons are rendered from the product mark
  librsvg2-bin desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
# A newer Node.js from elsewhere may already provide node and npm.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<< "${missing[*]}"

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f package-lock.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
fi
