#!/usr/bin/env bash
# Generated wrappers across the compilers our users have: every cell of
# C compiler {gcc, clang-16} x Fortran compiler {gfortran, flang-new-16} x
# {-O0, -O2} runs the interop tables (tests/interop: fdef, multi, cdef) and
# builds tests/downstream against an installed package (CMake Debug and
# Release) and checks what its programs print. The callers pass character
# lengths with the upper halves of registers and stack slots set.
#
# Besides the cells: the downstream project under CMAKE_C_STANDARD 23;
# prototypes files that disagree with the Fortran routines, which must not
# build and must name the routines; the fallback without prototypes (gcc
# -O0 builds right, clang warns at configure); and the interop table built
# by clang without prototypes, which must read wrong lengths (so that the
# callers are seen to dirty what they should).
# A REAL function result: it builds under the ordinary convention and is
# refused at configure, naming the function, under -ff2c
# -fno-second-underscore (tests/realresult).
# In every C x Fortran cell, tests/downstream/protos: prototypes written
# by tarnvox-protos from sources that gfortran cannot print, and a
# COMPLEX*16 mismatch.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make clang-16 flang-16
install_in_work
TV=$ROOT/build/tarnvox
DS=$ROOT/tests/downstream

# configure_downstream DIR CC FC CONFIG [ARGS...]: configures
# tests/downstream into DIR; the output goes to DIR.configure.log.
configure_downstream() {
    local dir=$1 cc=$2 fc=$3 config=$4
    shift 4
    local fargs
    mapfile -t fargs < <(fortran_args "$fc")
    cmake -S "$DS" -B "$dir" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE="$config" \
        -DCMAKE_C_COMPILER="$cc" "${fargs[@]}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" \
        >"$dir.configure.log" 2>&1
}

# downstream_runs DIR: builds DIR and compares what both programs print.
downstream_runs() {
    local dir=$1
    cmake --build "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    "$dir/c_calls_fortran" >"$dir.c.out" 2>&1 || { cat "$dir.c.out"; return 1; }
    diff -u "$DS/expected_c_calls_fortran.txt" "$dir.c.out" || return 1
    "$dir/fortran_calls_c" >"$dir.f.out" 2>&1 || { cat "$dir.f.out"; return 1; }
    diff -u "$DS/expected_fortran_calls_c.txt" "$dir.f.out" || return 1
}

# cell CC FC OPT CONFIG: one cell of the matrix.
cell() {
    local cc=$1 fc=$2 opt=$3 config=$4
    local name="$cc.$fc.$config"
    local check
    for check in fdef multi cdef; do
        CC=$cc FC=$fc OPT=$opt bash "$ROOT/tests/interop/run.sh" "$check" "$TV" \
            "$WORK/$name.interop.$check" >"$WORK/$name.interop.$check.log" 2>&1 \
            || { cat "$WORK/$name.interop.$check.log"; echo "interop $check failed"; return 1; }
    done
    configure_downstream "$WORK/$name" "$cc" "$fc" "$config" \
        || { cat "$WORK/$name.configure.log"; echo "downstream configure failed"; return 1; }
    grep -q '^-- tarnvox: Fortran external names: ' "$WORK/$name.configure.log" \
        || { cat "$WORK/$name.configure.log"; echo "the probe said nothing"; return 1; }
    downstream_runs "$WORK/$name" || { echo "downstream failed"; return 1; }
}

# c23: clang-16 under CMAKE_C_STANDARD 23: the user's sources compile as
# C23, the wrappers as C17, and the programs print the right values.
c23() {
    local dir=$WORK/c23
    configure_downstream "$dir" clang-16 gfortran Release -DCMAKE_C_STANDARD=23 \
        || { cat "$dir.configure.log"; return 1; }
    downstream_runs "$dir" || return 1
    grep -q -- '-std=gnu2x .*main\.c' "$dir/compile_commands.json" \
        || { echo "main.c was not compiled as C23"; return 1; }
    grep -q -- '-std=gnu2x -std=gnu17 .*routines_f\.c' "$dir/compile_commands.json" \
        || { echo "routines_f.c was not compiled as C17"; return 1; }
}

# mismatch CC FC PROTOTYPES: the wrappers of mismatch.proto must fail to
# build, naming both routines that it gets wrong: gcc names the routine
# ("passing argument 1 of 'scale_'"), clang shows the line of the call
# ("scale_NAME(x,") or the routine's declaration.
mismatch() {
    local cc=$1 fc=$2 prototypes=$3
    local dir=$WORK/mismatch.$cc.$fc.$prototypes
    configure_downstream "$dir" "$cc" "$fc" Release -DWITH_MISMATCH=ON \
        -DROUTINE_PROTOTYPES="$prototypes" || { cat "$dir.configure.log"; return 1; }
    if cmake --build "$dir" --target mismatch >"$dir.build.log" 2>&1; then
        echo "the wrappers of mismatch.proto built"
        return 1
    fi
    local routine
    for routine in scale textlen; do
        grep -q "${routine}_" "$dir.build.log" \
            || { cat "$dir.build.log"; echo "the build log does not name $routine"; return 1; }
    done
}

