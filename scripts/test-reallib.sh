#!/usr/bin/env bash
# Wrappers of Fortran libraries shaped like the real ones, through
# tarnvox_add_wrappers:
# - tests/reallib (COMPLEX and CHARACTER functions, INTEGER*8, INTEGER*2,
#   LOGICAL*1 and BYTE data, arguments named INT, CONST, CHAR and DOUBLE,
#   a procedure argument, an INCLUDE file in a folder of its own) by
#   hand.proto and by the prototypes written from the sources, in every
#   cell of layout x generator x C compiler x gate on and off, the include
#   folder given by INCLUDE_DIRECTORIES, include_directories() or -I in
#   CMAKE_Fortran_FLAGS in turn: each builds, prints what
#   expected_hand.txt or expected_src.txt says, and builds nothing more the
#   second time; with the gate on, the wrappers of the routines that
#   tarnvox-protos -i does not declare compile with the Fortran compiler's
#   prototypes, and one line of the build names them;
# - wrong.proto, which gives ADDTO's X as REAL, fails the build naming
#   addto_, again on the next build, and the program is not linked;
# - where tarnvox-protos cannot read one source (kinds.f), the wrappers of
#   hand.proto fall back to the Fortran compiler's prototypes, the build
#   says so in one line, and the program prints the same;
# - FITPACK and MINPACK (read in place from ../shared/corpus, or
#   TARNVOX_CORPUS) wrapped whole from their sources in both layouts: the
#   program prints values worked out from the routines, and FPCOSP, whose
#   argument is named CONST, is wrapped.
# The cells run side by side, each in its own folder.
source "$(dirname "$0")/lib.sh"

need_pkgs cmake gcc gfortran make ninja-build clang-16
have_corpus=1
if ! find_corpus; then
    [ -z "${TARNVOX_CORPUS:-}" ] || fail "no FITPACK and MINPACK in TARNVOX_CORPUS=$TARNVOX_CORPUS"
    have_corpus=0
    echo "test-reallib: no FITPACK and MINPACK in $CORPUS (set TARNVOX_CORPUS): their cells are left out"
fi
install_in_work
SRC=$ROOT/tests/reallib
# Cells at once, each building with two jobs.
PAR=$((JOBS / 2))
[ "$PAR" -ge 2 ] || PAR=2

# The routines of hand.proto that tarnvox-protos -i does not declare: their
# wrappers can only compile with the Fortran compiler's prototypes.
"$PREFIX/bin/tarnvox-protos" -I "$SRC/inc" -o "$WORK/gate.proto" -i "$WORK/gate.h" \
    "$SRC"/src/*.f >"$WORK/gate.log" 2>&1 || { cat "$WORK/gate.log"; fail "tarnvox-protos cannot read tests/reallib"; }
UNDECLARED=()
for name in $(sed -n 's/^void \([a-z0-9_]*\)(.*/\1/p' "$SRC/hand.proto"); do
    grep -q "^[a-z].* ${name}_(" "$WORK/gate.h" || UNDECLARED+=("$name")
done

# A stand-in for tarnvox-protos that cannot read kinds.f and reads the
# other sources as tarnvox-protos does: stats.f, which gfortran cannot
# print, is declared by it alone.
cat >"$WORK/protos-fail" <<EOF
#!/bin/sh
for a do
    case \$a in
    *kinds.f)
        echo "kinds.f:4: a statement it cannot read" >&2
        exit 1
        ;;
    esac
done
exec "$PREFIX/bin/tarnvox-protos" "\$@"
EOF
chmod +x "$WORK/protos-fail"

