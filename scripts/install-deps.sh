#!/usr/bin/env bash
# Installs what building, running and testing need on a Debian 12 (bookworm)
# or Debian 13 (trixie) machine:
# Debian packages (as root, or through sudo); a Node.js for the page and
# end-to-end tests when the one on PATH is missing or too old (the official
# binary from the npm registry, pinned in tools/node/<processor>/, into
# .tools/node/);
# and the page-test tooling from npm. Safe to run again: it only installs
# what is missing, and leaves the system's own Node.js and npm alone.
#
# Everything is decided before anything is fetched, so that a missing piece
# is known at once rather than after the long apt run. apt's and npm's output
# goes to build-test/test-logs/ (set-up-apt.log, set-up-npm.log; another
# first part of the name with TOVARU_SET_UP_LOG_NAME, so that a caller keeps
# the test command's logs); a failing step prints one line: what failed, why,
# and which log has the rest.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  # (the unversioned clang, its sanitizer runtimes and llvm, for the
  # symbolizer that names functions and lines in fuzz and sanitizer reports,
  # all follow the release's default LLVM: 14 on Debian 12, 19 on Debian 13)
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev llvm
  # the app's libraries
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev nlohmann-json3-dev
  # the Public Suffix List: the library, and the list Debian keeps current
  libpsl-dev publicsuffix
  # the web engine's sandbox for the pages (the engine's package depends on them)
  bubblewrap xdg-dbus-proxy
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
  # end-to-end following of the desktop's light or dark choice: the real
  # settings portal, its GTK back end and GNOME's settings store behind it
  xdg-desktop-portal xdg-desktop-portal-gtk dconf-gsettings-backend
  # a real screen reader in the end-to-end tests (its speech log, no audio)
  orca
  # the end-to-end run on Wayland: a headless compositor, its screenshots and
  # IPC reader, and what builds the test launcher's activation-token client
  sway grim jq libwayland-dev wayland-protocols libwayland-bin
  # page tests in a real browser engine
  chromium
  # icons are rendered from the product mark
  librsvg2-bin desktop-file-utils
  # the Debian package: dependencies from the linked libraries, and its checks
  dpkg-dev lintian appstream
  # its repository: the publisher's key read and signed with (gpg, and
  # gpg-agent, which holds a secret key for gpg and is only recommended by
  # gpg's packages, so a set-up without recommends lacks it), the indices
  # (apt-ftparchive), and the check in a fresh Debian root served over HTTP
  # on loopback (mmdebstrap, Python's http.server)
  gpg gpg-agent gpgv apt-utils mmdebstrap python3
)

logs=build-test/test-logs
mkdir -p "$logs"
log_name=${TOVARU_SET_UP_LOG_NAME:-set-up}
apt_log=$logs/$log_name-apt.log
npm_log=$logs/$log_name-npm.log
: >"$apt_log"
: >"$npm_log"

# fail <step> <cause> [log]
fail() {
  echo "install-deps: $1 failed: $2${3:+ (log: $3)}" >&2
  exit 1
}

# The line of a log that says why: apt's first error, npm's first error that
# is more than a code, else the log's last line.
cause_in() {
  local cause
  cause=$(grep -m 1 -E '^E: ' "$1" ||
    grep -E '^npm (ERR!|error) ' "$1" | grep -m 1 -vE '^npm (ERR!|error) (code|errno|syscall) ' ||
    grep -v '^ *$' "$1" | tail -n 1)
  echo "${cause:-no output}"
}

# run_step <step> <log> <command...>: the command's output goes to the log.
run_step() {
  local step=$1 log=$2
  shift 2
  echo "== $step" >>"$log"
  "$@" >>"$log" 2>&1 || fail "$step" "$(cause_in "$log")" "$log"
}

# ---- checks: nothing is fetched or installed before all of them pass ------------
step="checking the machine"
# The package names above are the ones both releases have; a release this
# set-up has not been tried on stops here rather than halfway through apt.
# (TOVARU_OS_RELEASE_FILE stands in for /etc/os-release in tests.)
os_release=${TOVARU_OS_RELEASE_FILE:-/etc/os-release}
[ -r "$os_release" ] || os_release=/usr/lib/os-release
os_id="" os_version="" os_name=""
if [ -r "$os_release" ]; then
  while IFS='=' read -r key value; do
    value=${value#[\"\']} value=${value%[\"\']}
    case $key in
      ID) os_id=$value ;;
      VERSION_ID) os_version=$value ;;
      PRETTY_NAME) os_name=$value ;;
    esac
  done <"$os_release"