# fallback: without prototypes gcc compiles the wrappers at -O0 and the
# programs are right; clang is warned about at configure.
fallback() {
    local dir=$WORK/fallback.gcc
    configure_downstream "$dir" gcc gfortran Release -DROUTINE_PROTOTYPES=none \
        || { cat "$dir.configure.log"; return 1; }
    # The one warning of the routines' wrappers, which nothing checks.
    [ "$(grep -c 'CMake Warning' "$dir.configure.log")" = 2 ] || { cat "$dir.configure.log"; return 1; }
    says "$dir.configure.log" "routines.proto: the wrappers are not checked against the routines: give FORTRAN_SOURCES <file>... or INTERFACES <header>..." || return 1
    says "$dir.configure.log" "more.proto: the wrappers are not checked against the routines: give FORTRAN_SOURCES <file>... or INTERFACES <header>..." || return 1
    downstream_runs "$dir" || return 1
    grep -q -- '-O0 .*routines_f\.c' "$dir/compile_commands.json" \
        || { echo "routines_f.c was not compiled with -O0"; return 1; }
    dir=$WORK/fallback.clang
    configure_downstream "$dir" clang-16 gfortran Release -DROUTINE_PROTOTYPES=none \
        || { cat "$dir.configure.log"; return 1; }
    says "$dir.configure.log" "Clang may pass the wrappers' character lengths with their upper 32 bits unset where they go on the stack" || return 1
    [ "$(grep -c 'CMake Warning' "$dir.configure.log")" = 2 ] || { cat "$dir.configure.log"; return 1; }
    # With flang-new, FORTRAN_SOURCES alone cannot be honoured.
    dir=$WORK/fallback.flang
    configure_downstream "$dir" gcc flang-new-16 Release -DROUTINE_PROTOTYPES=sources \
        || { cat "$dir.configure.log"; return 1; }
    says "$dir.configure.log" "cannot print the prototypes of FORTRAN_SOURCES; GNU Fortran 10 or later can: give INTERFACES <header>...)" || return 1
    [ "$(grep -c 'CMake Warning' "$dir.configure.log")" = 2 ] || { cat "$dir.configure.log"; return 1; }
}

# sensitivity: clang without prototypes passes lengths with stale upper
# halves, and the interop table must see it.
sensitivity() {
    local log=$WORK/sensitivity.log
    if CC=clang-16 FC=gfortran OPT=-O2 ROUTINE_PROTOTYPES=none bash "$ROOT/tests/interop/run.sh" \
        fdef "$TV" "$WORK/sensitivity" >"$log" 2>&1; then
        echo "clang-16 -O2 without prototypes passed the length checks"
        return 1
    fi
    grep -q 'fdef_driver.c:[0-9]*: wrong value: a == 4' "$log" || { cat "$log"; return 1; }
}

# real_result: tests/realresult wraps REAL FUNCTION HALF. Under the
# ordinary convention it builds and halves 1.5; under the f2c convention
# (-ff2c -fno-second-underscore: a REAL result comes back as a C double)
# the configure fails and names the function, and tarnvox-detect defines
# F77_REAL_RESULT_DOUBLE and says so.
real_result() {
    local src=$ROOT/tests/realresult dir=$WORK/real.float
    cmake -S "$src" -B "$dir" -DCMAKE_PREFIX_PATH="$PREFIX" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    [ "$("$dir/half")" = "half: 0.7500" ] || { echo "half printed: $("$dir/half")"; return 1; }
    dir=$WORK/real.double
    if cmake -S "$src" -B "$dir" -DCMAKE_PREFIX_PATH="$PREFIX" \
        "-DCMAKE_Fortran_FLAGS=-ff2c -fno-second-underscore" >"$dir.configure.log" 2>&1; then
        cat "$dir.configure.log"
        echo "a REAL result under -ff2c configured"
        return 1
    fi
    says "$dir.configure.log" "tarnvox_add_wrappers: half.proto has functions with a REAL result: half (F77_REAL)." || return 1
    says "$dir.configure.log" "call each such function through a Fortran subroutine that stores its value in an argument" || return 1
    mkdir -p "$WORK/real.detect"
    (cd "$WORK/real.detect" && CC=gcc FC=gfortran FFLAGS="-ff2c -fno-second-underscore" \
        "$PREFIX/bin/tarnvox-detect" -o config.h) >"$WORK/real.detect.log" 2>&1 \
        || { cat "$WORK/real.detect.log"; return 1; }
    grep -qx '#define F77_REAL_RESULT_DOUBLE' "$WORK/real.detect/config.h" \
        || { cat "$WORK/real.detect/config.h"; echo "config.h does not define F77_REAL_RESULT_DOUBLE"; return 1; }
    grep -qF 'tarnvox: REAL function results: C double, as under f2c (F77_REAL_RESULT_DOUBLE)' "$WORK/real.detect.log" \
        || { cat "$WORK/real.detect.log"; return 1; }
}

