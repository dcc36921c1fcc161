#!/usr/bin/env bash
# tarnvox-protos end to end: on the fixture library tests/protos/lib/ (the
# rules of real libraries: IMPLICIT DOUBLE PRECISION, INCLUDE, continuation,
# sequence numbers, ENTRY, CHARACTER*(*), EXTERNAL arguments called back
# into C, COMPLEX*16 arrays, DOUBLE PRECISION, COMPLEX*16 and REAL functions
# through their shims, LOGICAL functions) it writes the prototypes, shims
# and interfaces header; tarnvox -f makes the wrappers; each compiler cell
# compiles them with gfortran's own prototypes forced in (for the files
# gfortran can print) and with the -i header forced in, links them with a C
# driver that calls every routine, and compares its output with the values
# worked by hand in expected.txt. Also: a wrong prototype (COMPLEX for
# COMPLEX*16) that the -i header must refuse, and the file of four
# routines with a procedure argument, written for one routine alone
# (--only). And kinds.f: the kinds and results that only the -i header
# declares, and arguments named like C words, against gfortran's own
# prototypes; the same for the free-form fixtures of tests/protos/free/.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran clang-16 flang-16
export LC_ALL=C
build "$ROOT/build"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
LIB=$ROOT/tests/protos/lib
SOURCES=(vecops.f cplx.f text.f ode.f apply.f)
failed=0
cells=0
fail() {
    echo "test-protos: $*" >&2
    failed=1
}

# run LOG COMMAND...: runs COMMAND; on failure shows LOG and says so.
run() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "failed: $*"; return 1; }
}

# The prototypes, shims and interfaces header, and the wrappers: the same
# for every cell.
G=$WORK/gen
mkdir -p "$G"
(cd "$LIB" && "$ROOT/build/tarnvox-protos" --strlen-char1 -o "$G/lib.proto" -s "$G/shims.f" \
    -i "$G/lib_if.h" "${SOURCES[@]}") 2>"$G/protos.err" || { cat "$G/protos.err" >&2; fail "tarnvox-protos failed"; }
grep -qx 'tarnvox-protos: 18 routines in 5 files: 18 written, 0 skipped' "$G/protos.err" \
    || { cat "$G/protos.err" >&2; fail "tarnvox-protos: another summary, or skips"; }
run "$G/tarnvox.log" "$ROOT/build/tarnvox" -f -i "$G/lib.proto" -o "$G/lib_f.c" -h "$G/lib_f.h"
# The same sources give the same bytes.
mkdir -p "$G/again"
(cd "$LIB" && "$ROOT/build/tarnvox-protos" --strlen-char1 -o "$G/again/lib.proto" \
    -s "$G/again/shims.f" -i "$G/again/lib_if.h" "${SOURCES[@]}") 2>/dev/null
for f in lib.proto shims.f lib_if.h; do
    cmp -s "$G/$f" "$G/again/$f" || fail "a second run wrote another $f"
done

# gfortran's own prototypes of each file it can print: it stops on a
# procedure argument and writes no C for an ENTRY's unit, so a file counts
# only when it exits 0 and what it printed compiles. It declares COMPLEX as
# _Complex, which the interleaved pointers stand for.
: >"$G/gf.h"
printed=0
for f in "${SOURCES[@]}" "$G/shims.f"; do
    [ -f "$f" ] || f=$LIB/$f
    if (cd "$WORK" && gfortran -fc-prototypes-external -fsyntax-only "$f") >"$G/one.h" 2>/dev/null \
        && gcc -std=gnu17 -fsyntax-only -include stdint.h -x c "$G/one.h" 2>/dev/null; then
        sed -e 's/float _Complex/float/g' -e 's/double _Complex/double/g' "$G/one.h" >>"$G/gf.h"
        printed=$((printed + 1))
    fi
done
[ "$printed" -ge 3 ] || fail "gfortran printed the prototypes of $printed files only"
printf '#include <stdint.h>\n' | cat - "$G/gf.h" >"$G/gf_full.h"

