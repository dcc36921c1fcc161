#!/usr/bin/env bash
# The make rules of docs/make.md, as printed, on libraries shaped like real ones:
#
# 0. COMBINE_INTERFACES on a table of declarations: the header it makes.
# 1. tests/reallib (COMPLEX and DOUBLE COMPLEX functions, one wrapped
#    through its subroutine, arguments named INT, CONST, CHAR and DOUBLE,
#    an INCLUDE file in inc/ given through FINCLUDES, a procedure argument
#    that gfortran cannot print), wrapped from hand.proto through the rules
#    for one source (the sources but stats.f put in one) and through the
#    pattern for many sources, plain and with FFLAGS=-fdefault-integer-8
#    PROTOSFLAGS=--integer-8: the program prints expected_hand.txt, and the
#    one source that gfortran cannot print says so in one line.
# 2. wrong.proto, which disagrees with ADDTO: make fails naming addto_ and
#    no other routine, and fails again the next time.
# 3. The INCLUDE folder given as "-I DIR" in FFLAGS, which reaches
#    gfortran only: stats.f, which neither gfortran nor tarnvox-protos can
#    then read, says so in one line naming its routines, and the build goes
#    on without their prototypes.
#    The wrappers' fast header (tarnvox-protos -i) names them in one line
#    too: neither it nor gfortran could declare them.
# 4. The prototypes written by tarnvox-protos from the sources, with their
#    shims: tests/reallib (main_src.c), and FITPACK and MINPACK of
#    ../shared/corpus (or TARNVOX_CORPUS), read in place, each wrapped whole, their programs
#    printing what tests/makelib/expected_*.txt says.
# 5. The fast header and the check, for the pattern for many sources by
#    hand.proto: from clean, make -j8 wrappers.o makes no part, and make -n
#    reaches the wrappers' compile before the first part and the check
#    after it; a make right after a build does nothing, a body edit of a
#    source (a comment appended) makes its part and object and the program
#    and compiles no wrapper and no check, an argument added to CTWSUB (the
#    prototypes file and the caller to match) makes only what it changed
#    (the targets from make --trace); a fast header that agrees with
#    wrong.proto where gfortran does not (a stand-in tarnvox-protos) lets
#    the wrappers compile and fails the check, twice, naming addto_ only;
#    a routine that the fast header does not declare gets gfortran's
#    prototype, named in one line, and the program runs.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake g++ gcc gfortran make python3
export LC_ALL=C
build "$ROOT/build"

WORK=$(mktemp -d "$ROOT/build/test-make-libs.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FIX=$ROOT/tests/reallib
OWN=$ROOT/tests/makelib
# ../shared/corpus beside the project's root, or TARNVOX_CORPUS.
have_corpus=1
if ! find_corpus; then
    [ -z "${TARNVOX_CORPUS:-}" ] || fail "no FITPACK and MINPACK in TARNVOX_CORPUS=$TARNVOX_CORPUS"
    have_corpus=0
    echo "test-make-libs: no FITPACK and MINPACK in $CORPUS (set TARNVOX_CORPUS): they are left out"
fi

# The tools on PATH, as an installed package has them.
tools_on_path "$WORK/bin"

fprototypes=$(sed -n 's/^FPROTOTYPES = //p' "$ROOT/examples/linux.make")
readme() { python3 "$ROOT/scripts/make_rules.py" readme-rules "$ROOT" "$@"; }

# makefile DIR LAYOUT ROUTE: DIR/Makefile from the README's blocks, as
# printed, with the lines that make a program of them (prog: main.o, the
# wrappers and the Fortran objects). LAYOUT: one (the rules for
# routines.f) or many (the pattern); ROUTE: hand (routines.proto given) or
# sources (written by tarnvox-protos, with the shims).
makefile() {
    local dir=$1 layout=$2 route=$3
    {
        echo 'CC = gcc'
        echo 'FC = gfortran'
        echo 'CFLAGS = -Wall -O2'
        echo 'FFLAGS = -Wall -O2'
        echo "FPROTOTYPES = $fprototypes"
        echo 'all: prog'
        readme make 1
        case $layout in
        one)
            readme make 2
            printf 'stats.o: stats.f\n\t$(FC) $(FFLAGS) $(FINCLUDES) -c stats.f\n'
            printf 'prog: main.o wrappers.o wrappers_check.o routines.o stats.o\n\t$(FC) $(FFLAGS) -o $@ $^\n'
            ;;
        many)
            local drop=(routines.part interfaces.combined interfaces.h routines.o wrappers_sources.stamp)
            [ "$route" = hand ] || drop+=(wrappers.stamp wrappers_sources.h)
            readme make 2 "${drop[@]}"
            readme makefile 1
            if [ "$route" = hand ]; then
                printf 'prog: main.o wrappers.o wrappers_check.o $(FSOURCES:.f=.o)\n\t$(FC) $(FFLAGS) -o $@ $^\n'
            else
                readme makefile 2
                printf 'prog: main.o wrappers.o wrappers_check.o $(FSOURCES:.f=.o) shims.o\n\t$(FC) $(FFLAGS) -o $@ $^\n'
            fi
            ;;
        esac
    } >"$dir/Makefile"
}

