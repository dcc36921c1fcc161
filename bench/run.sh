#!/usr/bin/env bash
# Measures the tools on large generated inputs: tarnvox on N prototypes in
# each mode, and brastel's copy against cat on the same bytes. Measures only;
# nothing here passes or fails.  Usage: bench/run.sh [PROTOTYPES]
source "$(dirname "$0")/../scripts/lib.sh"

n=${1:-200000}
build "$ROOT/build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for ((i = 0; i < n; i++)); do
    echo "F77_INTEGER solve$i(F77_REAL *x, int n, char *title, int title_size);"
done > big.proto
echo "CC = cc" > plat.make

t() { local s=$(date +%s.%N); "$@"; local e=$(date +%s.%N); printf '%8.3f s  %s\n' "$(echo "$e - $s" | bc)" "$*"; }
echo "$n prototypes, $(stat -c %s big.proto) bytes"
t "$ROOT/build/tarnvox" -f -i big.proto -o big.c -h big.h
t "$ROOT/build/tarnvox" -c -i big.proto -o big_c.c -h big_c.h
echo "copy of $(stat -c %s big.c) bytes"
t "$ROOT/build/brastel" plat big.c out.mk
t sh -c 'cat plat.make big.c > out_cat.mk'
