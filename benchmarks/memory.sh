#!/usr/bin/env bash
# Memory of the real app over a long session against the fake service (see
# memory.mjs): 10,000 `notices` calls, 500 navigations, 50 downloads, with
# the app process's PSS before and after each phase.
# Usage: benchmarks/memory.sh [--notices=N] [--navigations=N] [--downloads=N]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/node-path.sh
tests/e2e/harness/build.sh
TOVARU_E2E_TIMEOUT=${TOVARU_E2E_TIMEOUT:-1800} \
    exec tests/e2e/harness/namespace.sh node benchmarks/memory.mjs "$@"