# cell NAME LAYOUT ROUTE PROTO MAIN [MAKE ARGS...]: a folder for one build
# of tests/reallib: the sources linked in (for LAYOUT one, routines.f
# holds all of them but stats.f), PROTO as routines.proto (ROUTE hand),
# MAIN as main.c. Prints the folder.
cell() {
    local name=$1 layout=$2 route=$3 proto=$4 main=$5 dir=$WORK/$1
    mkdir -p "$dir"
    if [ "$layout" = one ]; then
        cat "$FIX/src/chars.f" "$FIX/src/complex.f" "$FIX/src/kinds.f" >"$dir/routines.f"
        ln -s "$FIX/src/stats.f" "$dir/stats.f"
    else
        ln -s "$FIX"/src/*.f "$dir/"
    fi
    [ "$route" = sources ] || cp "$proto" "$dir/routines.proto"
    sed 's/"\(hand\|src\)_f\.h"/"wrappers.h"/' "$main" >"$dir/main.c"
    makefile "$dir" "$layout" "$route"
    echo "$dir"
}
FSOURCES="FSOURCES=chars.f complex.f kinds.f stats.f"

# said LOG LINE: LOG holds LINE once, as a whole line.
said() {
    [ "$(grep -cxF -- "$2" "$1")" = 1 ] || { cat "$1"; check "$1: did not say once: $2"; }
}
# built NAME DIR EXPECTED MAKE ARGS...: make -j6 in DIR succeeds, into
# DIR.log; the program prints EXPECTED and exits with status 0.
built() {
    local name=$1 dir=$2 expected=$3
    shift 3
    if ! make -C "$dir" -j6 --no-print-directory "$@" >"$dir.log" 2>&1; then
        cat "$dir.log"
        check "$name: make failed"
        return 1
    fi
    "$dir/prog" >"$dir.out" 2>&1 || { cat "$dir.out"; check "$name: prog failed"; return 1; }
    diff -u "$expected" "$dir.out" || { check "$name: prog printed other text"; return 1; }
}

unknown="Error: Cannot convert 'UNKNOWN' to interoperable type at (1)"
fallback="stats.f: gfortran could not print its prototypes ($unknown); checked against those of tarnvox-protos -i instead"

# ---- 0. COMBINE_INTERFACES as the README prints it, on what gfortran
# prints (its preamble, which defines __GFORTRAN_*_COMPLEX, left out) and
# on declarations written by hand: the header it must make.
dir=$WORK/combine
mkdir -p "$dir"
{
    readme make 2 wrappers.stamp wrappers.c wrappers.h routines.part interfaces.combined interfaces.h \
        wrappers.o main.o routines.o
    printf 'interfaces.h: printed.h\n\t$(COMBINE_INTERFACES) printed.h >$@\n'
} >"$dir/Makefile"
cat >"$dir/printed.h" <<'EOF'
#include <stddef.h>
#ifdef __cplusplus
#include <complex>
#define __GFORTRAN_LONG_DOUBLE_COMPLEX std::complex<long double>
extern "C" {
#else
#define __GFORTRAN_LONG_DOUBLE_COMPLEX long double _Complex
#endif

/* Prototypes for external procedures generated from q.f */

__GFORTRAN_LONG_DOUBLE_COMPLEX qsum_ (int *n, __GFORTRAN_LONG_DOUBLE_COMPLEX *q);
__GFORTRAN_FLOAT_COMPLEX csum_ (__GFORTRAN_FLOAT_COMPLEX *z, __GFORTRAN_DOUBLE_COMPLEX *w);
void clash_ (int *int, int *int_, int *int__, char *char, size_t char_len);
void named_ (int_least32_t *bool, size_t *sizeof, double *const);
void plain_ (unsigned int, double *x);
void cb_ (void (*f)(int *, double *), int *do);
float _Complex cs_ (float _Complex *z, double _Complex *w, long double _Complex *v);
void twice_ (int *a);
void twice_ (long *a);

#ifdef __cplusplus
}
#endif
EOF
cat >"$dir/expected.h" <<'EOF'
#include <stddef.h>
#include <stdint.h>
long double _Complex qsum_ (int *n, long double *q);
float _Complex csum_ (float *z, double *w);
void clash_ (int *int___, int *int_, int *int__, char *char_, size_t char_len);
void named_ (int_least32_t *bool_, size_t *sizeof_, double *const_);
void plain_ (unsigned int, double *x);
void cb_ (void (*f)(int *, double *), int *do_);
float _Complex cs_ (float *z, double *w, long double *v);
void twice_ (int *a);
EOF
if make -C "$dir" --no-print-directory interfaces.h >"$dir.log" 2>&1; then
    diff -u "$dir/expected.h" "$dir/interfaces.h" || check "COMBINE_INTERFACES made another header"
    gcc -std=gnu17 -fsyntax-only -include "$dir/interfaces.h" -x c /dev/null >"$dir.cc.log" 2>&1 \
        || { cat "$dir.cc.log"; check "the header of COMBINE_INTERFACES does not compile"; }
