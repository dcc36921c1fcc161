#!/usr/bin/env bash
# Builds examples/lapack, where C calls the system's LAPACK and BLAS
# (Debian's reference liblapack and libblas) by the routines' own names,
# and compares what it prints with expected.txt, whose values are worked
# by hand. Built against an installed package with CMake (C compiler gcc
# and clang-16 at -O2, and flang-new-16 for values.f where it is
# installed) and with the make rules that brastel assembles (gcc and
# clang-16, -O2 from linux.make). A prototype that disagrees with the
# library's interfaces must not build.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make liblapack-dev libblas-dev clang-16
install_in_work
EX=$ROOT/examples/lapack

# runs NAME PROGRAM: runs PROGRAM; its standard output must be
# expected.txt, its standard error empty and its status 0.
runs() {
    local name=$1 program=$2 status=0
    "$program" >"$WORK/$name.out" 2>"$WORK/$name.err" || status=$?
    diff -u "$EX/expected.txt" "$WORK/$name.out" || { check "$name: other output"; return; }
    diff -u /dev/null "$WORK/$name.err" || { check "$name: wrote to standard error"; return; }
    [ "$status" -eq 0 ] || check "$name: status $status"
}

# with_cmake NAME CC FC [ARGS...]: configures and builds with CMake.
with_cmake() {
    local name=$1 cc=$2 fc=$3
    shift 3
    local dir=$WORK/$name fargs
    mapfile -t fargs < <(fortran_args "$fc")
    if ! cmake -S "$EX" -B "$dir" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="$cc" "${fargs[@]}" -DBLA_VENDOR=Generic "$@" \
        >"$dir.configure.log" 2>&1; then
        cat "$dir.configure.log"
        check "$name: configure failed"
        return
    fi
    if grep -q 'CMake Warning' "$dir.configure.log"; then
        cat "$dir.configure.log"
        check "$name: configure warned"
    fi
    cmake --build "$dir" >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; check "$name: build failed"; return; }
    runs "$name" "$dir/lapack_demo"
}

# assemble DIR: the makefile that brastel assembles in DIR.
assemble() {
    mkdir -p "$1"
    (cd "$ROOT/examples" && "$ROOT/build/brastel" linux lapack/Makefile.in "$1/Makefile")
}

# make_in DIR [ARGS...]: runs make in DIR with the tools of the build tree
# (tarnvox-detect from there runs the probe of the source tree).
make_in() {
    local dir=$1
    shift
    TARNVOX_CMAKE_DIR="$ROOT/cmake" make -C "$dir" --no-print-directory TARNVOX="$ROOT/build/tarnvox" \
        TARNVOX_DETECT="$ROOT/build/tarnvox-detect" TARNVOX_PROTOS="$ROOT/build/tarnvox-protos" "$@"
}

# with_make NAME CC: builds with the assembled makefile.
with_make() {
    local name=$1 cc=$2
    local dir=$WORK/$name
    assemble "$dir"
    make_in "$dir" SRC="$EX" CC="$cc" >"$dir.build.log" 2>&1 \
        || { cat "$dir.build.log"; check "$name: make failed"; return; }
    runs "$name" "$dir/lapack_demo"
}

with_cmake cmake.gcc gcc gfortran
with_cmake cmake.clang clang-16 gfortran
if command -v flang-new-16 >/dev/null; then
    # values.f by flang-new: its wrappers are checked against what
    # tarnvox-protos -i writes of it.
    with_cmake cmake.flang clang-16 flang-new-16
fi
with_make make.gcc gcc
with_make make.clang clang-16

# dgemm's ALPHA given as F77_REAL: lapack_interfaces.h says double *, so
# the wrappers do not compile, and the message names the routine.
dir=$WORK/mismatch
assemble "$dir"
sed 's/F77_DOUBLE \*alpha/F77_REAL *alpha/' "$EX/lapack.proto" >"$dir/lapack.proto"
grep -q 'F77_REAL \*alpha' "$dir/lapack.proto" || check "mismatch: no prototype changed"
cp "$EX/lapack_interfaces.h" "$EX/values.f" "$dir/"
if make_in "$dir" SRC="$dir" lapack_f.o >"$dir.build.log" 2>&1; then
    check "mismatch: the wrappers compiled with a REAL alpha"
elif ! grep -q "'dgemm_'" "$dir.build.log"; then
    cat "$dir.build.log"
    check "mismatch: the compiler's message does not name dgemm_"
fi

checks_done
echo "test-lapack: examples/lapack built with CMake and make, gcc and clang-16, printed the values worked by hand"
