#!/usr/bin/env bash
# Runs the tools on the shipped examples and shows what they wrote.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ make libgtest-dev
build "$ROOT/build"
out="$ROOT/build/example"
mkdir -p "$out"
cd "$out"
tv="$ROOT/build/tarnvox"
br="$ROOT/build/brastel"

echo "== tarnvox -f: C calls the Fortran routines of examples/f77_routines.proto"
"$tv" -f -i "$ROOT/examples/f77_routines.proto" -o f77_wrappers.c -h f77_wrappers.h
echo "-- f77_wrappers.h"; cat f77_wrappers.h
echo "-- f77_wrappers.c"; cat f77_wrappers.c

echo "== tarnvox -c: Fortran calls the C functions of examples/c_functions.proto"
"$tv" -c -i "$ROOT/examples/c_functions.proto" -o c_wrappers.c -h c_wrappers.h
echo "-- c_wrappers.h"; cat c_wrappers.h
echo "-- c_wrappers.c"; cat c_wrappers.c

echo "== brastel: the linux makefile from examples/Makefile.in and examples/linux.make"
(cd "$ROOT/examples" && "$br" linux Makefile.in "$out/Makefile")
cat Makefile