# configure DIR ROUTE LAYOUT GENERATOR CC INCLUDE [ARGS...]: INCLUDE is
# keyword, directory or flags (tests/reallib/CMakeLists.txt).
configure() {
    local dir=$1 route=$2 layout=$3 gen=$4 cc=$5 include=$6
    shift 6
    local flags=()
    [ "$include" = flags ] && flags=("-DCMAKE_Fortran_FLAGS=-I$SRC/inc")
    cmake -S "$SRC" -B "$dir" -G "$gen" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER="$cc" -DROUTE="$route" -DLAYOUT="$layout" -DINCLUDE="$include" \
        ${flags[@]+"${flags[@]}"} "$@" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; echo "configure failed"; return 1; }
}

# note LOG WORD...: one line of LOG says that wrappers compile with the
# Fortran compiler's prototypes, and names every WORD.
note() {
    local log=$1 lines w
    shift
    lines=$(grep -F "Fortran compiler's prototype" "$log") || true
    for w in "$@"; do
        lines=$(grep -w -- "$w" <<<"$lines") || true
    done
    [ -n "$lines" ] || { cat "$log"; echo "no line with \"Fortran compiler's prototype\" names: $*"; return 1; }
}

# runs DIR EXPECTED: the program of DIR prints EXPECTED, and nothing else.
runs() {
    local dir=$1 expected=$2
    "$dir/calls" >"$dir.out" 2>&1 || { cat "$dir.out"; echo "calls failed"; return 1; }
    diff -u "$expected" "$dir.out"
}

