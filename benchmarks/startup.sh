#!/usr/bin/env bash
# Start-up benchmark of the real binary under Xvfb against the fake service:
# launch → start page loaded, launch → "/app" loaded, and the PSS of the
# app's whole process tree; median of several runs (default 5).
# Usage: benchmarks/startup.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
runs=${1:-5}
tests/e2e/harness/build.sh
TOVARU_E2E_TIMEOUT=${TOVARU_E2E_TIMEOUT:-$((60 + runs * 40))} \
    exec tests/e2e/harness/namespace.sh node benchmarks/startup.mjs --runs="$runs"
