#!/usr/bin/env bash
# Fuzzes what tarnvox generates: COUNT random prototypes files (default
# 1000, seed SEED, default 1) become mixed C and Fortran programs that check
# every argument in both directions, built through examples/Makefile.in
# (assembled by brastel) or through tarnvox_add_wrappers of the installed
# package, in every cell of C compiler {gcc, clang-16} x Fortran compiler
# {gfortran, flang-new-16} x {-O0, -O2} and once under
# -fsanitize=address,undefined, and run.
#
#   scripts/fuzz-wrappers.sh [COUNT] [SEED]
#
# Environment: FUZZ_WORK (the folder of the run, default
# build/fuzz-wrappers, emptied first; what failed is kept there),
# FUZZ_JOBS (parallel builds, default the number of cpus), FUZZ_CELLS
# (comma-separated cell names, default all), FUZZ_ARGS (more arguments of
# tests/fuzzwrap/fuzz.py, e.g. --no-rules or --cases DIR).
source "$(dirname "$0")/lib.sh"

COUNT=${1:-1000}
SEED=${2:-1}
need_pkgs cmake g++ gcc gfortran make python3 clang-16 flang-16
export LC_ALL=C
build "$ROOT/build"

WORK=${FUZZ_WORK:-$ROOT/build/fuzz-wrappers}
rm -rf "$WORK"
mkdir -p "$WORK"
cmake --install "$ROOT/build" --prefix "$WORK/prefix" >/dev/null
# shellcheck disable=SC2086
python3 "$ROOT/tests/fuzzwrap/fuzz.py" --root "$ROOT" --tarnvox "$ROOT/build/tarnvox" \
    --brastel "$ROOT/build/brastel" --prefix "$WORK/prefix" --work "$WORK" \
    --count "$COUNT" --seed "$SEED" --jobs "${FUZZ_JOBS:-$JOBS}" --cells "${FUZZ_CELLS:-all}" \
    ${FUZZ_ARGS:-}
