#!/usr/bin/env bash
# Builds the tools, then the mixed C and Fortran examples of examples/:
# brastel assembles the linux makefile, make runs tarnvox and the
# compilers, and both programs run. Shows what the tools wrote. Then the
# LAPACK example (examples/lapack), built the same way and linked with the
# system's -llapack -lblas: only what it prints.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make libgtest-dev gfortran liblapack-dev libblas-dev
build "$ROOT/build"
ex="$ROOT/examples"
out="$ROOT/build/example"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
tv="$ROOT/build/tarnvox"
br="$ROOT/build/brastel"

echo "== brastel: the linux makefile from examples/Makefile.in and examples/linux.make"
(cd "$ex" && "$br" linux Makefile.in "$out/Makefile")
cat Makefile

echo
echo "== make: tarnvox-detect writes config.h, tarnvox generates the wrappers, gcc and gfortran compile and link"
# tarnvox-detect from the build tree runs the probe of the source tree.
TARNVOX_CMAKE_DIR="$ROOT/cmake" make --no-print-directory SRC="$ex" TARNVOX="$tv" \
    TARNVOX_DETECT="$ROOT/build/tarnvox-detect" TARNVOX_PROTOS="$ROOT/build/tarnvox-protos"

echo
echo "== tarnvox -f wrote f77_wrappers.h: C calls the Fortran routines by name"
cat f77_wrappers.h
echo "-- and f77_wrappers.c"
cat f77_wrappers.c

echo "== tarnvox -c wrote c_wrappers.h: Fortran calls the C functions by name"
cat c_wrappers.h
echo "-- and c_wrappers.c"
cat c_wrappers.c

echo "== ./c_calls_fortran (examples/c_driver.c, examples/f77_routines.f)"
./c_calls_fortran
echo
echo "== ./fortran_calls_c (examples/f77_driver.F, examples/c_functions.c)"
./fortran_calls_c

echo
echo "== examples/lapack: C calls LAPACK and BLAS by name (make, -llapack -lblas)"
mkdir -p "$out/lapack"
(cd "$ex" && "$br" linux lapack/Makefile.in "$out/lapack/Makefile")
TARNVOX_CMAKE_DIR="$ROOT/cmake" make -s -C "$out/lapack" --no-print-directory SRC="$ex/lapack" \
    TARNVOX="$tv" TARNVOX_DETECT="$ROOT/build/tarnvox-detect" TARNVOX_PROTOS="$ROOT/build/tarnvox-protos"
echo "== ./lapack/lapack_demo (examples/lapack/lapack_demo.c, values.f; expected.txt)"
"$out/lapack/lapack_demo"
