#!/usr/bin/env bash
# Shows the app working against the bundled fake Tovaru service, inside a
# private network namespace (root, or unprivileged user namespaces).
#   In a desktop session: the window opens there (on Wayland when the session
#   has it, as the installed app would, else on $DISPLAY); close it to end.
#   Without one: the app runs under Xvfb, and screenshots of the start page
#   and of the service's "/app" are saved to demo-out/.
# The app is built with the home origin https://tovaru.test in build-e2e
# (TOVARU_E2E_BUILD chooses another directory).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

tests/e2e/harness/build.sh
if [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${DISPLAY:-}" ]; then
    # No time limit: the demo lasts as long as the window is open.
    TOVARU_E2E_DISPLAY=host TOVARU_E2E_TIMEOUT=0 \
        exec tests/e2e/harness/namespace.sh node tests/e2e/harness/demo.mjs --interactive
fi
TOVARU_E2E_TIMEOUT=${TOVARU_E2E_TIMEOUT:-180} \
    exec tests/e2e/harness/namespace.sh node tests/e2e/harness/demo.mjs --out="$root/demo-out"
