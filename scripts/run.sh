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

scripts/install-deps.sh

if [ "${1:-}" = "--real" ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j"$(nproc)" --target tovaru-desktop
  exec ./build/tovaru-desktop
fi

exec scripts/demo.sh
