#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit tests (ctest,
# the real-window ones under Xvfb), page tests in headless Chromium, a short
# fuzzing run, the end-to-end tests of the real app against the fake service,
# the release build with warnings as errors, and the Debian package with its
# checks.
#
# Each stage prints one line: its verdict, counts, time and log file, then the
# reason of each skipped test. Every stage runs with a home and XDG folders of
# its own in build-test/homes/, and the last stage checks that the real home
# was left as it was. The full output of every stage is kept in
# build-test/test-logs/; what failed (a failed test's output, or the end of
# the log) is shown only for a stage that failed. The last line reads "N passed, N failed"
# (", N skipped" when some were) and the exit status is non-zero if anything
# failed. Set-up and build stop the run when they fail; the test stages all run.
set -uo pipefail
cd "$(dirname "$0")/.."

build=build-test
logs=$build/test-logs
mkdir -p "$logs"
# The demo's own set-up logs (run-*.log) stay.
find "$logs" -maxdepth 1 -name '*.log' ! -name 'run-*' -delete

total_passed=0 total_failed=0 total_skipped=0

# ---- counting what a stage's log reports ------------------------------------
# Each sets: passed failed skipped extra (a note such as fuzz executions) and
# prints skipped tests with their reasons, one per line, into $skip_notes.

count_none() { passed=0 failed=0 skipped=0 extra=""; }