else
    cat "$dir.log"
    check "COMBINE_INTERFACES failed"
fi

# ---- 1. hand.proto, both layouts, plain and with 8-byte integers.
for layout in one many; do
    for ints in plain integer8; do
        flags=()
        [ "$ints" = plain ] || flags=(FFLAGS="-Wall -O2 -fdefault-integer-8" PROTOSFLAGS=--integer-8)
        args=(FINCLUDES="-I$FIX/inc" ${flags[@]+"${flags[@]}"})
        [ "$layout" = one ] || args+=("$FSOURCES")
        dir=$(cell "hand.$layout.$ints" "$layout" hand "$FIX/hand.proto" "$FIX/main_hand.c")
        built "hand.$layout.$ints" "$dir" "$FIX/expected_hand.txt" "${args[@]}" || continue
        # The COMPLEX results and the arguments named like C keywords, as
        # the header declares them from what gfortran prints.
        int=int
        [ "$ints" = plain ] || int=long
        for line in "double _Complex zswap_ (double *z);" "float _Complex ctwice_ (float *z);" \
            "void kwargs_ ($int *int_, float *const_, char *char_, double *double_, size_t char_len);"; do
            said "$dir/interfaces.h" "$line"
        done
        if [ "$layout" = many ]; then
            said "$dir.log" "$fallback"
            [ "$(grep -c 'could not print' "$dir.log")" = 1 ] || { cat "$dir.log"; check "hand.many.$ints: more than stats.f fell back"; }
        fi
    done
done

# ---- 2. wrong.proto: the wrappers' compile fails naming addto_ only, and
# again on the next make.
dir=$(cell wrong many hand "$FIX/wrong.proto" "$FIX/main_hand.c")
for k in 1 2; do
    if make -C "$dir" -j6 --no-print-directory FINCLUDES="-I$FIX/inc" "$FSOURCES" >"$dir.$k.log" 2>&1; then
        check "wrong.proto: make $k succeeded"
        continue
    fi
    grep -q "error: passing argument 1 of 'addto_' from incompatible pointer type" "$dir.$k.log" \
        || { cat "$dir.$k.log"; check "wrong.proto: make $k did not name addto_"; }
    others=$(grep 'error:' "$dir.$k.log" | grep -v "'addto_'" || true)
    [ -z "$others" ] || { cat "$dir.$k.log"; check "wrong.proto: make $k failed on more than addto_: $others"; }
    [ ! -e "$dir/prog" ] && [ ! -e "$dir/wrappers.o" ] || check "wrong.proto: make $k built wrappers.o or prog"
done