fi
case "$os_id $os_version" in
  "debian 12") release="Debian 12 (bookworm)" ;;
  "debian 13") release="Debian 13 (trixie)" ;;
  *) fail "$step" "this set-up is for Debian 12 (bookworm) and Debian 13 (trixie); this machine is ${os_name:-not known (no os-release file)}" ;;
esac
echo "Setting up for $release"
command -v apt-get >/dev/null && command -v dpkg-query >/dev/null ||
  fail "$step" "apt-get and dpkg-query not found on $release"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "$step" "not root, and sudo is not installed: run this as root"
  sudo_cmd=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

# npm runs with the PATH this script was given, whichever node that finds;
# the project's own node is for the tests. What it downloads is this tree's
# business: its cache lives in the build folder (the test command sets the
# same), not in the user's home, unless the caller chose a cache.
system_path=$PATH
export npm_config_cache=${npm_config_cache:-$PWD/build-test/npm-cache}
source scripts/node-path.sh
needed=$(tovaru_node_needed)
# One pinned package per processor: a plain dependency, so that a failed
# download fails npm ci with its reason (an optional one would be skipped).
case $(uname -m) in
  x86_64) node_pin=tools/node/linux-x64 ;;
  aarch64) node_pin=tools/node/linux-arm64 ;;
  *) node_pin="" ;;
esac
project_node_is_current() {
  tovaru_node_is_recent "$tovaru_project_node_bin/node" && cmp -s "$node_pin/package-lock.json" .tools/node/package-lock.json
}
needs_node=false
if ! tovaru_node_is_recent node ||
  { [ "$(command -v node)" = "$tovaru_project_node_bin/node" ] && ! project_node_is_current; }; then
  needs_node=true
  [ -n "$node_pin" ] ||
    fail "checking Node.js" "Node.js $needed or newer is needed and none is on PATH ($(node --version 2>/dev/null || echo "no node")), and tools/node/ has no build for this processor ($(uname -m)); install one so that node on PATH is it"
  pinned=$(sed -n 's/.*"node-linux-[a-z0-9]*": *"\([^"]*\)".*/\1/p' "$node_pin/package.json")
fi
needs_tooling=false
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then needs_tooling=true; fi
# Debian's npm (which brings Debian's Node.js, 18 on Debian 12) fetches both.
if { $needs_node || $needs_tooling; } && ! command -v npm >/dev/null; then
  [[ " ${missing[*]} " == *" npm "* ]] || missing+=(npm)
fi

# ---- installing ------------------------------------------------------------------
apt_get() {
  # Through env, since sudo drops the caller's environment. --no-remove: an
  # install that would take another package away (a Node.js from elsewhere
  # that conflicts with Debian's npm) stops instead.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 "$@"
}
if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]} (apt's output: $apt_log)"
  run_step "updating the package lists (apt-get update)" "$apt_log" apt_get update
  run_step "installing Debian packages" "$apt_log" \
    apt_get install --no-install-recommends --no-remove "${missing[@]}"
fi

# What apt brought may already be recent enough (a later Debian's Node.js).
$needs_node && tovaru_node_is_recent node && [ "$(command -v node)" != "$tovaru_project_node_bin/node" ] &&
  needs_node=false
if $needs_node; then
  echo "Installing Node.js $pinned into .tools/node (npm's output: $npm_log)"
  rm -rf .tools/node
  mkdir -p .tools/node
  cp "$node_pin/package.json" "$node_pin/package-lock.json" .tools/node/
  run_step "installing Node.js $pinned into .tools/node (npm ci)" "$npm_log" \
    env -C .tools/node PATH="$system_path" npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
  tovaru_use_project_node
  tovaru_node_is_recent node ||
    fail "installing Node.js $pinned into .tools/node" "$tovaru_project_node_bin/node does not run: $("$tovaru_project_node_bin/node" --version 2>&1 | head -n 1)"
fi

if $needs_tooling; then
  run_step "installing the page-test tooling (npm ci)" "$npm_log" \
    env PATH="$system_path" npm ci --no-audit --no-fund --loglevel=error
fi
echo "Node.js for the tests: $(node --version) ($(command -v node))"