count_ctest() {
  local log=$1
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  local total=${summary##* out of }
  failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  # ctest counts a skipped test as passed; take it out again.
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
  passed=$((${total:-0} - ${failed:-0} - skipped))
  failed=${failed:-0} extra=""
  # gtest prints the reason after "Skipped"; ctest -V prefixes each line with
  # the test's number.
  grep -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" | while read -r number _ name _; do
    reason=$(awk -v n="$number:" '$1 == n && found { sub(/^[0-9]+: /, ""); print; exit }
                                  $1 == n && / Skipped$/ { found = 1 }' "$log")
    echo "$name: ${reason:-no reason given}"
  done >"$skip_notes"
}

# node --test --test-reporter=tap, and the package checks: "# pass N" summaries
# when there are any, else top-level "ok" / "not ok" lines.
count_tap() {
  local log=$1
  if grep -qE '^# pass [0-9]+' "$log"; then
    passed=$(awk '/^# pass [0-9]+/ { s += $3 } END { print s + 0 }' "$log")
    failed=$(awk '/^# (fail|cancelled) [0-9]+/ { s += $3 } END { print s + 0 }' "$log")
    skipped=$(awk '/^# skipped [0-9]+/ { s += $3 } END { print s + 0 }' "$log")
    # Package checks print their own ok lines beside node's summary.
    passed=$((passed + $(grep -cE '^ok - ' "$log")))
    failed=$((failed + $(grep -cE '^not ok - ' "$log")))
  else
    passed=$(grep -E '^ok ' "$log" | grep -cv ' # SKIP')
    failed=$(grep -cE '^not ok ' "$log")
    skipped=0
  fi
  extra=""
  grep -E '^ *ok [0-9]+ - .* # SKIP' "$log" | sed -E 's/^ *ok [0-9]+ - (.*) # SKIP ?(.*)$/\1: \2/' >"$skip_notes"
  skipped=$((skipped > $(wc -l <"$skip_notes") ? skipped : $(wc -l <"$skip_notes")))
}

# GoogleTest binaries run directly: their "[  PASSED  ] N tests." lines.
count_gtest() {
  local log=$1
  passed=$(awk '/^\[  PASSED  \] [0-9]+ test/ { s += $4 } END { print s + 0 }' "$log")
  failed=$(awk '/^\[  FAILED  \] [0-9]+ test/ { s += $4 } END { print s + 0 }' "$log")
  skipped=$(awk '/^\[  SKIPPED \] [0-9]+ test/ { s += $4 } END { print s + 0 }' "$log")
  extra=""
  # A skipped test's output: "[ RUN      ] Suite.Name", "<file>:<line>: Skipped",
  # the reason (one line or more), "[  SKIPPED ] Suite.Name (N ms)".
  awk '/^\[ RUN      \] / { name = $4; reason = ""; taking = 0; next }
       / Skipped$/ && name != "" { taking = 1; next }
       /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print $4 ": " (reason == "" ? "no reason given" : reason); taking = 0; next }
       taking && /^\[/ { taking = 0 }
       taking { reason = reason == "" ? $0 : reason " " $0 }' "$log" >"$skip_notes"
}

# libFuzzer: one "Done N runs" line per target that ran to its time limit; a
# finding ends the target with a crash report and a saved input.
count_fuzz() {
  local log=$1
  passed=$(grep -cE '^Done [0-9]+ runs' "$log")
  failed=$(grep -c 'Test unit written to' "$log")
  skipped=0
  local executions
  executions=$(awk '/^Done [0-9]+ runs/ { s += $2 } END { print s + 0 }' "$log")
  extra="$executions executions, $failed findings"
}

# ---- showing what failed ------------------------------------------------------

show_none() { tail -n 60 "$1"; }
show_fuzz() { tail -n 60 "$1"; }
show_gtest() { grep -E -B 30 '^\[  FAILED  \]|ERROR: (Address|Leak|Undefined)|runtime error' "$1" | tail -n 200; }

# The output of each failed test (ctest -V prefixes it with the test's number).
show_ctest() {
  local log=$1 number
  grep -E '^[[:space:]]*[0-9]+ - .* \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)\)' "$log" |
    while read -r number _; do
      grep -E "^$number: " "$log" | tail -n 80
    done
  grep -A 50 'tests FAILED:' "$log"
}

# Each failing test's report block, from "not ok" to the end of its details.
show_tap() {
  awk '/^ *not ok / { show = 1 } show { print } show && /^ *\.\.\.$/ { show = 0 }' "$1"
  # A run the harness stopped (its time bound, a service that did not start).
  grep -E '^e2e: ' "$1" | grep -vE '^e2e: the same cases on Wayland' || true
  grep -E '^# ' "$1" | grep -vE '^# (Subtest|tests|suites|pass|fail|cancelled|skipped|todo|duration_ms)' | tail -n 40
}

# ---- a home of its own for every stage --------------------------------------
# Whatever the stages' programs keep in a home (the engine's caches and data,
# dconf's settings, Chromium's profile and crash reports, the accessibility
# bus, mesa's shader cache, npm's cache and logs) goes to build-test/homes/<stage>,
# made empty at the start of each run, and never to the real home; and no stage
# sees what the user's desktop or an earlier run left there.
real_home=$HOME
homes=$PWD/$build/homes
rm -rf "$homes"

# ccache's settings and cache belong to the user and are found through the
# real home: pinned before HOME changes, so the builds keep using them.
if command -v ccache >/dev/null && [ -z "${CCACHE_DIR:-}" ]; then
  if [ -z "${CCACHE_CONFIGPATH:-}" ]; then
    if [ -d "$HOME/.ccache" ]; then
      export CCACHE_CONFIGPATH=$HOME/.ccache/ccache.conf
    else
      export CCACHE_CONFIGPATH=${XDG_CONFIG_HOME:-$HOME/.config}/ccache/ccache.conf
    fi
  fi
  CCACHE_DIR=$(ccache -k cache_dir 2>/dev/null) && [ -n "$CCACHE_DIR" ] && export CCACHE_DIR
fi

# use_stage_home <name>: point HOME and the XDG folders at the stage's own.
use_stage_home() {
  local dir=$homes/${1// /-}
  mkdir -p "$dir/.config" "$dir/.local/share" "$dir/.local/state" "$dir/.cache"
  export HOME=$dir XDG_CONFIG_HOME=$dir/.config XDG_DATA_HOME=$dir/.local/share \
    XDG_STATE_HOME=$dir/.local/state XDG_CACHE_HOME=$dir/.cache
  # The runtime folder holds sockets, whose paths may not be longer than
  # 107 bytes: a deep working tree gets one in /tmp instead (removed at exit).
  XDG_RUNTIME_DIR=$dir/runtime
  if [ ${#XDG_RUNTIME_DIR} -gt 60 ]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/tovaru-test-runtime.XXXXXX)
    echo "$XDG_RUNTIME_DIR" >>"$homes/.runtime-folders"
  fi
  install -d -m 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  # The desktop session's bus and compositor live in the real runtime folder,
  # and what they start writes to the real home.
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
  # npm keeps its cache and logs in the build folder, across runs; the user's
  # own settings (a registry, a proxy) still apply.
  export npm_config_cache=$PWD/$build/npm-cache
  [ -n "${npm_config_userconfig:-}" ] || export npm_config_userconfig=$real_home/.npmrc
}
# Each stage's runtime folder in /tmp goes when the stage ends (or the run
# is stopped); the last stage's own is the one the check of /tmp leaves out.
remove_runtime_folders() {
  [ -f "$homes/.runtime-folders" ] && xargs -r rm -rf <"$homes/.runtime-folders"
  rm -f "$homes/.runtime-folders"
  return 0
}

# ---- running a stage ----------------------------------------------------------
failed_stages=()
# In the build folder, not /tmp, which the last stage checks.
skip_notes=$logs/.skip-notes
trap 'rm -f "$skip_notes"; remove_runtime_folders' EXIT

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# stage <name> <counter: none|ctest|gtest|tap|fuzz> <command...>
stage() {
  local name=$1 counter=$2
  shift 2
  local log=$logs/${name// /-}.log
  local started=$SECONDS status
  # The name first, so a long stage shows what it is busy with.
  printf '%-18s ' "$name"
  (use_stage_home "$name" && "$@") >"$log" 2>&1
  status=$?
  remove_runtime_folders
  : >"$skip_notes"
  "count_$counter" "$log"
  # A stage that fails without a failed test in its counts (a crashed
  # harness, a build error) still counts as one failure.
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))

  local counts=""
  if [ "$counter" != none ]; then
    counts="$passed passed, $failed failed"
    [ "$skipped" -gt 0 ] && counts+=", $skipped skipped"
    [ -n "$extra" ] && counts+=" ($extra)"
  fi
  # A count of failures fails the stage even if its command exited 0.
  [ "$failed" -gt 0 ] && [ "$status" -eq 0 ] && status=1
  local verdict=ok
  [ "$status" -eq 0 ] || verdict=FAILED
  printf '%-7s %-52s %7s  %s\n' "$verdict" "$counts" "$(duration $((SECONDS - started)))" "$log"
  sed 's/^/    skipped: /' "$skip_notes"
  if [ "$status" -ne 0 ]; then
    failed_stages+=("$name")
    echo "--------- what failed, from $log ---------"
    "show_$counter" "$log" | head -n 300
    echo "---------"
  fi
  return "$status"
}

summary() {
  local line="$total_passed passed, $total_failed failed"
  [ "$total_skipped" -gt 0 ] && line+=", $total_skipped skipped"
  ((${#failed_stages[@]})) && echo "Failed stages: ${failed_stages[*]} (logs in $logs/)"
  echo "$line"
}
stop_if_failed() { "$@" || { summary; exit 1; }; }

configure() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build" -G Ninja -DTOVARU_HOME_ORIGIN=https://tovaru.test \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVARU_BUILD_TESTS=ON "${launcher[@]}" &&
    cmake --build "$build" -j"$(nproc)"
}

# The README's release build (-O3, no tests), in a folder of its own inside
# the test build, with warnings as errors: GCC warns at -O3 about code that
# the test build's -O2 passes quietly.
release_build() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVARU_BUILD_TESTS=OFF \
    -DTOVARU_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS=-Werror -DCMAKE_C_FLAGS=-Werror "${launcher[@]}" &&
    cmake --build "$build/release" -j"$(nproc)"
}

# ---- the stages -----------------------------------------------------------------
# Adding a stage is one line: stage "<name>" <counter> <command...>
# What the real home holds before the first stage, for the last one.
home_check=$PWD/$build/real-home-check
home_ignored=("$PWD")
[ -n "${CCACHE_DIR:-}" ] && home_ignored+=("$CCACHE_DIR")
tests/real_home_check.sh before "$home_check" "$real_home" "${home_ignored[@]}"
stop_if_failed stage "set-up" none scripts/install-deps.sh
# The page and end-to-end stages run on the set-up's Node.js when the one on
# PATH is too old.
source scripts/node-path.sh
stop_if_failed stage "build" none configure
stage "release build" none release_build
# A session bus of its own, as on a desktop: without one GLib starts a bus
# per display on first use, which lives on with the first test's environment,
# and the engine's sandbox then finds an accessibility bus in a folder that
# test has removed.
stage "unit tests" ctest xvfb-run -a --server-args="-screen 0 1920x1080x24" \
  dbus-run-session -- ctest --test-dir "$build" --output-on-failure -V -j2
stage "sanitizers" gtest tests/sanitize.sh
# The files by name: Node.js 22 and later take no folder here.
stage "page tests" tap node --test --test-concurrency=1 --test-reporter=tap tests/web/*.test.mjs
stage "fuzzing" fuzz tests/fuzz/run.sh
stage "end-to-end tests" tap env TOVARU_BUILD_DIR="$build" tests/e2e/run.sh --test-reporter=tap
stage "package" tap tests/package/check.sh "$build"
# Needs root and namespaces; without them one skipped test says why.
stage "package repository" tap tests/package/apt_repository_check.sh "$build"
stage "home untouched" tap tests/real_home_check.sh after "$home_check" "$real_home" "${home_ignored[@]}"

summary
[ "$total_failed" -eq 0 ] && ((${#failed_stages[@]} == 0))