# cell NAME CC FC OPT [iface-only]: builds and runs the driver in one cell.
cell() {
    local name=$1 cc=$2 fc=$3 opt=$4 only_iface=${5:-}
    local d=$WORK/$name fflags=() cflags=(-std=gnu17 "$opt" -Werror=incompatible-pointer-types
        -Werror=int-conversion)
    mkdir -p "$d"
    case $fc in flang-new*) fflags+=(-flang-experimental-exec) ;; esac
    case $cc in clang*) cflags+=(-Wno-deprecated-non-prototype) ;; esac
    cells=$((cells + 1))
    (cd "$d" && CC=$cc FC=$fc FFLAGS="${fflags[*]}" TARNVOX_CMAKE_DIR="$ROOT/cmake" \
        "$ROOT/build/tarnvox-detect" -o config.h) >"$d/detect.log" 2>&1 \
        || { cat "$d/detect.log" >&2; fail "$name: tarnvox-detect failed"; return; }
    local objs=() f
    for f in "${SOURCES[@]}"; do
        run "$d/fc.log" "$fc" "$opt" -c "$LIB/$f" -o "$d/${f%.f}.o" || return
        objs+=("$d/${f%.f}.o")
    done
    run "$d/fc.log" "$fc" "$opt" -c "$G/shims.f" -o "$d/shims.o" || return
    objs+=("$d/shims.o")
    run "$d/cc.log" "$cc" "${cflags[@]}" -I"$d" -I"$G" -c "$LIB/driver.c" -o "$d/driver.o" || return
    local kinds=(if) k
    [ -n "$only_iface" ] || kinds+=(gf)
    for k in "${kinds[@]}"; do
        local header=$G/lib_if.h
        [ "$k" = gf ] && header=$G/gf_full.h
        run "$d/cc.log" "$cc" "${cflags[@]}" -I"$d" -include "$header" -c "$G/lib_f.c" \
            -o "$d/lib_f.$k.o" || return
        run "$d/link.log" "$fc" "${fflags[@]}" "$d/driver.o" "$d/lib_f.$k.o" "${objs[@]}" \
            -o "$d/prog.$k" || return
        if ! "$d/prog.$k" >"$d/out.$k" 2>"$d/err.$k"; then
            cat "$d/err.$k" >&2
            fail "$name ($k header): the program failed"
        elif ! diff -u "$LIB/expected.txt" "$d/out.$k" >&2; then
            fail "$name ($k header): other values (- expected, + printed)"
        fi
    done
}

cell gcc-gfortran-O0 gcc gfortran -O0
cell gcc-gfortran-O2 gcc gfortran -O2
cell clang-gfortran-O2 clang-16 gfortran -O2
cell clang-flang-O2 clang-16 flang-new-16 -O2 iface-only

# The -i header is a check: a COMPLEX*16 argument written as COMPLEX in the
# prototypes must not compile.
B=$WORK/bad
mkdir -p "$B"
sed 's/^void zscal2(F77_INTEGER \*n, F77_DOUBLE \*za/void zscal2(F77_INTEGER *n, F77_REAL *za/' \
    "$G/lib.proto" >"$B/lib.proto"
cmp -s "$G/lib.proto" "$B/lib.proto" && fail "the wrong prototype was not made"
run "$B/tarnvox.log" "$ROOT/build/tarnvox" -f -i "$B/lib.proto" -o "$B/lib_f.c" -h "$B/lib_f.h"
if gcc -std=gnu17 -I"$WORK/gcc-gfortran-O2" -include "$G/lib_if.h" -Werror=incompatible-pointer-types \
    -Werror=int-conversion -c "$B/lib_f.c" -o "$B/lib_f.o" >"$B/cc.log" 2>&1; then
    fail "zscal2 with a COMPLEX argument compiled against the -i header"
elif ! grep -q "zscal2_" "$B/cc.log"; then
    cat "$B/cc.log" >&2
    fail "the wrong zscal2 failed for another reason"
fi

# The four routines of apply.f with a prototypes file for one of them: the
# file goes through, and its header compiles.
A=$WORK/apply
mkdir -p "$A"
(cd "$LIB" && "$ROOT/build/tarnvox-protos" --only twice -o "$A/p.proto" -i "$A/i.h" apply.f) \
    2>"$A/err" || { cat "$A/err" >&2; fail "apply.f --only twice: failed"; }
