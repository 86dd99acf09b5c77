#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time.
# Usage: tests/fuzz/run.sh [seconds per target, default 60]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOVARU_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOVARU_FUZZ=ON \
  -DTOVARU_HOME_ORIGIN=https://tovaru.test >/dev/null
cmake --build "$build" --target sign_in_request_fuzz -j2

# The checked-in seeds stay as they are; new inputs go to a scratch copy, and
# any crashing input is kept in the build directory for the report.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/tests/fuzz/corpus/sign_in_request/* "$work"/
mkdir -p "$build/fuzz-artifacts"
"$build/tests/fuzz/sign_in_request_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$build/fuzz-artifacts/" "$work"
