#!/usr/bin/env bash
# The plain unit tests (everything that runs without a display) built a second
# time with AddressSanitizer and UndefinedBehaviorSanitizer, in their own
# build directory, and run. Any report fails the run: UBSan does not recover,
# and LeakSanitizer checks each binary at exit.
# Usage: tests/sanitize.sh   (TOVARU_SANITIZE_BUILD names the build directory,
# default build-asan)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${TOVARU_SANITIZE_BUILD:-$root/build-asan}")
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DTOVARU_HOME_ORIGIN=https://tovaru.test \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags -O1" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DTOVARU_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
fi

# Only the unit test binaries of the plain code: the tests of the gtk/ and
# glib/ folders need a display or the session bus, and mostly exercise GTK,
# WebKit and GLib, which are not instrumented.
targets=()
while read -r folder; do
    targets+=("tests_${folder//\//_}")
done < <(cd "$root/tests" && find . -name '*_test.cpp' -not -path '*/gtk/*' -not -path '*/glib/*' -not -path './fuzz/*' -printf '%h\n' |
    sed 's#^\./##' | sort -u)
cmake --build "$build" --target "${targets[@]}" -j"${TOVARU_SANITIZE_JOBS:-2}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
    echo "--- $target (ASan + UBSan)"
    # Not brief: each skipped test's name and reason stay together in the log.
    "$build/tests/$target" || failed+=("$target")
done
if ((${#failed[@]})); then
    echo "sanitizers: failed in ${failed[*]}" >&2
    exit 1
fi
echo "sanitizers: all unit tests clean"
