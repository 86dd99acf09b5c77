#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time.
# Usage: tests/fuzz/run.sh [seconds per target, default 60]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOVARU_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
targets="sign_in_request desktop_input"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOVARU_FUZZ=ON \
  -DTOVARU_HOME_ORIGIN=https://tovaru.test >/dev/null
for target in $targets; do
  cmake --build "$build" --target "${target}_fuzz" -j2
done

# The checked-in seeds stay as they are; new inputs go to a scratch copy, and
# any crashing input is kept in the build directory.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-artifacts"
for target in $targets; do
  mkdir -p "$work/$target"
  seeds="$root/tests/fuzz/corpus/$target"
  if [ -d "$seeds" ]; then cp "$seeds"/* "$work/$target"/; fi
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$build/fuzz-artifacts/${target}-" "$work/$target"
done