printf '%s\n' '/* Written by tarnvox-protos from the Fortran sources; do not edit. */' \
    'void twice(F77_DOUBLE *x, F77_INTEGER *n);' | diff -u - "$A/p.proto" >&2 \
    || fail "apply.f --only twice: other prototypes"
run "$A/tarnvox.log" "$ROOT/build/tarnvox" -f -i "$A/p.proto" -o "$A/w.c" -h "$A/w.h"
run "$A/cc.log" gcc -std=gnu17 -I"$WORK/gcc-gfortran-O2" -include "$A/i.h" \
    -Werror=incompatible-pointer-types -Werror=int-conversion -c "$A/w.c" -o "$A/w.o"

# The kinds that only C declares and the arguments named like C words
# (kinds.f): with and without -fdefault-integer-8, every routine that
# gfortran prints, and every shim, is in the -i header, and the two
# prototypes of each compile in one translation unit, where conflicting
# types are an error. gfortran's prototypes are taken as the build takes
# them (a COMPLEX result _Complex, a COMPLEX argument its real part's
# type), without the parameters' names: it writes a C word as it is.
K=$WORK/kinds
mkdir -p "$K"
gf_prototypes() {
    gfortran "$@" -fc-prototypes-external -fsyntax-only "$LIB/kinds.f" "$K/shims.f" \
        | grep -E '^[A-Za-z_].*\);$' \
        | sed -E -e 's/^__GFORTRAN_FLOAT_COMPLEX /float _Complex /' \
            -e 's/^__GFORTRAN_DOUBLE_COMPLEX /double _Complex /' \
            -e 's/__GFORTRAN_FLOAT_COMPLEX/float/g' -e 's/__GFORTRAN_DOUBLE_COMPLEX/double/g' \
            -e ':a' -e 's/([(,] *[^,()]*[ *])[A-Za-z_][A-Za-z0-9_]*([,)])/\1\2/' -e 'ta'
}
# routines FILE: the external names that FILE declares, one a line, sorted.
routines() {
    grep -E '^[A-Za-z_].*\);$' "$1" | sed -E 's/^[^(]*[ *]([a-z0-9_]+) ?\(.*/\1/' | sort
}
# kinds_check TAG HEADER: the -i header HEADER against gfortran's prototypes.
kinds_check() {
    local tag=$1 header=$2 cc
    printf '#include <stddef.h>\n#include <stdint.h>\n' | cat - "$K/gf.$tag.h" >"$K/both.$tag.c"
    printf '#include "%s"\n' "$header" >>"$K/both.$tag.c"
    for cc in "gcc -std=gnu17" "clang-16 -std=c2x"; do
        $cc -Werror -fsyntax-only "$K/both.$tag.c" >"$K/cc.log" 2>&1 || {
            cat "$K/cc.log" >&2
            return 1
        }
    done
}
for widths in default integer-8; do
    fflags=() pflags=()
    [ "$widths" = integer-8 ] && fflags=(-fdefault-integer-8) pflags=(--integer-8)
    (cd "$LIB" && "$ROOT/build/tarnvox-protos" "${pflags[@]}" -o "$K/p.proto" -s "$K/shims.f" \
        -i "$K/i.$widths.h" kinds.f) 2>"$K/err" || { cat "$K/err" >&2; fail "kinds.f ($widths): failed"; continue; }
    (cd "$K" && gf_prototypes "${fflags[@]}") >"$K/gf.$widths.h" \
        || { fail "kinds.f ($widths): gfortran printed no prototypes"; continue; }
    [ "$(grep -c . "$K/gf.$widths.h")" -ge 18 ] || fail "kinds.f ($widths): gfortran printed too few"
    routines "$K/gf.$widths.h" >"$K/gf.names"
    routines "$K/i.$widths.h" >"$K/if.names"
    diff -u "$K/gf.names" "$K/if.names" >&2 \
        || fail "kinds.f ($widths): other routines in the -i header (- gfortran's, + -i)"
    kinds_check "$widths" "$K/i.$widths.h" \
        || fail "kinds.f ($widths): the -i header disagrees with gfortran's prototypes"
done
# The check must catch a wrong kind: INTEGER*2 as int.
sed 's/^short i2f_(short \*k);/short i2f_(int *k);/' "$K/i.default.h" >"$K/wrong.h"
cmp -s "$K/i.default.h" "$K/wrong.h" && fail "kinds.f: the wrong prototype was not made"
kinds_check default "$K/wrong.h" 2>/dev/null && fail "kinds.f: an INTEGER*2 argument as int was not refused"

