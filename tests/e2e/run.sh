#!/usr/bin/env bash
# End-to-end tests: the real tovaru-desktop, built with the home origin
# https://tovaru.test, against the fake service in a private network, mount
# and process namespace with its own display and session bus. Runs as root or
# as a user (the kernel must then allow unprivileged user namespaces).
# Bounded by TOVARU_E2E_TIMEOUT (default 1500 s).
#
# Every file runs under Xvfb (X11); then the files whose behaviour differs on
# Wayland (WAYLAND_FILES below) run again under headless sway, when sway is
# installed and TOVARU_E2E_WAYLAND is not 0; otherwise each of those files is
# reported as one skipped test with the reason.
#
# Usage:
#   tests/e2e/run.sh                                  every test file
#   tests/e2e/run.sh tests/e2e/sign_in.test.mjs       one file
#   tests/e2e/run.sh tests/e2e/sign_in.test.mjs --test-name-pattern='second callback'
# Screenshots go to tests/e2e/out/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The set-up's Node.js when the one on PATH is too old.
source "$here/../../scripts/node-path.sh"

# Start page to "/app", single instance and activation, notification click,
# sign-in focus, window state and app id: all in presenting.test.mjs; and the
# pages' sandbox, which binds the compositor's socket in by its name.
WAYLAND_FILES=(presenting.test.mjs sandbox.test.mjs)

files=()
node_options=()
for arg in "$@"; do
    case $arg in
        *.mjs) files+=("$(realpath "$arg")") ;;
        *) node_options+=("$arg") ;;
    esac
done
if [ ${#files[@]} -eq 0 ]; then
    files=("$here"/*.test.mjs)
fi

# The build is bounded too (it is usually a no-op after the main build).
timeout 1800 "$here/harness/build.sh"
rm -rf "$here/out"
status=0
"$here/harness/namespace.sh" node --test --test-concurrency=1 \
    "${node_options[@]}" "${files[@]}" || status=$?

wayland_files=()
for file in "${files[@]}"; do
    for name in "${WAYLAND_FILES[@]}"; do
        [ "$(basename "$file")" = "$name" ] && wayland_files+=("$file")
    done
done
# Why the Wayland run cannot happen here, if it cannot.
wayland_skip_reason() {
    if [ "${TOVARU_E2E_WAYLAND:-1}" = 0 ]; then
        echo "TOVARU_E2E_WAYLAND=0"
    elif ! command -v sway >/dev/null; then
        echo "sway is not installed"
    fi
}
if [ ${#wayland_files[@]} -gt 0 ]; then
    reason=$(wayland_skip_reason)
    if [ -z "$reason" ]; then
        echo "e2e: the same cases on Wayland (headless sway)"
        # namespace.sh replaces out/logs; the X11 run's logs stay apart.
        [ -d "$here/out/logs" ] && mv "$here/out/logs" "$here/out/logs-x11"
        TOVARU_E2E_DISPLAY=sway "$here/harness/namespace.sh" node --test --test-concurrency=1 \
            "${node_options[@]}" "${wayland_files[@]}" || status=$?
    else
        # One skipped test per file in TAP's words, so that whoever reads the
        # report (the test command's counts among them) sees what did not run
        # and why.
        number=0
        for file in "${wayland_files[@]}"; do
            number=$((number + 1))
            echo "ok $number - $(basename "$file") on Wayland # SKIP $reason"
        done
    fi
fi
exit "$status"
