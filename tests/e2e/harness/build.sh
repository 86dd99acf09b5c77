#!/usr/bin/env bash
# Builds what the end-to-end tests run: the app with the test home origin
# https://tovaru.test in its own build directory, and the two small desktop
# helpers of the harness.
# Usage: build.sh   (TOVARU_E2E_BUILD or TOVARU_BUILD_DIR chooses the build
# directory; one configured with another home origin is refused)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=$(realpath -m "${TOVARU_E2E_BUILD:-${TOVARU_BUILD_DIR:-$root/build-e2e}}")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DTOVARU_HOME_ORIGIN=https://tovaru.test \
        -DTOVARU_BUILD_TESTS=OFF >/dev/null
fi
origin=$(sed -n 's/^TOVARU_HOME_ORIGIN:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ "$origin" != https://tovaru.test ]; then
    echo "e2e: $build is configured for $origin; the tests need https://tovaru.test" >&2
    exit 1
fi
cmake --build "$build" --target tovaru-desktop -j2

tools=$build/e2e-tools
mkdir -p "$tools"
compile() {
    local out=$1 src=$2
    shift 2
    if [ ! -x "$tools/$out" ] || [ "$src" -nt "$tools/$out" ]; then
        c++ -std=c++20 -O1 -Wall -Wextra -o "$tools/$out" "$src" "$@"
    fi
}
# shellcheck disable=SC2046
compile desktop_bus_recorder "$here/desktop_bus_recorder.cpp" $(pkg-config --cflags --libs gio-2.0)
compile x_window_tool "$here/x_window_tool.cpp" -lX11

# The launcher's side of Wayland activation, for the tests under sway.
protocols=$(pkg-config --variable=pkgdatadir wayland-protocols)
xml=$protocols/staging/xdg-activation/xdg-activation-v1.xml
if [ ! -x "$tools/activation_token" ] || [ "$here/activation_token.c" -nt "$tools/activation_token" ]; then
    wayland-scanner client-header "$xml" "$tools/xdg-activation-v1-client-protocol.h"
    wayland-scanner private-code "$xml" "$tools/xdg-activation-v1-protocol.c"
    cc -std=c11 -O1 -Wall -Wextra -I"$tools" -o "$tools/activation_token" "$here/activation_token.c" \
        "$tools/xdg-activation-v1-protocol.c" $(pkg-config --cflags --libs wayland-client)
fi

# A machine that refuses new system-call filters, for the sandbox's check.
if [ ! -x "$tools/refuse_seccomp" ] || [ "$here/refuse_seccomp.c" -nt "$tools/refuse_seccomp" ]; then
    cc -std=c11 -O1 -Wall -Wextra -o "$tools/refuse_seccomp" "$here/refuse_seccomp.c"
fi
