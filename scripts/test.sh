#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests (ctest,
# the real-window ones under Xvfb), page tests in headless Chromium, a short
# fuzzing run of the sign-in receiver, and the end-to-end tests of the real
# app against the fake service. Runs every stage, then fails if any failed.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh || exit 1

build=build-test
cmake -S . -B "$build" -G Ninja -DTOVARU_HOME_ORIGIN=https://tovaru.test -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
cmake --build "$build" -j"$(nproc)" || exit 1

failed=()
stage() {
  local name=$1; shift
  echo "=== $name"
  "$@" || failed+=("$name")
}

stage "unit tests" xvfb-run -a --server-args="-screen 0 1920x1080x24" \
  ctest --test-dir "$build" --output-on-failure -j2
stage "unit tests with sanitizers" tests/sanitize.sh
stage "page tests" node --test --test-concurrency=1 tests/web/
if [ -x tests/fuzz/run.sh ]; then stage "fuzzing" tests/fuzz/run.sh; fi
if [ -x tests/e2e/run.sh ]; then stage "end-to-end tests" env TOVARU_BUILD_DIR="$build" tests/e2e/run.sh; fi

if ((${#failed[@]})); then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All test stages passed."
