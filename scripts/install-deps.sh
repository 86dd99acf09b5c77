#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian 12 machine:
# Debian packages (as root, or through sudo) and the page-test tooling from
# npm. Safe to run again: it only installs what is missing. apt's and npm's
# own output goes to a log that is shown only when a step fails, and a failure
# names the step that failed.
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
  # end-to-end reading of the window over the accessibility bus (AT-SPI)
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  # the end-to-end run on Wayland: a headless compositor, its screenshots and
  # IPC reader, and what builds the test launcher's activation-token client
  sway grim jq libwayland-dev wayland-protocols libwayland-bin
  # page tests in a real browser engine
  chromium
  # icons are rendered from the product mark
  librsvg2-bin desktop-file-utils
  # the Debian package: dependencies from the linked libraries, and its checks
  dpkg-dev lintian appstream
)

log=$(mktemp /tmp/tovaru-install-deps.XXXXXX)
step=""
on_exit() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -n "$step" ]; then
    [ -s "$log" ] && tail -n 40 "$log" >&2
    echo "install-deps: failed while $step (exit status $status)" >&2
  fi
  rm -f "$log"
}
trap on_exit EXIT

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_get() {
  # Through env, since sudo drops the caller's environment.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dpkg::Use-Pty=0 "$@" >>"$log" 2>&1
}

# The page and end-to-end tests need the Node.js that playwright-core asks
# for in package-lock.json. Debian 12's own Node.js is 18, which fails deep
# inside the test tool, so say what is needed here instead.
step="checking Node.js"
node_needed=$(grep -o '"node": *">= *[0-9]*' package-lock.json 2>/dev/null | grep -o '[0-9]*$' | sort -n | tail -n 1)
node_needed=${node_needed:-20}
node_major() { node --version 2>/dev/null | sed -n 's/^v\([0-9]*\).*/\1/p'; }
node_is_recent() { [ -n "$(node_major)" ] && [ "$(node_major)" -ge "$node_needed" ]; }
say_node_needed() {
  cat >&2 <<MESSAGE
Node.js $node_needed or newer is needed: the page and end-to-end tests run on it, and
playwright-core asks for it. Found: $(node --version 2>/dev/null || echo "no node on PATH").
This Debian offers Node.js ${candidate:-none}. Install Node.js $node_needed or newer with npm (for
example from nodejs.org or NodeSource) so that "node" on PATH is that one, then run this again.
MESSAGE
  exit 1
}
candidate=""
node_from_debian=()
if ! node_is_recent; then
  candidate=$(apt-cache policy nodejs 2>/dev/null | sed -n 's/^ *Candidate: \([0-9]*:\)\{0,1\}\([0-9]*\).*/\2/p')
  [ -n "$candidate" ] && [ "$candidate" -ge "$node_needed" ] || say_node_needed
  node_from_debian=(nodejs)
  command -v npm >/dev/null || node_from_debian+=(npm)
fi

step="checking which Debian packages are missing"
missing=()
for package in "${packages[@]}" "${node_from_debian[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  step="updating the package lists (apt-get update)"
  apt_get update
  step="installing Debian packages (apt-get install ${missing[*]})"
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

step="checking Node.js"
node_is_recent || say_node_needed

if [ -f package-lock.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    step="installing the page-test tooling (npm ci)"
    npm ci --no-audit --no-fund --loglevel=error >>"$log" 2>&1
  fi
fi
step=""