# good ROUTE LAYOUT GENERATOR CC GATE INCLUDE: GATE is on or off.
good() {
    local route=$1 layout=$2 gen=$3 cc=$4 gate=$5 include=$6
    local dir=$WORK/$route.$layout.${gen// /}.$cc.$gate.$include stem=hand_f expected=$SRC/expected_hand.txt
    [ "$route" = sources ] && { stem=src_f; expected=$SRC/expected_src.txt; }
    local args=()
    [ "$gate" = off ] && args=(-DTARNVOX_COMPILE_WITH_FORTRAN_PROTOTYPES=ON)
    configure "$dir" "$route" "$layout" "$gen" "$cc" "$include" ${args[@]+"${args[@]}"} || return 1
    cmake --build "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; echo "build failed"; return 1; }
    runs "$dir" "$expected" || return 1
    if [ "$gate" = on ]; then
        if [ "$route" = hand ] && [ ${#UNDECLARED[@]} -gt 0 ]; then
            note "$dir.build.log" "${UNDECLARED[@]}" || return 1
        else
            # Nothing falls back: the gate's compile is checked by one more.
            [ -e "$dir/${stem}_check.c" ] || { echo "no check source"; return 1; }
        fi
    else
        [ ! -e "$dir/${stem}_check.c" ] || { echo "a check source with the gate off"; return 1; }
    fi
    cmake --build "$dir" -j 2 >"$dir.again.log" 2>&1 || { cat "$dir.again.log"; return 1; }
    if grep -E 'Building|tarnvox:|Linking' "$dir.again.log"; then
        echo "the second build did something"
        return 1
    fi
}

# wrong LAYOUT GENERATOR CC INCLUDE: wrong.proto fails twice naming addto_.
wrong() {
    local layout=$1 gen=$2 cc=$3 include=$4 n
    local dir=$WORK/wrong.$layout.${gen// /}.$cc.$include
    configure "$dir" wrong "$layout" "$gen" "$cc" "$include" || return 1
    for n in 1 2; do
        if cmake --build "$dir" -j 2 >"$dir.build$n.log" 2>&1; then
            cat "$dir.build$n.log"
            echo "build $n passed"
            return 1
        fi
        grep -q "addto_" "$dir.build$n.log" || { cat "$dir.build$n.log"; echo "build $n does not name addto_"; return 1; }
        # Only ADDTO disagrees: no other routine is named in quotes, as gcc
        # names the routine of a call that does not compile.
        local named
        named=$(grep -oE "'[a-z0-9]+_'" "$dir.build$n.log" | sort -u | grep -vx "'addto_'") || true
        [ -z "$named" ] || { cat "$dir.build$n.log"; echo "build $n names other routines: $named"; return 1; }
        [ ! -e "$dir/calls" ] || { echo "calls was linked"; return 1; }
    done
}

# unread LAYOUT: tarnvox-protos cannot read kinds.f; the wrappers of
# hand.proto compile with the Fortran compiler's prototypes instead.
unread() {
    local layout=$1 dir=$WORK/unread.$1
    configure "$dir" hand "$layout" Ninja gcc keyword -DTARNVOX_PROTOS_EXECUTABLE="$WORK/protos-fail" || return 1
    cmake --build "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; echo "build failed"; return 1; }
    runs "$dir" "$SRC/expected_hand.txt" || return 1
    note "$dir.build.log" tarnvox-protos
}

# corpus LAYOUT: FITPACK and MINPACK wrapped whole from their sources.
corpus() {
    local layout=$1 dir=$WORK/corpus.$1
    cmake -S "$ROOT/tests/corpus" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" \
        -DCMAKE_BUILD_TYPE=Release -DCORPUS="$CORPUS" -DLAYOUT="$layout" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; echo "configure failed"; return 1; }
    cmake --build "$dir" -j 2 >"$dir.build.log" 2>&1 || { cat "$dir.build.log"; echo "build failed"; return 1; }
    "$dir/corpus_calls" >"$dir.out" 2>&1 || { cat "$dir.out"; echo "corpus_calls failed"; return 1; }
    diff -u "$ROOT/tests/corpus/expected.txt" "$dir.out" || return 1
    grep -q 'define fpcosp fpcosp_wrap' "$dir/fitpack/fitpack_f.h" || { echo "fpcosp is not wrapped"; return 1; }
}

labels=()
# start LABEL COMMAND...: runs COMMAND in the background, PAR at most at once.
start() {
    local n=${#labels[@]}
    labels+=("$1")
    shift
    while [ "$(jobs -rp | wc -l)" -ge "$PAR" ]; do
        wait -n || true
    done
    ( if "$@" >"$WORK/cell.$n.log" 2>&1; then echo 0; else echo 1; fi >"$WORK/cell.$n.rc" ) &
}

declare -A include_text=([keyword]="INCLUDE_DIRECTORIES" [directory]="include_directories()"
    [flags]="-I in CMAKE_Fortran_FLAGS")
includes=(keyword directory flags)
i=0
if [ "$have_corpus" = 1 ]; then
    start "FITPACK and MINPACK from their sources, one" corpus one
    start "FITPACK and MINPACK from their sources, multi" corpus multi
fi
for route in hand sources; do
    for layout in one multi; do
        for gen in Ninja "Unix Makefiles"; do
            for cc in gcc clang-16; do
                for gate in on off; do
                    include=${includes[i % 3]}
                    i=$((i + 1))
                    start "$route, $layout, $gen, $cc, gate $gate, ${include_text[$include]}" \
                        good "$route" "$layout" "$gen" "$cc" "$gate" "$include"
                done
            done
        done
    done
done
for layout in one multi; do
    for gen in Ninja "Unix Makefiles"; do
        for cc in gcc clang-16; do
            include=${includes[i % 3]}
            i=$((i + 1))
            start "wrong.proto, $layout, $gen, $cc, ${include_text[$include]}" \
                wrong "$layout" "$gen" "$cc" "$include"
        done
    done
    start "tarnvox-protos cannot read kinds.f, $layout" unread "$layout"
done
wait

for n in "${!labels[@]}"; do
    if [ "$(cat "$WORK/cell.$n.rc")" = 0 ]; then
        echo "reallib: ${labels[n]}: ok"
    else
        sed 's/^/    /' "$WORK/cell.$n.log"
        check "${labels[n]}: FAILED"
    fi
done
checks_done
echo "test-reallib: ${#labels[@]} cells: the fixture library by hand.proto and from its sources, wrong.proto refused naming addto_, FITPACK and MINPACK from their sources"
