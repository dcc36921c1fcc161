#!/usr/bin/env bash
# Keeps the benchmarks working: bench/run.sh, bench/protos.sh and
# bench/build.sh (on a generated library and on MINPACK, read in
# ../shared/corpus) at tiny sizes, one run each. They check every run's
# status, standard error and output, and never look at a time, so this
# fails only when a benchmark itself or a tool's run on its generated
# inputs is broken.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make gfortran ninja-build python3
BENCH_BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build/bench} bash "$ROOT/bench/run.sh" --smoke
BENCH_BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build/bench} bash "$ROOT/bench/protos.sh" --smoke
BENCH_BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build/bench} bash "$ROOT/bench/build.sh" --smoke
if find_corpus; then
    BENCH_BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build/bench} BENCH_LIBRARY=minpack \
        bash "$ROOT/bench/build.sh" --smoke
else
    [ -z "${TARNVOX_CORPUS:-}" ] || fail "no FITPACK and MINPACK in TARNVOX_CORPUS=$TARNVOX_CORPUS"
    echo "test-bench: no MINPACK in $CORPUS (set TARNVOX_CORPUS): its smoke run is left out"
fi
echo "test-bench: the benchmark ran at its smoke sizes, every run as expected"
