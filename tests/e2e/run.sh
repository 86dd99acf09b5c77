#!/usr/bin/env bash
# End-to-end tests: the real tovaru-desktop, built with the home origin
# https://tovaru.test, against the fake service in a private network, mount
# and process namespace with its own display and session bus. Needs root (or
# unprivileged user namespaces). Bounded by TOVARU_E2E_TIMEOUT (default 600 s).
#
# Usage:
#   tests/e2e/run.sh                                  every test file
#   tests/e2e/run.sh tests/e2e/sign_in.test.mjs       one file
#   tests/e2e/run.sh tests/e2e/sign_in.test.mjs --test-name-pattern='second callback'
# Screenshots go to tests/e2e/out/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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
exec "$here/harness/namespace.sh" node --test --test-concurrency=1 \
    "${node_options[@]}" "${files[@]}"