# ---- 3. -I DIR in FFLAGS: gfortran finds stats.inc, tarnvox-protos does
# not, and cannot print stats.f either: one line, and the build goes on.
dir=$(cell neither many hand "$FIX/hand.proto" "$FIX/main_hand.c")
if built neither "$dir" "$FIX/expected_hand.txt" FFLAGS="-Wall -O2 -I $FIX/inc" "$FSOURCES"; then
    said "$dir.log" "stats.f: gfortran could not print its prototypes ($unknown), nor could tarnvox-protos read it (stats.f:5: cannot find INCLUDE file 'stats.inc'): the wrappers of reset, addto, total, apply compile without a prototype"
    said "$dir.log" "wrappers_sources.h: the wrappers of reset, addto, total, apply compile without a prototype: neither tarnvox-protos -i nor gfortran could write it"
    [ ! -s "$dir/stats.part" ] || check "neither: stats.part is not empty"
fi

# ---- 5. The wrappers do not wait for gfortran, and nothing is made again
# for nothing. own_cell NAME: a cell of the pattern for many sources by
# hand.proto whose sources and prototypes are copies, to be edited.
own_cell() {
    local dir
    dir=$(cell "$1" many hand "$FIX/hand.proto" "$FIX/main_hand.c")
    local f
    for f in "$dir"/*.f; do cp --remove-destination "$(readlink -f "$f")" "$f"; done
    echo "$dir"
}
# updated LOG: the targets whose recipe did work in a make --trace, sorted
# (those whose recipe does nothing, or only looks, left out).
updated() {
    sed -n "s/.*update target '\([^']*\)'.*/\1/p" "$1" \
        | grep -vxE 'config\.stamp|config\.h|wrappers\.[ch]|wrappers_sources\.h|wrappers_check\.c|interfaces\.h' \
        | sort -u
}
# remade NAME DIR EXPECTED: a make --trace in DIR succeeds, into
# DIR.NAME.log, updates the targets EXPECTED (one a line) and no other, and
# the program still prints expected_hand.txt.
remade() {
    local name=$1 dir=$2 expected=$3
    if ! make -C "$dir" -j6 --trace --no-print-directory FINCLUDES="-I$FIX/inc" "$FSOURCES" >"$dir.$name.log" 2>&1; then
        cat "$dir.$name.log"
        check "$name: make failed"
        return
    fi
    diff -u <([ -z "$expected" ] || printf '%s\n' "$expected") <(updated "$dir.$name.log") \
        || check "$name: other targets were made"
    "$dir/prog" 2>&1 | diff -u "$FIX/expected_hand.txt" - || check "$name: prog printed other text"
}

# From clean, make -j8 makes the wrappers' object without any part, and
# make -n, which walks the rules in order, reaches the wrappers' compile
# before it prints the first part, and the check after it.
dir=$(own_cell order)
if make -C "$dir" -j8 --no-print-directory FINCLUDES="-I$FIX/inc" "$FSOURCES" wrappers.o >"$dir.wrappers.log" 2>&1; then
    parts=$(cd "$dir" && ls -- *.part 2>/dev/null || true)
    [ -z "$parts" ] || check "order: making wrappers.o made parts: $parts"
    ! grep -q 'fc-prototypes-external' "$dir.wrappers.log" || { cat "$dir.wrappers.log"; check "order: making wrappers.o printed prototypes"; }
else
    cat "$dir.wrappers.log"
    check "order: make wrappers.o failed"
fi
rm -rf "$dir"
dir=$(own_cell order)
make -C "$dir" -n --no-print-directory FINCLUDES="-I$FIX/inc" "$FSOURCES" >"$dir.n.log" 2>&1 || { cat "$dir.n.log"; check "order: make -n failed"; }
wrap=$(grep -n -- '-c wrappers\.c$' "$dir.n.log" | head -n1 | cut -d: -f1)
part=$(grep -n -- '^mv [a-z]*\.part\.tmp [a-z]*\.part$' "$dir.n.log" | head -n1 | cut -d: -f1)
checked=$(grep -n -- '-c wrappers_check\.c$' "$dir.n.log" | head -n1 | cut -d: -f1)
if [ -z "$wrap" ] || [ -z "$part" ] || [ -z "$checked" ]; then
    cat "$dir.n.log"
    check "order: make -n shows no wrappers' compile, part or check"
