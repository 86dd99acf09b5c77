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

# Reports name functions and lines only with a symbolizer, best the one of the
# compiler's own LLVM (the set-up's llvm package); without one they are bare
# addresses. UBSan's reports get their stack too.
symbolizer=$(clang -print-prog-name=llvm-symbolizer 2>/dev/null)
[ -x "$symbolizer" ] || symbolizer=$(command -v llvm-symbolizer 2>/dev/null)
if [ -n "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH="$symbolizer"; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}symbolize=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:symbolize=1"

# The checked-in seeds stay as they are; new inputs go to a scratch copy, and
# any crashing input is kept in the build directory.
work=$(mktemp -d -t tovaru-fuzz.XXXXXX)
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
# A finding helps only if its report says where. The probe target fails on
# purpose on one input; its report must name the function and the line that
# failed. Its report holds the line the test command counts as a finding, so
# it is shown only when the check fails, without that line; a pass prints a
# "Done 1 runs" line, which the test command counts as one target that ran.
probe_source="$root/tests/fuzz/report_probe_fuzz.cpp"
probe_line=$(grep -n 'report-probe: the read past the end' "$probe_source" | cut -d: -f1)
if ! cmake --build "$build" --target report_probe_fuzz -j2 >"$work/probe.build.log" 2>&1; then
  cat "$work/probe.build.log" >&2
  summary="$summary
reports: the probe target did not build"
  failed=1
else
  printf overflow >"$work/probe-input"
  "$build/tests/fuzz/report_probe_fuzz" -artifact_prefix="$work/probe-" "$work/probe-input" >"$work/probe.log" 2>&1
  if grep -Eq "#[0-9]+ 0x[0-9a-f]+ in [^/]*read_past_end[^/]* [^ ]*/tests/fuzz/report_probe_fuzz\.cpp:$probe_line:" "$work/probe.log"; then
    echo "Done 1 runs of report_probe: its report names read_past_end at report_probe_fuzz.cpp:$probe_line" >&2
    summary="$summary
reports: name the function and line (symbolizer: $symbolizer)"
  else
    sed -e '/Test unit written to/d' -e 's/^/report_probe: /' "$work/probe.log" >&2
    summary="$summary
reports: the probe's report does not name read_past_end at report_probe_fuzz.cpp:$probe_line (symbolizer: ${symbolizer:-none found; scripts/install-deps.sh installs llvm})"
    failed=1
  fi
fi

echo "fuzzing, $seconds s per target:$summary"
exit $failed