# protos CC FC [ARGS...]: tests/downstream/protos, whose prototypes tarnvox-protos
# writes from sources that gfortran cannot print, builds in both layouts
# and its programs print what the routines compute; with gfortran the
# build says which routines were checked against tarnvox-protos -i.
protos() {
    local cc=$1 fc=$2
    shift 2
    local dir=$WORK/protos.$cc.$fc$* fargs
    mapfile -t fargs < <(fortran_args "$fc")
    cmake -S "$DS/protos" -B "$dir" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER="$cc" "${fargs[@]}" "$@" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; return 1; }
    "$dir/protos_calls" >"$dir.main.out" 2>&1 || { cat "$dir.main.out"; return 1; }
    diff -u "$DS/protos/expected_main.txt" "$dir.main.out" || return 1
    "$dir/twice_calls" >"$dir.twice.out" 2>&1 || { cat "$dir.twice.out"; return 1; }
    diff -u "$DS/protos/expected_twice.txt" "$dir.twice.out" || return 1
    if [ "$fc" = gfortran ]; then
        says "$dir.build.log" "tarnvox: callback.f: /usr/bin/gfortran could not print its prototypes (Error: Cannot convert 'UNKNOWN' to interoperable type at (1)); checked against those of tarnvox-protos -i instead: apply, twice, dsum, nblank" || return 1
        # The DOUBLE PRECISION function dsum is declared by -i, shim or not.
        if grep -q "no prototype for dsum" "$dir.build.log"; then
            echo "dsum was reported without a prototype"
            return 1
        fi
        # gfortran 12 crashes on the alternate return of alt.f.
        says "$dir.build.log" "tarnvox: alt.f: /usr/bin/gfortran could not print its prototypes (internal compiler error: Segmentation fault); checked against those of tarnvox-protos -i instead: no routine; no prototype for nsign: alternate return" || return 1
    fi
}

# protos_mismatch: COMPLEX*16 data given as F77_REAL must not build, though
# COMPLEX*16 given as F77_DOUBLE does (the programs of protos above).
protos_mismatch() {
    local dir=$WORK/protos.mismatch
    cmake -S "$DS/protos" -B "$dir" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DWITH_MISMATCH=ON >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    if cmake --build "$dir" --target mismatch >"$dir.build.log" 2>&1; then
        echo "the wrappers of mismatch.proto built"
        return 1
    fi
    grep -q "'zrot90_'" "$dir.build.log" || { cat "$dir.build.log"; echo "the build log does not name zrot90_"; return 1; }
}

jobs_run=()
start() { # NAME COMMAND...: runs COMMAND in the background
    local name=$1
    shift
    ("$@" >"$WORK/$name.result" 2>&1) &
    jobs_run+=("$name:$!")
}

for cc in gcc clang-16; do
    for fc in gfortran flang-new-16; do
        start "cell $cc $fc -O0" cell "$cc" "$fc" -O0 Debug
        start "cell $cc $fc -O2" cell "$cc" "$fc" -O2 Release
    done
done
for cc in gcc clang-16; do
    for fc in gfortran flang-new-16; do
        start "protos $cc $fc" protos "$cc" "$fc"
    done
done
# 8-byte INTEGER and LOGICAL: tarnvox-protos --integer-8, at build time and
# in the fallback.
start "protos gcc gfortran -fdefault-integer-8" protos gcc gfortran -DCMAKE_Fortran_FLAGS=-fdefault-integer-8
start "protos mismatch gcc gfortran COMPLEX*16 as REAL" protos_mismatch
start "C23 clang-16 gfortran" c23
start "mismatch gcc gfortran FORTRAN_SOURCES" mismatch gcc gfortran sources
start "mismatch clang-16 gfortran FORTRAN_SOURCES" mismatch clang-16 gfortran sources
start "mismatch clang-16 flang-new-16 INTERFACES" mismatch clang-16 flang-new-16 headers
start "fallback without prototypes" fallback
start "interop sees stale upper halves" sensitivity
start "REAL results under the f2c convention" real_result

failed=0
for entry in "${jobs_run[@]}"; do
    name=${entry%:*}
    pid=${entry##*:}
    if wait "$pid"; then
        echo "matrix: $name: ok"
    else
        echo "matrix: $name: FAILED"
        sed 's/^/    /' "$WORK/$name.result"
        failed=$((failed + 1))
    fi
done
[ "$failed" -eq 0 ] || { echo "test-matrix: $failed failed" >&2; exit 1; }
echo "test-matrix: every cell computes exact values"
