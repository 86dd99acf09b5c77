#!/usr/bin/env bash
# Runs a command inside a fresh network, mount and process namespace set up as
# the app's private world (see inside.sh), bounded in time. Every process
# started in there ends with it: the namespace's first process is killed when
# this script's unshare ends, and the kernel then kills the rest.
# Usage: namespace.sh <command> [args...]
#   TOVARU_E2E_TIMEOUT  seconds before everything is stopped (default 1500: the
#                       X11 run of every file takes about 10 minutes on a busy 2-core machine)
#   TOVARU_E2E_BUILD    build directory of build.sh (default TOVARU_BUILD_DIR, else build-e2e)
#   TOVARU_E2E_DISPLAY  "host" to show the app on the current display instead of Xvfb
#                       (the Wayland session's when WAYLAND_DISPLAY is set, else $DISPLAY),
#                       "sway" for a headless sway (Wayland) instead of Xvfb
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
export TOVARU_E2E_ROOT=$root
export TOVARU_E2E_BUILD=$(realpath -m "${TOVARU_E2E_BUILD:-${TOVARU_BUILD_DIR:-$root/build-e2e}}")
timeout_s=${TOVARU_E2E_TIMEOUT:-1500}

flags=(--net --mount --pid --fork --mount-proc --kill-child)
if [ "$(id -u)" != 0 ]; then
    # Without root, a user namespace gives the rights the set-up needs.
    flags=(--user --map-root-user "${flags[@]}")
fi

work=$(mktemp -d /tmp/tovaru-e2e.XXXXXX)
# sway runs as another uid (sway.sh) and must reach its own folder below this one.
chmod 755 "$work"
export TOVARU_E2E_WORK=$work
if [ "${TOVARU_E2E_DISPLAY:-}" = host ]; then
    export XAUTHORITY=${XAUTHORITY:-$HOME/.Xauthority}
    # Each app instance gets a runtime folder of its own, so the session's
    # Wayland socket is handed over by its absolute path.
    if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${WAYLAND_DISPLAY#/}" = "$WAYLAND_DISPLAY" ]; then
        export WAYLAND_DISPLAY=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$WAYLAND_DISPLAY
    fi
fi

status=0
timeout --kill-after=10 "$timeout_s" unshare "${flags[@]}" bash "$here/inside.sh" "$@" || status=$?
# Keep the logs (service, bus, display, each app's stderr and browser log)
# for a look after a failure; the rest of the private world goes.
logs=$root/tests/e2e/out/logs
rm -rf "$logs"
(cd "$work" && find . -maxdepth 2 \( -name '*.log' -o -name '*.jsonl' \) -print0 |
    xargs -0 -r cp --parents -t "$(mkdir -p "$logs" && echo "$logs")") || true
rm -rf "$work"
if [ "$status" = 124 ]; then
    echo "e2e: stopped after ${timeout_s}s (TOVARU_E2E_TIMEOUT)" >&2
fi
exit "$status"
