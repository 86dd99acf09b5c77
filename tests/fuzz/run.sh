#!/bin/sh
# Builds the fuzz targets with clang and runs each for a bounded time. Every
# target runs even when an earlier one finds something; the summary at the
# end names each target's outcome, and the exit status is 1 when any failed.
# Usage: tests/fuzz/run.sh [seconds per target, default 60] [target...]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOVARU_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"sign_in_request launch_message window_state url download_name desktop_input"}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOVARU_FUZZ=ON \
  -DTOVARU_HOME_ORIGIN=https://tovaru.test >/dev/null || exit 1

# The checked-in seeds stay as they are; new inputs go to a scratch copy, and
# any crashing input is kept in the build directory.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-artifacts"
# Inputs kept from earlier runs stay, but only this run's are reported.
touch "$work/started"
summary=""
failed=0
for target in $targets; do
  if ! cmake --build "$build" --target "${target}_fuzz" -j2 >"$work/$target.build.log" 2>&1; then
    cat "$work/$target.build.log" >&2
    summary="$summary
$target: did not build"
    failed=1
    continue
  fi
  mkdir -p "$work/$target"
  seeds="$root/tests/fuzz/corpus/$target"
  if [ -d "$seeds" ]; then cp "$seeds"/* "$work/$target"/; fi
  if "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
       -artifact_prefix="$build/fuzz-artifacts/${target}-" "$work/$target" 2>"$work/$target.log"; then
    # The whole report still goes out: the test command counts its
    # "Done N runs" and "Test unit written to" lines.
    cat "$work/$target.log" >&2
    runs=$(grep -o 'Done [0-9]* runs' "$work/$target.log" | tail -n 1)
    summary="$summary
$target: nothing found (${runs:-no run count})"
  else
    cat "$work/$target.log" >&2
    found=$(find "$build/fuzz-artifacts" -name "${target}-*" -newer "$work/started" | tr '\n' ' ')
    summary="$summary
$target: FOUND SOMETHING; input kept: ${found:-none}"
    failed=1
  fi
done
echo "fuzzing, $seconds s per target:$summary"
exit $failed