elif [ "$wrap" -ge "$part" ] || [ "$checked" -le "$part" ]; then
    check "order: make -n compiles the wrappers at line $wrap, the first part at $part, the check at $checked"
fi

dir=$(own_cell edits)
if built edits "$dir" "$FIX/expected_hand.txt" FINCLUDES="-I$FIX/inc" "$FSOURCES"; then
    # Made again at once: nothing does work (config.stamp only looks).
    remade again "$dir" ""
    # A body edit of complex.f: its part and its object, the combining and
    # the fast header look again and stay; no wrapper, no check.
    sleep 1 # the edited source must be newer than what was made of it
    echo 'C     A comment: no interface changed.' >>"$dir/complex.f"
    remade body "$dir" "$(printf '%s\n' complex.o complex.part interfaces.combined prog wrappers_sources.stamp)"
    # An argument added to CTWSUB, in the prototypes file and the caller
    # too: the wrappers, their check and the caller compile again, and no
    # other source is printed or compiled.
    sleep 1
    sed -i 's/^      SUBROUTINE CTWSUB(Z, W)$/      SUBROUTINE CTWSUB(Z, W, N)\n      INTEGER N/' "$dir/complex.f"
    sed -i 's/^void ctwsub(F77_REAL \*z, F77_REAL \*w);$/void ctwsub(F77_REAL *z, F77_REAL *w, F77_INTEGER *n);/' "$dir/routines.proto"
    sed -i 's/^    ctwsub(z, w);$/    { F77_INTEGER n = 1; ctwsub(z, w, \&n); }/' "$dir/main.c"
    grep -q 'CTWSUB(Z, W, N)' "$dir/complex.f" && grep -q 'F77_INTEGER \*n);' "$dir/routines.proto" \
        && grep -q 'ctwsub(z, w, &n)' "$dir/main.c" || check "interface: the edits did not apply"
    remade interface "$dir" "$(printf '%s\n' complex.o complex.part interfaces.combined main.o prog \
        wrappers.o wrappers.stamp wrappers_check.o wrappers_check.stamp wrappers_sources.stamp)"
    said "$dir/wrappers_sources.h" "void ctwsub_(float *z, float *w, int *n);"
    said "$dir/interfaces.h" "void ctwsub_ (float *z, float *w, int *n);"
fi

# stand_in NAME SED-PROGRAM: $WORK/NAME/tarnvox-protos runs tarnvox-protos
# and, where it writes the wrappers' fast header (-i wrappers_sources.h),
# edits that header with SED-PROGRAM.
stand_in() {
    mkdir -p "$WORK/$1"
    cat >"$WORK/$1/tarnvox-protos" <<EOF
#!/bin/sh
"$ROOT/build/tarnvox-protos" "\$@" || exit \$?
prev=
for a do
    [ "\$prev" = -i ] && [ "\$a" = wrappers_sources.h ] && sed -i '$2' "\$a"
    prev=\$a
done
exit 0
EOF
    chmod +x "$WORK/$1/tarnvox-protos"
}

# A fast header that agrees with wrong.proto (X of ADDTO read as REAL),
# where gfortran does not: the wrappers compile, the check fails naming
# addto_ and no other routine, and again on the next make; no program.
stand_in asreal 's/^void addto_(double \*x, int \*n);$/void addto_(float *x, int *n);/'
dir=$(cell agree many hand "$FIX/wrong.proto" "$FIX/main_hand.c")
for k in 1 2; do
    if PATH="$WORK/asreal:$PATH" make -C "$dir" -j6 --no-print-directory FINCLUDES="-I$FIX/inc" "$FSOURCES" >"$dir.$k.log" 2>&1; then
        check "agree: make $k succeeded"
        continue
    fi
    grep -q 'void addto_(float \*x, int \*n);' "$dir/wrappers_sources.h" || check "agree: the stand-in did not edit the header"
    grep -q "error: passing argument 1 of 'addto_' from incompatible pointer type" "$dir.$k.log" \
        || { cat "$dir.$k.log"; check "agree: make $k did not name addto_"; }
    others=$(grep 'error:' "$dir.$k.log" | grep -v "'addto_'" || true)
    [ -z "$others" ] || { cat "$dir.$k.log"; check "agree: make $k failed on more than addto_: $others"; }
    [ -e "$dir/wrappers.o" ] || { cat "$dir.$k.log"; check "agree: make $k did not compile the wrappers"; }
    [ ! -e "$dir/prog" ] && [ ! -e "$dir/wrappers_check.o" ] || check "agree: make $k built wrappers_check.o or prog"