# The free-form fixtures (tests/protos/free/) and named.f: every routine of
# the -i header is one that gfortran prints too, and the two prototypes of
# each compile in one translation unit (a REAL*16, which C has no type for
# and the -i header leaves out, gfortran prints as float128: such lines
# are dropped). gfortran reads the module of kinds
# from its .mod, compiled first; procs.f90 (procedure arguments and a
# CLASS argument, which gfortran prints no C for) and unknown.f90 (kinds that do not resolve:
# no compiler takes it) are left to the table of tests.
FR=$WORK/free
FREE=$ROOT/tests/protos/free
mkdir -p "$FR"
(cd "$FR" && gfortran -c "$FREE/kinds.f90" -o kinds.o) || fail "free: gfortran cannot compile kinds.f90"
for f in forms.f90 skips.f90 prep.F90 named.f; do
    tag=${f%.*}
    (cd "$FREE" && "$ROOT/build/tarnvox-protos" -o "$FR/$tag.proto" -s "$FR/$tag.shims.f" \
        -i "$FR/i.$tag.h" "$f" kinds.f90) 2>"$FR/err" || { cat "$FR/err" >&2; fail "free: $f failed"; continue; }
    (cd "$FR" && gfortran -I"$FR" -fc-prototypes-external -fsyntax-only "$FREE/$f" "$FR/$tag.shims.f") \
        | grep -E '^[A-Za-z_].*\);$' \
        | sed -E -e 's/^__GFORTRAN_FLOAT_COMPLEX /float _Complex /' \
            -e 's/^__GFORTRAN_DOUBLE_COMPLEX /double _Complex /' \
            -e 's/__GFORTRAN_FLOAT_COMPLEX/float/g' -e 's/__GFORTRAN_DOUBLE_COMPLEX/double/g' \
            -e ':a' -e 's/([(,] *[^,()]*[ *])[A-Za-z_][A-Za-z0-9_]*([,)])/\1\2/' -e 'ta' \
            -e '/float128/d' \
        >"$K/gf.$tag.h" || { fail "free: gfortran printed no prototypes of $f"; continue; }
    routines "$K/gf.$tag.h" >"$FR/gf.names"
    routines "$FR/i.$tag.h" >"$FR/if.names"
    [ -s "$FR/if.names" ] || fail "free: $f: no routine in the -i header"
    extra=$(comm -13 "$FR/gf.names" "$FR/if.names")
    [ -z "$extra" ] || fail "free: $f: routines that gfortran does not print: $extra"
    # gfortran's prototypes of the routines that the -i header declares
    # (those it leaves out may name types that C has not, TYPE(...) ones).
    grep -E "[ *]($(paste -sd'|' "$FR/if.names")) ?\(" "$K/gf.$tag.h" >"$FR/gf.kept" || true
    mv "$FR/gf.kept" "$K/gf.$tag.h"
    [ "$(routines "$K/gf.$tag.h")" = "$(cat "$FR/if.names")" ] \
        || fail "free: $f: gfortran's prototypes of the -i header's routines not all found"
    kinds_check "$tag" "$FR/i.$tag.h" || fail "free: $f: the -i header disagrees with gfortran's prototypes"
done
# The check catches a wrong kind by name: axpy's REAL(WP) as float.
sed 's/^void axpy_(const int \*n, const double \*a,/void axpy_(const int *n, const float *a,/' \
    "$FR/i.forms.h" >"$FR/wrong.h"
cmp -s "$FR/i.forms.h" "$FR/wrong.h" && fail "free: the wrong prototype was not made"
kinds_check forms "$FR/wrong.h" 2>/dev/null && fail "free: axpy's REAL(WP) as float was not refused"

if [ "$failed" -ne 0 ]; then
    echo "test-protos: FAILED" >&2
    exit 1
fi
echo "test-protos: $cells compiler cells, every routine called and right; a wrong prototype refused; apply.f with --only; kinds.f's -i header agrees with gfortran's, with and without -fdefault-integer-8; so do the free-form fixtures'"
