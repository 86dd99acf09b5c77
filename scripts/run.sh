#!/usr/bin/env bash
# Installs what is missing, builds and runs the app.
#
#   scripts/run.sh          the demo: the app against the bundled fake Tovaru
#                           service, in a private network namespace (needs root
#                           or sudo). In a desktop session the window opens
#                           there (Wayland when the session has it, else X11);
#                           without one it runs under Xvfb and saves screenshots.
#   scripts/run.sh --real   the app as users get it, against the built-in home
#                           origin (https://tovaru.quendo.io unless configured).
set -euo pipefail
cd "$(dirname "$0")/.."

# The set-up's apt and npm logs go beside the test command's under names of
# their own, so that a demo leaves the last test run's logs as they were.
TOVARU_SET_UP_LOG_NAME=run-set-up scripts/install-deps.sh
# The demo's harness runs on the set-up's Node.js when the one on PATH is too old.
source scripts/node-path.sh

if [ "${1:-}" = "--real" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j"$(nproc)" --target tovaru-desktop
  exec ./build/tovaru-desktop
fi

# The demo needs a build with the test home origin. The test command's build
# (build-test) is one; reuse it when it is there rather than build another
# copy of the app in build-e2e.
if [ -z "${TOVARU_E2E_BUILD:-}" ] &&
  grep -qx 'TOVARU_HOME_ORIGIN:[A-Z]*=https://tovaru.test' build-test/CMakeCache.txt 2>/dev/null; then
  export TOVARU_E2E_BUILD=$PWD/build-test
fi
exec scripts/demo.sh
