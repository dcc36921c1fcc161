#!/usr/bin/env bash
# Runs after the normal suite (scripts/test.sh):
#   1. the whole suite again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer, leak detection on (build/sanitize/);
#   2. every end-to-end case under valgrind (build/valgrind/);
#   3. the fuzzers: their seed corpus replayed, then a short fuzzing run
#      (FUZZ_SECONDS per fuzzer, default 30, both at once; build/fuzz/).
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make libgtest-dev gfortran valgrind
need_clang

echo "-- sanitizer build: the whole suite"
build "$ROOT/build/sanitize" -DTARNVOX_SANITIZE=ON
(cd "$ROOT/build/sanitize" &&
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -j "$JOBS" --output-on-failure)

echo "-- valgrind: the end-to-end cases"
cmake -S "$ROOT" -B "$ROOT/build/valgrind" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNVOX_VALGRIND=ON >/dev/null
cmake --build "$ROOT/build/valgrind" -j "$JOBS" --target valgrind_cases_test >/dev/null
(cd "$ROOT/build/valgrind" && ctest -j "$JOBS" -L valgrind --output-on-failure)

echo "-- fuzzers: seed corpus replay"
build_fuzzers
(cd "$FUZZ_BUILD" && ctest --output-on-failure)

echo "-- fuzzers: ${FUZZ_SECONDS:-30}s each"
bash "$ROOT/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}" 2