done

# A wrapped routine that the fast header does not declare (the stand-in
# drops KWARGS): it gets the prototype that gfortran prints of its source,
# one line says so, and the program is built.
stand_in nokwargs '/^void kwargs_(/d'
dir=$(cell gap many hand "$FIX/hand.proto" "$FIX/main_hand.c")
if PATH="$WORK/nokwargs:$PATH" built gap "$dir" "$FIX/expected_hand.txt" FINCLUDES="-I$FIX/inc" "$FSOURCES"; then
    said "$dir.log" "wrappers_sources.h: the wrappers of kwargs compile with the prototypes that gfortran prints, which tarnvox-protos -i could not write"
    [ "$(grep -c 'wrappers_sources.h: ' "$dir.log")" = 1 ] || { cat "$dir.log"; check "gap: more than one line about the fast header"; }
    said "$dir/wrappers_sources.h" "void kwargs_ (int *int_, float *const_, char *char_, double *double_, size_t char_len);"
fi

# ---- 4. The prototypes from the sources: tests/reallib, FITPACK, MINPACK.
dir=$(cell sources many sources - "$FIX/main_src.c")
built sources "$dir" "$FIX/expected_src.txt" FINCLUDES="-I$FIX/inc" "$FSOURCES"

# library NAME DIR MAIN SOURCE...: the SOURCEs of DIR linked into a folder
# and wrapped whole from the prototypes that tarnvox-protos writes, plain
# and with 8-byte integers; MAIN's program prints tests/makelib's
# expected_NAME.txt, in $WORK/NAME.plain and $WORK/NAME.integer8.
library() {
    local name=$1 src=$2 main=$3 ints
    shift 3
    for ints in plain integer8; do
        local dir=$WORK/$name.$ints flags=()
        [ "$ints" = plain ] || flags=(FFLAGS="-O2 -fdefault-integer-8" PROTOSFLAGS=--integer-8)
        mkdir -p "$dir"
        local f
        for f in "$@"; do ln -s "$src/$f" "$dir/$f"; done
        cp "$main" "$dir/main.c"
        makefile "$dir" many sources
        built "$name.$ints" "$dir" "$OWN/expected_$name.txt" FSOURCES="$*" \
            ${flags[@]+"${flags[@]}"}
    done
}
if [ "$have_corpus" = 1 ]; then
    fitpack=$(cd "$CORPUS/fitpack" && ls -- *.f)
    library fitpack "$CORPUS/fitpack" "$OWN/fitpack_main.c" $fitpack
    dir=$WORK/fitpack.plain
    [ "$(grep -c 'could not print' "$dir.log")" = 0 ] || { cat "$dir.log"; check "fitpack: a source fell back"; }
    # MINPACK's library, without the test problems (which define the same
    # names); the twelve drivers that take the user's function are those that
    # gfortran cannot print.
    minpack="chkder.f covar.f dmchar.f dogleg.f dpmpar.f enorm.f fdjac1.f fdjac2.f hybrd.f hybrd1.f hybrj.f hybrj1.f
        lmder.f lmder1.f lmdif.f lmdif1.f lmpar.f lmstr.f lmstr1.f qform.f qrfac.f qrsolv.f r1mpyq.f r1updt.f rwupdt.f"
    library minpack "$CORPUS/minpack" "$OWN/minpack_main.c" $minpack
    dir=$WORK/minpack.plain
    for f in fdjac1 fdjac2 hybrd hybrd1 hybrj hybrj1 lmder lmder1 lmdif lmdif1 lmstr lmstr1; do
        echo "$f.f: gfortran could not print its prototypes ($unknown); checked against those of tarnvox-protos -i instead"
    done >"$WORK/minpack.fallback"
    grep 'could not print' "$dir.log" | sort | diff -u "$WORK/minpack.fallback" - \
        || check "minpack: other sources fell back"
fi

checks_done
echo "test-make-libs: the README's make rules wrap tests/reallib (both layouts, 4- and 8-byte integers), FITPACK and MINPACK; a disagreement fails twice naming the routine; a source that nothing reads is named in one line"
