#!/usr/bin/env bash
# Start-up benchmark of the real binary against a bare engine window, under
# Xvfb against the fake service, alternated in one run: launch → "/app",
# PSS and USS of the whole process tree, medians and the app's ratios to the
# bare window (see startup.mjs). Default 7 rounds.
# Usage: benchmarks/startup.sh [rounds] [--settle=SECONDS] [--app-env=NAME=VALUE ...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/node-path.sh
runs=${1:-7}
shift || true
tests/e2e/harness/build.sh
build=$(realpath -m "${TOVARU_E2E_BUILD:-${TOVARU_BUILD_DIR:-$root/build-e2e}}")
cmake --build "$build" --target bare_engine_window -j2
export TOVARU_BARE_BIN=$build/benchmarks/bare_engine_window
TOVARU_E2E_TIMEOUT=${TOVARU_E2E_TIMEOUT:-$((60 + runs * 60))} \
    exec tests/e2e/harness/namespace.sh node benchmarks/startup.mjs --runs="$runs" "$@"
